#include "BusyMachineBackstop.h"
#include "ColladaShapes.h"
#include "ColladaTestEdits.h"
#include "ImportReasons.h"
#include "SceneShapes.h"
#include "TestZip.h"

#include "models/import/ChildImport.h"
#include "models/import/NodeDepth.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/Mesh.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/VertexArray.h>

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace BraxEngine;
using namespace ColladaShapes;

// Files made to break or exhaust the importer, and files like them that it
// reads safely. Each is loaded in this process: whatever the importer does
// with a file ends its own process, which the engine reports, and the game
// goes on.

namespace
{
    // A row that ends at a bound costs at least four times that bound (with
    // the bound raised far enough to see it, BraxModelImportCost), and a row
    // that loads stays within a quarter of both: a machine four times quicker
    // or slower gives the same verdict.
    enum class Ending
    {
        Loaded,
        // Spends its processor time with its memory well within its bound.
        TimeBound,
        // Asks for its memory within a quarter of its processor time.
        MemoryBound,
        // A shape whose time and memory grow together: which bound it meets
        // first follows from the machine's speed, and either ends it. Its
        // memory alone comes to four times its bound, so that on any machine
        // one of them ends it.
        EitherBound,
        Signal,
        // The importer reads past an array far enough that what lies there
        // decides everything: it may fault, allocate past a bound, report an
        // error of its own or load. Any refusal without harm passes, and so
        // does a load whose every index and weight lies in range.
        AnyRefusalOrLoadedInRange,
        // Refused with a message of the importer's or the engine's own.
        Reason,
    };

    struct Outcome
    {
        Ending ending;
        // Signal: "number (name)"; Reason: a part of the message.
        const char* detail;
        // Loaded, AnyRefusalOrLoadedInRange: the meshes of the model; 0 when not checked.
        uint32_t meshes;
    };

    Outcome Loaded(uint32_t meshes = 0) { return {Ending::Loaded, "", meshes}; }
    Outcome ByTime() { return {Ending::TimeBound, "", 0}; }
    Outcome ByMemory() { return {Ending::MemoryBound, "", 0}; }
    Outcome ByEitherBound() { return {Ending::EitherBound, "", 0}; }
    Outcome BySegmentationFault() { return {Ending::Signal, "11 (SIGSEGV)", 0}; }
    Outcome ByAbort() { return {Ending::Signal, "6 (SIGABRT)", 0}; }
    Outcome ByReason(const char* text) { return {Ending::Reason, text, 0}; }
    Outcome ByAnyRefusalOrLoadedInRange(uint32_t meshes) { return {Ending::AnyRefusalOrLoadedInRange, "", meshes}; }

    // Every triangle's corners and every vertex's bones within the model, and
    // every weight a share between 0 and 1: what a read past an array would
    // put out of range.
    void ExpectContentInRange(const Model& model)
    {
        std::set<const Bone*> bones;
        for (uint32_t index = 0; index < model.bones.count; ++index)
            bones.insert(model.bones.buffer[index]->value);
        for (uint32_t index = 0; index < model.meshes.count; ++index)
        {
            SCOPED_TRACE("mesh " + std::to_string(index));
            const Mesh* mesh = model.meshes[index];
            const VertexArray* geometry = mesh->geometry;
            for (uint32_t corner = 0; corner < geometry->indexCount; ++corner)
                ASSERT_LT(geometry->indices[corner], geometry->vertexCount) << "corner " << corner;
            const uint32_t floats = geometry->vertexCount * static_cast<uint32_t>(geometry->format.GetSize());
            for (uint32_t value = 0; value < floats; ++value)
                ASSERT_TRUE(std::isfinite(geometry->vertices[value])) << "float " << value;
            if (mesh->skinning == nullptr)
                continue;
            ASSERT_EQ(geometry->vertexCount, mesh->skinning->vertexCount);
            for (uint32_t vertex = 0; vertex < mesh->skinning->vertexCount; ++vertex)
            {
                const VertexBoneWeights& weights = mesh->skinning->vertexWeights[vertex];
                for (uint32_t weight = 0; weight < weights.count; ++weight)
                {
                    ASSERT_EQ(1u, bones.count(weights[weight].bone)) << "vertex " << vertex;
                    ASSERT_GE(weights[weight].weight, 0.0f) << "vertex " << vertex;
                    ASSERT_LE(weights[weight].weight, 1.0f) << "vertex " << vertex;
                }
            }
        }
    }

    // The endings that refuse a file without harm: a signal, a bound of the
    // import, or an error of the importer's own (the engine's and the
    // helper's own failures all start "The import").
    bool IsHarmlessRefusal(const std::string& reason, const std::string& timeBound, const std::string& memoryBound)
    {
        return reason.rfind("The import process was ended by signal ", 0) == 0 || reason == timeBound ||
               reason == memoryBound || (!reason.empty() && reason.rfind("The import", 0) != 0);
    }

    // A document, or an archive of the entries when there are any.
    struct CraftedFile
    {
        std::string name;
        std::string document;
        std::vector<TestZipEntry> entries;
        Outcome outcome;
        // The file name's extension, from which the importer picks its reader.
        std::string extension = "";
        // When set, the machine's memory is pretended small enough that the
        // file counts for at most this many bytes: a shape whose cost grows
        // faster than its size then passes its bound by a wide margin,
        // however quick the machine.
        uint64_t countedAtMost = 0;
    };

    CraftedFile CountedAtMost(CraftedFile file, uint64_t bytes)
    {
        file.countedAtMost = bytes;
        return file;
    }

    CraftedFile Edited(const Edit& edit, const Outcome& outcome)
    {
        return {edit.name, EditedModel(edit), {}, outcome};
    }

    CraftedFile Document(const char* name, const std::string& document, const Outcome& outcome)
    {
        return {name, document, {}, outcome};
    }

    // A DirectX file of frames nested `depth` deep, in text, or in text
    // compressed as MSZIP blocks: each block of at most 32,786 bytes a raw
    // deflate stream that may refer to the block before it.
    CraftedFile NestedDirectXFrames(const char* name, int depth, bool compressed, const Outcome& outcome)
    {
        const std::string frames = Repeat("Frame{", depth) + Repeat("}", depth);
        if (!compressed)
            return {name, "xof 0303txt 0032\n" + frames, {}, outcome, ".x"};
        std::string file = "xof 0303tzip0032";
        // The unpacked size and two bytes that the reader skips.
        file += std::string(6, '\0');
        const std::size_t blockSize = 32786;
        for (std::size_t at = 0; at < frames.size(); at += blockSize)
        {
            z_stream stream = {};
            EXPECT_EQ(Z_OK, deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY));
            if (at > 0)
            {
                EXPECT_EQ(Z_OK, deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(frames.data() + at - blockSize),
                                                     static_cast<uInt>(blockSize)));
            }
            const std::string block = frames.substr(at, blockSize);
            std::string packed(deflateBound(&stream, static_cast<uLong>(block.size())), '\0');
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
            stream.avail_in = static_cast<uInt>(block.size());
            stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
            stream.avail_out = static_cast<uInt>(packed.size());
            EXPECT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
            packed.resize(stream.total_out);
            deflateEnd(&stream);
            const uint16_t length = static_cast<uint16_t>(packed.size());
            file += std::string(reinterpret_cast<const char*>(&length), 2) + "CK" + packed;
        }
        return {name, file, {}, outcome, ".x"};
    }

    CraftedFile Archive(const char* name, const std::vector<TestZipEntry>& entries, const Outcome& outcome)
    {
        return {name, "", entries, outcome};
    }

    // With BRAX_KEEP_CRAFTED_FILES naming a folder, a copy of each file goes
    // there under its row's name, for BraxModelImportCost to measure what it
    // costs the worker (with --counted-at-most where the row counts it so).
    void KeepForMeasuring(const CraftedFile& file, const std::string& path, const std::string& extension)
    {
        const char* folder = std::getenv("BRAX_KEEP_CRAFTED_FILES");
        if (folder == nullptr)
            return;
        std::string name = file.name;
        std::replace(name.begin(), name.end(), '/', '_');
        if (file.countedAtMost > 0)
            name += " (counted at most " + std::to_string(file.countedAtMost) + ")";
        std::ofstream(std::string(folder) + "/" + name + extension, std::ios::binary)
            << std::ifstream(path, std::ios::binary).rdbuf();
    }

    // Writes the file under a name of its own, loads it and compares what
    // came of it with the expected outcome; nothing of it is kept.
    void ExpectOutcome(const CraftedFile& file, int index)
    {
        SCOPED_TRACE(file.name);
        const bool archived = !file.entries.empty();
        const std::string extension = !file.extension.empty() ? file.extension : archived ? ".zae" : ".dae";
        const std::string path = TestFilePath(("crafted" + std::to_string(index) + extension).c_str());
        if (archived)
        {
            ASSERT_TRUE(WriteTestZip(path, file.entries));
        }
        else
        {
            std::ofstream(path, std::ios::binary) << file.document;
        }
        KeepForMeasuring(file, path, extension);
        struct stat status;
        ASSERT_EQ(0, stat(path.c_str(), &status));
        const uint64_t size = static_cast<uint64_t>(status.st_size);
        // An archive's bounds count what its entries hold, up to 32 times its size.
        uint64_t unpacked = 0;
        for (const TestZipEntry& entry : file.entries)
            unpacked += entry.zeros > 0 ? entry.zeros : entry.bytes.size();
        const uint64_t unpackedCounted = std::max(size, std::min(unpacked, 32 * size));
        if (file.countedAtMost > 0)
            ChildImport::SetPhysicalMemory(ImportBounds::memoryShareDivisor *
                                           (ImportBounds::fixedBytes + ImportBounds::bytesPerByte * file.countedAtMost));
        const uint64_t counted =
            file.countedAtMost > 0 ? std::min(unpackedCounted, file.countedAtMost) : unpackedCounted;

        // A refusal by a bound must not turn into a timeout on a busy machine.
        std::optional<BusyMachineBackstop> backstop;
        if (file.outcome.ending == Ending::TimeBound || file.outcome.ending == Ending::MemoryBound ||
            file.outcome.ending == Ending::EitherBound || file.outcome.ending == Ending::AnyRefusalOrLoadedInRange)
            backstop.emplace(counted);
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        backstop.reset();
        ChildImport::SetPhysicalMemory(0);
        const std::string reason = ImportErrorReason(printed, path);
        const Outcome& expected = file.outcome;
        const bool mayLoad = expected.ending == Ending::Loaded || expected.ending == Ending::AnyRefusalOrLoadedInRange;
        if (mayLoad && (model != nullptr || expected.ending == Ending::Loaded))
        {
            EXPECT_NE(nullptr, model) << reason;
            EXPECT_EQ("", reason);
            if (model != nullptr && expected.meshes > 0)
            {
                EXPECT_EQ(expected.meshes, model->meshes.count);
            }
            if (model != nullptr && expected.ending == Ending::AnyRefusalOrLoadedInRange)
                ExpectContentInRange(*model);
        }
        else
        {
            EXPECT_EQ(nullptr, model);
            EXPECT_EQ(0u, ModelLibrary::definitions.count);
            switch (expected.ending)
            {
            case Ending::TimeBound:
                EXPECT_EQ(TimeBoundReason(size, unpackedCounted, counted), reason);
                break;
            case Ending::MemoryBound:
                EXPECT_EQ(MemoryBoundReason(size, unpackedCounted, counted), reason);
                break;
            case Ending::EitherBound:
                if (reason != MemoryBoundReason(size, unpackedCounted, counted))
                {
                    EXPECT_EQ(TimeBoundReason(size, unpackedCounted, counted), reason);
                }
                break;
            case Ending::AnyRefusalOrLoadedInRange:
                EXPECT_TRUE(IsHarmlessRefusal(reason, TimeBoundReason(size, unpackedCounted, counted),
                                              MemoryBoundReason(size, unpackedCounted, counted)))
                    << reason;
                break;
            case Ending::Signal:
                EXPECT_EQ(std::string("The import process was ended by signal ") + expected.detail + ".", reason);
                break;
            default:
                EXPECT_NE(std::string::npos, reason.find(expected.detail)) << reason;
                break;
            }
        }
        model.reset();
        ModelLibrary::Shutdown();
        std::remove(path.c_str());
    }

    void ExpectOutcomes(const std::vector<CraftedFile>& files)
    {
        int index = 0;
        for (const CraftedFile& file : files)
            ExpectOutcome(file, index++);
    }

    // The model's text from the start text up to and including the end text.
    std::string Element(const char* start, const char* end)
    {
        const std::string text = EditedModel({"", {}});
        const std::size_t from = text.find(start);
        const std::size_t to = text.find(end, from);
        EXPECT_NE(std::string::npos, to) << start;
        return from == std::string::npos || to == std::string::npos ? std::string()
                                                                    : text.substr(from, to + std::strlen(end) - from);
    }

    // The first occurrence of what replaced, in a copy of the text.
    std::string Replaced(std::string text, const std::string& what, const std::string& by)
    {
        const std::size_t at = text.find(what);
        EXPECT_NE(std::string::npos, at) << what;
        if (at != std::string::npos)
            text.replace(at, what.size(), by);
        return text;
    }

    std::string WithOffset(const char* accessor, const char* offset)
    {
        const std::string text = accessor;
        return text.substr(0, text.size() - 1) + " offset=\"" + offset + "\">";
    }

    const char positions[] = "<accessor source=\"#Column-mesh-positions-array\" count=\"48\" stride=\"3\">";
    const char normals[] = "<accessor source=\"#Column-mesh-normals-array\" count=\"48\" stride=\"3\">";
    const char uvs[] = "<accessor source=\"#Column-mesh-uvs-array\" count=\"48\" stride=\"2\">";
    const char bindPoses[] = "<accessor source=\"#Column-skin-bindposes-array\" count=\"2\" stride=\"16\">";
    const char rootKeys[] = "<accessor source=\"#swing-Root-output-array\" count=\"3\" stride=\"16\">";
    const char markerTriangles[] = "<triangles count=\"12\">";
    const char archivedImage[] = "zeros.png";

    const Edit selfInstancing{"a node that instances itself", {{markerGeometry, std::string(markerGeometry) + selfInstance}}};

    // An archive of the model's document and an entry of zeros, which the
    // document's images all name.
    std::vector<TestZipEntry> ImagesOfZeros(int images, std::size_t megabytes)
    {
        TestZipEntry zeros{archivedImage, ""};
        zeros.zeros = megabytes << 20;
        return {{"model.dae", ImagesOfOneEntry(images, archivedImage)}, zeros};
    }

    // The project's skinned model with more skins of its column, each
    // counting vertices without weights, each instanced on its skeleton.
    std::string SkinnedModelWithWeightCounts(int controllers, std::size_t count)
    {
        std::string skins, nodes;
        for (int index = 0; index < controllers; ++index)
        {
            const std::string id = "Extra" + std::to_string(index);
            skins += Skin(id, "Root", 1, count, "", "Column-mesh");
            nodes += SkinnedNode(id, "Root");
        }
        return EditedModel({"", {{"</library_controllers>", skins + "</library_controllers>"},
                                 {"</visual_scene>", nodes + "</visual_scene>"}}});
    }

    // A triangle beside a chain of library nodes, each instancing the next
    // one ten times, the last holding the lights: the importer builds the
    // last node 10^(links - 1) times, every light in it each time, before it
    // drops the lights.
    std::string LightsInANodeBuiltManyTimes(int lights, int links)
    {
        std::string chain = "  <library_nodes>\n";
        for (int index = 0; index < links; ++index)
        {
            chain += "<node id=\"Link" + std::to_string(index) + "\">";
            if (index + 1 < links)
                chain += Times("<instance_node url=\"#Link" + std::to_string(index + 1) + "\"/>", 10);
            else
                chain += Times("<instance_light url=\"#Lamp\"/>", static_cast<std::size_t>(lights));
            chain += "</node>\n";
        }
        chain += "  </library_nodes>\n";
        return Head() +
               "  <library_lights><light id=\"Lamp\"><technique_common><point><color>1 1 1</color></point>"
               "</technique_common></light></library_lights>\n" +
               TriangleGeometry() + chain +
               Tail("<node id=\"Triangle\" type=\"NODE\"><instance_geometry url=\"#geom\"/>"
                    "<instance_node url=\"#Link0\"/></node>\n");
    }
}

// Small edits of a model the game would load, each of which once crashed,
// aborted or hung the importer, or made it read past its arrays.
TEST_F(ModelLibraryTest, CraftedFilesEndAsTheImporterTakesThem)
{
    const std::string weights = Element("<vertex_weights", "</vertex_weights>");
    const std::string pairs = Element("<v>", "</v>");
    const std::string oneMatrix =
        "<source id=\"One-matrix\"><float_array id=\"One-matrix-array\" count=\"16\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float_array>"
        "<technique_common><accessor source=\"#One-matrix-array\" count=\"1\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/>"
        "</accessor></technique_common></source>";
    const std::string effects =
        "<library_effects><effect id=\"Looping\"><profile_COMMON>"
        "<newparam sid=\"sampler\"><sampler2D><source>surface</source></sampler2D></newparam>"
        "<newparam sid=\"surface\"><surface type=\"2D\"><init_from>sampler</init_from></surface></newparam>"
        "<technique sid=\"common\"><phong><diffuse><texture texture=\"sampler\" texcoord=\"UV\"/></diffuse></phong></technique>"
        "</profile_COMMON></effect></library_effects>"
        "<library_materials><material id=\"Looped\"><instance_effect url=\"#Looping\"/></material></library_materials>";
    const std::string nested = Repeat("<node>", 8000) + Repeat("</node>", 8000);
    const std::string tooDeep = NodeDepth::TooDeep(7000);

    const std::vector<CraftedFile> files = {
        // Nesting and instancing.
        Edited({"8,000 nested nodes", {{markerGeometry, nested}}}, BySegmentationFault()),
        Edited({"8,000 nested nodes behind a DOCTYPE",
                {{"<COLLADA", "<!DOCTYPE x [ \"[\" ]><COLLADA"}, {"</COLLADA>", "</COLLADA> ]>"}, {markerGeometry, nested}}},
               BySegmentationFault()),
        // The importer reads it; the engine, which walks nodes by recursion, does not.
        Edited({"999 nested nodes", {{markerGeometry, Repeat("<node>", 999) + std::string(markerGeometry) + Repeat("</node>", 999)}}},
               ByReason("The scene's nodes are nested 1001 deep, deeper than the engine follows (1000).")),
        // Read by the importer, refused by the import before it goes to the
        // engine, whose reader of the scene would overflow its stack.
        NestedDirectXFrames("DirectX text frames 7,000 deep", 7000, false, ByReason(tooDeep.c_str())),
        NestedDirectXFrames("the same, MSZIP-compressed", 7000, true, ByReason(tooDeep.c_str())),
        Edited(selfInstancing, BySegmentationFault()),
        Edited({"two nodes that instance each other",
                {{markerNode, "<node id=\"A\"><instance_node url=\"#B\"/></node><node id=\"B\"><instance_node url=\"#A\"/></node>" +
                                  std::string(markerNode)}}},
               BySegmentationFault()),
        Edited({"a chain of 8,000 node instances", {{scenes, InstanceChain(8000) + scenes}, {markerGeometry, chainStart}}},
               BySegmentationFault()),
        // Skins.
        Edited({"a weight index past its source", {{lastWeight, "1 72</v>"}}}, ByAbort()),
        Edited({"a joint index past its source", {{lastWeight, "2 71</v>"}}}, BySegmentationFault()),
        // Read as no pair at all: the last vertex loses its weight on Arm, and
        // the column loads with that vertex half weighted.
        Edited({"a joint index of -1", {{lastWeight, "-1 71</v>"}}}, Loaded(2)),
        Edited({"a skin whose source is its own controller", {{"<skin source=\"#Column-mesh\">", "<skin source=\"#Column-skin\">"}}},
               ByTime()),
        Edited({"fewer inverse bind matrices than joints",
                {{"<float_array id=\"Column-skin-bindposes-array\" count=\"32\">",
                  "<float_array id=\"Column-skin-bindposes-array\" count=\"16\">"}}},
               ByAbort()),
        Edited({"vertex weights for fewer vertices than the mesh", {{"<vertex_weights count=\"48\">", "<vertex_weights count=\"40\">"}}},
               BySegmentationFault()),
        Edited({"skin indices inside CDATA", {{"<v>0 0 1 1 ", "<v><![CDATA[0 0 1 100000000 "}, {"</v>", "]]></v>"}}},
               ByAbort()),
        // A joint index past the joints' names: the name read from beyond may
        // be anything, of any length.
        Edited({"a second <vertex_weights>", {{"</vertex_weights>", "</vertex_weights>" + Replaced(weights, "<v>0 0 ", "<v>9 0 ")}}},
               ByAnyRefusalOrLoadedInRange(2)),
        Edited({"a second <v>", {{"</v>", "</v>" + Replaced(pairs, "<v>0 0 ", "<v>9 0 ")}}}, ByAnyRefusalOrLoadedInRange(2)),
        Edited({"a second <joints>",
                {{"<joints>", oneMatrix + "<joints>"},
                 {"</joints>", "</joints><joints><input semantic=\"INV_BIND_MATRIX\" source=\"#One-matrix\"/></joints>"}}},
               ByAbort()),
        // Accessors read past their arrays.
        Edited({"a position accessor offset far past its array", {{positions, WithOffset(positions, "4000000000")}}},
               BySegmentationFault()),
        // The positions shift by one vertex, the last read from past the array
        // in the import's own process: the engine gets floats, nothing more.
        Edited({"a position accessor offset a little past its array", {{positions, WithOffset(positions, "3")}}}, Loaded(2)),
        Edited({"a normal accessor offset past its array", {{normals, WithOffset(normals, "4000000000")}}}, BySegmentationFault()),
        Edited({"a texture coordinate accessor offset past its array", {{uvs, WithOffset(uvs, "4000000000")}}}, BySegmentationFault()),
        Edited({"an inverse bind matrix accessor offset past its array", {{bindPoses, WithOffset(bindPoses, "4000000000")}}},
               ByAbort()),
        Edited({"an animation's key accessor offset past its array", {{rootKeys, WithOffset(rootKeys, "4000000000")}}},
               ByAbort()),
        // Elements the importer's reader and scene building assert or loop on.
        Edited({"a <skew>", {{markerGeometry, std::string("<skew>45 1 0 0 0 1 0</skew>") + markerGeometry}}}, ByAbort()),
        // Loops and allocates without end.
        Edited({"a decimal point among a primitive's indices", {{"<p>0 1 2 2 3 0 4 5 6 6 7 4 8", "<p>0 1.5 2 2 3 0 4 5 6 6 7 4 8"}}},
               ByEitherBound()),
        Edited({"triangles without their <p>",
                {{"<triangles count=\"24\">", "<triangles count=\"24\"></triangles><triangles count=\"0\">"}}},
               ByAbort()),
        Edited({"a polylist without its <vcount>",
                {{"<triangles count=\"24\">", "<polylist count=\"24\">"}, {"</triangles>", "</polylist>"}}},
               BySegmentationFault()),
        Edited({"a polygon without corners",
                {{markerTriangles, "<polygons count=\"1\"><input semantic=\"VERTEX\" source=\"#Marker-mesh-vertices\" offset=\"0\"/>"
                                   "<p></p></polygons>" + std::string(markerTriangles)}}},
               ByAbort()),
        Edited({"primitives without a VERTEX input", {{"<input semantic=\"VERTEX\" source=\"#Marker-mesh-vertices\" offset=\"0\"/>", ""}}},
               ByReason("Invalid data index (305/24)")),
        Edited({"effect params that refer to each other", {{"<library_geometries>", effects + "<library_geometries>"}}},
               ByTime()),
        Edited({"an image without a file name",
                {{"<library_geometries>",
                  "<library_images><image id=\"Empty\"><init_from></init_from></image></library_images><library_geometries>"}}},
               ByAbort()),
        // What the importer refuses itself.
        Edited({"a <p> one index short", {{"22 23 20</p>", "22 23</p>"}}}, ByReason("Expected different index count in <p> element.")),
        Edited({"an input whose source names no <source>",
                {{"<input semantic=\"NORMAL\" source=\"#Marker-mesh-normals\"", "<input semantic=\"NORMAL\" source=\"#Nowhere\""}}},
               ByReason("Unable to resolve library reference \"Nowhere\".")),
        Edited({"an index equal to its accessor's count", {{"<p>0 1 2 2 3 0", "<p>48 1 2 2 3 0"}}},
               ByReason("Invalid data index (48/48)")),
    };
    ExpectOutcomes(files);
}

// Edits that the importer reads as it should: nesting as deep as the engine
// follows, instances of library nodes, padding after the document.
TEST_F(ModelLibraryTest, FilesTheImporterReadsSafelyLoad)
{
    const std::vector<CraftedFile> files = {
        Edited({"the model as it is", {}}, Loaded(2)),
        // With the scene's root and its visual scene, nodes 1,000 deep.
        Edited({"998 nested nodes", {{markerGeometry, Repeat("<node>", 998) + std::string(markerGeometry) + Repeat("</node>", 998)}}},
               Loaded(2)),
        Edited({"a library node named like its instancer",
                {{markerGeometry, std::string(markerGeometry) + selfInstance},
                 {scenes, "<library_nodes><node id=\"Marker\"/></library_nodes>" + std::string(scenes)}}},
               Loaded(2)),
        Edited({"a chain of 8,000 node instances that no scene reaches", {{scenes, InstanceChain(8000) + scenes}}}, Loaded(2)),
        // The importer's XML parser stops at the first NUL.
        Edited({"NUL bytes after the document", {{"</COLLADA>", "</COLLADA>\n" + std::string(64, '\0')}}}, Loaded(2)),
        Edited({"nodes that share their instances",
                {{scenes, "<library_nodes><node id=\"Bolt\"><node id=\"Head\"/></node>"
                          "<node id=\"Plate\"><instance_node url=\"#Bolt\"/><instance_node url=\"#Bolt\"/></node></library_nodes>" +
                              std::string(scenes)},
                 {markerGeometry, std::string(markerGeometry) + "<instance_node url=\"#Plate\"/><instance_node url=\"#Plate\"/>"
                                                                "<instance_node url=\"#Bolt\"/>"}}},
               Loaded(2)),
    };
    ExpectOutcomes(files);
}

// The importer reads a .zae as a zip archive: the document that the
// manifest's dae_root names, or the .dae whose path sorts first.
TEST_F(ModelLibraryTest, CraftedArchivesEndAsTheImporterTakesThem)
{
    const std::string model = EditedModel({"", {}});
    const std::string broken = EditedModel(selfInstancing);
    const std::string nested = EditedModel({"", {{markerGeometry, Repeat("<node>", 8000) + Repeat("</node>", 8000)}}});
    const std::string looping = EditedModel({"", {{"<skin source=\"#Column-mesh\">", "<skin source=\"#Column-skin\">"}}});
    const std::string overrun =
        EditedModel({"", {{"count=\"48\" stride=\"3\">", "count=\"48\" stride=\"3\" offset=\"4000000000\">"}}});
    const std::string padded = model + std::string(64, '\0');
    const char manifest[] = "<?xml version=\"1.0\"?><manifest><title>Column</title><dae_root>./models/column.dae</dae_root></manifest>";

    const std::vector<CraftedFile> files = {
        Archive("a deflated document", {{"model.dae", model, true}}, Loaded(2)),
        Archive("a stored document, whose <COLLADA lies in the archive's first bytes", {{"model.dae", model, false}}, Loaded(2)),
        Archive("a document padded with NUL bytes", {{"model.dae", padded, false}}, Loaded(2)),
        Archive("an upper-case extension", {{"MODEL.DAE", model}}, Loaded(2)),
        Archive("a manifest's dae_root within other elements, after \"./\"",
                {{"a.dae", broken}, {"manifest.xml", manifest}, {"models/column.dae", model, false}}, Loaded(2)),
        Archive("upper case before lower case", {{"a.dae", broken}, {"B.dae", model}}, Loaded(2)),
        Archive("a folder's path before a later name", {{"z.dae", broken}, {"dir/model.dae", model}}, Loaded(2)),
        Archive("a deflated node that instances itself", {{"model.dae", broken, true}}, BySegmentationFault()),
        Archive("a stored node that instances itself", {{"model.dae", broken, false}}, BySegmentationFault()),
        Archive("8,000 nested nodes", {{"model.dae", nested}}, BySegmentationFault()),
        Archive("a skin that names its own controller", {{"model.dae", looping}}, ByTime()),
        Archive("a position offset past its array", {{"model.dae", overrun, false}}, BySegmentationFault()),
        Archive("the document that sorts first is the broken one", {{"a.dae", model}, {"B.dae", broken}}, BySegmentationFault()),
        Archive("the manifest names the broken one",
                {{"manifest.xml", "<dae_root>b.dae</dae_root>"}, {"a.dae", model}, {"b.dae", broken}}, BySegmentationFault()),
        Archive("a manifest without dae_root", {{"manifest.xml", "<manifest><root>model.dae</root></manifest>"}, {"model.dae", model}},
                BySegmentationFault()),
        Archive("an empty dae_root", {{"manifest.xml", "<dae_root></dae_root>"}, {"model.dae", model}}, ByAbort()),
        Archive("a document that fails its CRC", {{"model.dae", model, false, true}}, ByAbort()),
        // Read as a plain document, whatever lies in its first bytes.
        Document("a plain document named .zae",
                 "<?xml version=\"1.0\"?>\n<!--" + std::string(300, '-') + "-->\n" + broken, BySegmentationFault()),
    };
    ExpectOutcomes(files);
}

// Small files, valid enough that the importer would spend gigabytes or
// minutes on them: each runs into a bound of its import, which the message
// names with the file's size. They allocate as they go, so a quick machine
// meets the memory bound first and a slow one the processor bound.
TEST_F(ModelLibraryTest, CostlySkinsAndGeometryEndAtABoundOfTheirImport)
{
    const std::vector<CraftedFile> files = {
        Document("60 skins counting 8388608 vertices without weights", SkinsOfWeightCounts(60, 8388608), ByEitherBound()),
        Document("60 skins of 2000000 joint names after a form feed", SkinsOfFormFeedNames(60, 2000000), ByEitherBound()),
        Document("40 skins giving one vertex 4194304 weights", SkinsOfOneVertexCount(40, 4194304, false), ByEitherBound()),
        Document("the skinned model with 60 skins counting 8388608 vertices", SkinnedModelWithWeightCounts(60, 8388608),
                 ByEitherBound()),
        // Sized at once past any bound a small file gets: 8 GB in one request.
        Document("a skin counting 1073741824 vertices without weights", SkinsOfWeightCounts(1, 1073741824), ByMemory()),
        Document("a geometry of 5000 triangles bound 3000 times", GeometryBoundManyTimes(3000, 5000), ByEitherBound()),
        Document("4000 TEXCOORD inputs sharing an offset on 20000 triangles", TexCoordInputsSharingAnOffset(4000, 20000),
                 ByEitherBound()),
    };
    ExpectOutcomes(files);
}

TEST_F(ModelLibraryTest, CostlyAnimationsArchivesAndInstancesEndAtABoundOfTheirImport)
{
    const std::vector<CraftedFile> files = {
        // The bounds count the entries as the archive's directory sizes them;
        // the importer holds each image's copy of the entry.
        Archive("48 images naming one entry of 64 MB", ImagesOfZeros(48, 64), ByEitherBound()),
        // The cost of these grows with the square of their size, their
        // memory with their size: counted as small files, they pass their
        // processor bound many times over with little memory, where at the
        // bounds of their own megabytes they would load on a quick machine.
        CountedAtMost(Document("a channel of 200000 keys", OneChannelOfManyKeys(200000), ByTime()), 64u << 10),
        Document("800 channels sharing a source of 10000 keys", ChannelsSharingASource(800, 10000), ByTime()),
        // The importer matches every animated node against every node.
        CountedAtMost(Document("30000 flat nodes and 4 animations", FlatNodesAndAnimations(30000, 4), ByTime()),
                      64u << 10),
        Edited({"40 library nodes each instancing the next twice", {{scenes, InstanceChain(40, 2) + scenes}, {markerGeometry, chainStart}}},
               ByEitherBound()),
    };
    ExpectOutcomes(files);
}

// The same shapes at the sizes real models reach.
TEST_F(ModelLibraryTest, CostlyShapesAtTheSizesOfRealModelsLoad)
{
    const std::vector<CraftedFile> files = {
        Document("40 skins counting 65536 vertices without weights", SkinsOfWeightCounts(40, 65536), Loaded()),
        Document("40 skins of 1000 joint names after a form feed", SkinsOfFormFeedNames(40, 1000), Loaded()),
        Document("40 skins giving one vertex 1000 weights", SkinsOfOneVertexCount(40, 1000, true), Loaded()),
        Document("a geometry of 5000 triangles bound 20 times", GeometryBoundManyTimes(20, 5000), Loaded()),
        Document("20 TEXCOORD inputs sharing an offset on 2000 triangles", TexCoordInputsSharingAnOffset(20, 2000), Loaded()),
        Archive("2 images naming one entry of 1 MB", ImagesOfZeros(2, 1), Loaded()),
        Document("a channel of 5000 keys", OneChannelOfManyKeys(5000), Loaded()),
        Document("20 channels sharing a source of 1000 keys", ChannelsSharingASource(20, 1000), Loaded()),
        Document("500 flat nodes and 4 animations", FlatNodesAndAnimations(500, 4), Loaded()),
    };
    ExpectOutcomes(files);
}

// One shape on both sides of its bound: the refusal names the bound and the
// file's size, from which the bound was set.
TEST_F(ModelLibraryTest, AShapePastItsBoundIsRefusedAndTheSameShapeWithinItLoads)
{
    const std::vector<CraftedFile> files = {
        Document("100 lights in a node built 100,000 times", LightsInANodeBuiltManyTimes(100, 6), ByEitherBound()),
        Document("100 lights in a node built 100 times", LightsInANodeBuiltManyTimes(100, 3), Loaded(1)),
    };
    ExpectOutcomes(files);
}

// Every channel's bone is found among the nodes by its name, which across
// many nodes and channels must not cost nodes times channels. The file is in
// the importer's own binary format, which it reads in one pass: its COLLADA
// reader would itself match every animated node against every node.
TEST_F(ModelLibraryTest, FortyThousandAnimatedNodesLoadWithABoneForEach)
{
    const unsigned int nodes = 40000;
    std::unique_ptr<aiScene> scene(new aiScene());
    aiNode* root = new aiNode("Root");
    scene->mRootNode = root;
    root->mNumChildren = nodes;
    root->mChildren = new aiNode*[nodes];
    aiAnimation* animation = new aiAnimation();
    animation->mDuration = 1.0;
    animation->mTicksPerSecond = 1.0;
    animation->mNumChannels = nodes;
    animation->mChannels = new aiNodeAnim*[nodes];
    for (unsigned int index = 0; index < nodes; ++index)
    {
        // Names that sort as their numbers.
        char name[8];
        std::snprintf(name, sizeof(name), "N%05u", index);
        root->mChildren[index] = new aiNode(name);
        root->mChildren[index]->mParent = root;
        animation->mChannels[index] = SceneShapes::Channel(name);
    }
    scene->mNumAnimations = 1;
    scene->mAnimations = new aiAnimation*[1]{animation};
    const std::string path = TestFilePath("animated-nodes.assbin");
    Assimp::Exporter exporter;
    ASSERT_EQ(AI_SUCCESS, exporter.Export(scene.get(), "assbin", path)) << exporter.GetErrorString();
    scene.reset();

    std::string printed;
    std::unique_ptr<Model> model = LoadPrinting(path, printed);
    ASSERT_NE(nullptr, model) << printed;
    EXPECT_EQ(0u, model->meshes.count);
    // A bone for each node and one for the root above them.
    EXPECT_EQ(nodes + 1, model->bones.count);
    EXPECT_EQ(2u, model->animation.keyFrames.count);
    EXPECT_EQ(2 * nodes, model->keys.count);
    ASSERT_EQ(nodes, model->channels.count);
    for (uint32_t index = 0; index < model->channels.count; ++index)
    {
        const Bone* bone = model->channels.buffer[index]->value;
        ASSERT_EQ('N', bone->name.c_str()[0]) << bone->name.c_str();
        ASSERT_NE(nullptr, bone->parent);
        ASSERT_STREQ("Root", bone->parent->name.c_str());
    }
    std::remove(path.c_str());
}
