/*
 * Reads each geometry of <library_geometries> into a Collada::Mesh and follows every primitive's
 * indices corner by corner, adding what each corner costs and recording the first fault, or a
 * throw, in the shared ColladaFaults. ReadGeometryLibrary hands each <mesh> to ReadMesh. ReadMesh
 * sends sources to ColladaSourceReading, <vertices> to ReadVertexData and primitive elements to
 * ReadIndexData, which gathers inputs and counts and calls ReadPrimitives for each <p>.
 * ReadPrimitives checks how many indices there are, resolves the inputs to accessors and arrays in
 * the libraries, and prepares per-offset bounds once. CopyVertex then takes a fast path for
 * corners inside the bounds and reads every input through ExtractDataObject otherwise. Once
 * faults.Any() holds, later primitives stop adding anything.
 */
#include "ColladaGeometryReader.h"

#include "ColladaCostWeights.h"
#include "ColladaNumbers.h"
#include "ColladaReaderSteps.h"
#include "ColladaSourceReading.h"
#include "ColladaXML.h"

#include <algorithm>
#include <cstdint>

namespace BraxEngine
{
    using namespace ColladaXML;

    namespace ColladaInputs
    {
        // Unknown semantics map to InputInvalid; BINORMAL and TEXBINORMAL both become bitangents,
        // and TANGENT and TEXTANGENT both become tangents.
        Collada::InputType TypeOf(const std::string& semantic)
        {
            if (semantic == "POSITION")
                return Collada::InputPosition;
            if (semantic == "TEXCOORD")
                return Collada::InputTexcoord;
            if (semantic == "NORMAL")
                return Collada::InputNormal;
            if (semantic == "COLOR")
                return Collada::InputColor;
            if (semantic == "VERTEX")
                return Collada::InputVertex;
            if (semantic == "BINORMAL" || semantic == "TEXBINORMAL")
                return Collada::InputBitangent;
            if (semantic == "TANGENT" || semantic == "TEXTANGENT")
                return Collada::InputTangent;
            return Collada::InputInvalid;
        }

        // Returns false for an unknown semantic, so callers drop that input; offset and index keep
        // their defaults when the attributes are absent.
        bool Read(pugi::xml_node element, Collada::InputChannel& input)
        {
            input.type = TypeOf(String(element, "semantic"));
            const std::string source = String(element, "source");
            // Drops the source's first character whatever it is; an empty source leaves the
            // accessor id empty, which then matches no accessor unless one has an empty id.
            input.accessor = source.empty() ? std::string() : source.substr(1);
            if (Has(element, "offset"))
                input.offset = element.attribute("offset").as_uint();
            // A set number is kept only for texture coordinates and colours; every other type
            // stays at its default index, which AppendedBytes checks against 0.
            if ((input.type == Collada::InputTexcoord || input.type == Collada::InputColor) && Has(element, "set"))
                input.index = element.attribute("set").as_uint();
            return input.type != Collada::InputInvalid;
        }
    }

    namespace
    {
        // The importer keeps this many sets of texture coordinates and colours.
        const std::size_t keptSets = 8;
    }

    // Keeps references only: the libraries, faults and cost belong to the caller and must outlive
    // the reader.
    ColladaGeometryReader::ColladaGeometryReader(Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost)
        : libraries(libraries), faults(faults), cost(cost)
    {
    }

    // Prefixes the geometry's id; ColladaFaults keeps only the first fault added, so later calls
    // change nothing.
    void ColladaGeometryReader::Fault(const Collada::Mesh& mesh, const std::string& text)
    {
        this->faults.Add("Geometry '" + mesh.id + "': " + text);
    }

    void ColladaGeometryReader::ReadGeometryLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node geometry : library.children())
        {
            if (!IsNamed(geometry, "geometry"))
                continue;
            // The first geometry of an id is read; later ones are skipped whole.
            const std::string id = String(geometry, "id");
            if (this->libraries.meshes.count(id) != 0)
                continue;
            std::unique_ptr<Collada::Mesh> mesh(new Collada::Mesh());
            mesh->id = id;
            ReadString(geometry, "name", mesh->name);
            // Every <mesh> child of one geometry is read into the same Mesh, so their vertex data,
            // sub-meshes and faces accumulate.
            for (pugi::xml_node child : geometry.children())
            {
                if (IsNamed(child, "mesh"))
                    ReadMesh(child, *mesh);
            }
            // The mesh is stored only after all its children are read, so no primitive can find
            // its own geometry through libraries.meshes while reading.
            this->libraries.meshes[id] = std::move(mesh);
        }
    }

    void ColladaGeometryReader::ReadMesh(pugi::xml_node element, Collada::Mesh& mesh)
    {
        // Sources, vertices and primitives are handled in the order the descendants come, so a
        // primitive resolves only accessors whose sources were read before it.
        ForEachDescendant(element, [&](pugi::xml_node child) {
            if (IsNamed(child, "source"))
                ColladaSourceReading::ReadSource(child, this->libraries, this->faults, this->cost);
            else if (IsNamed(child, "vertices"))
                ReadVertexData(child, mesh);
            else if (ColladaReaderSteps::IsPrimitive(child))
                ReadIndexData(child, mesh);
        });
    }

    void ColladaGeometryReader::ReadVertexData(pugi::xml_node element, Collada::Mesh& mesh)
    {
        // ResolveInputs later requires each per-index VERTEX input to name this id.
        ReadString(element, "id", mesh.vertexID);
        for (pugi::xml_node child : element.children())
        {
            Collada::InputChannel input;
            // Inputs keep their document order, which is the order CopyVertex reads them in on its
            // slow path.
            if (IsNamed(child, "input") && ColladaInputs::Read(child, input))
                mesh.perVertexData.push_back(input);
        }
    }

    void ColladaGeometryReader::ReadIndexData(pugi::xml_node element, Collada::Mesh& mesh)
    {
        Primitives primitives;
        // A missing count reads as 0: the <vcount> is then skipped and ReadPrimitives reads no
        // indices at all.
        primitives.count = Has(element, "count") ? element.attribute("count").as_uint() : 0;
        Collada::SubMesh subMesh;
        ReadString(element, "material", subMesh.material);
        const std::string name = element.name();
        // Any name not listed here is read as a triangle strip.
        primitives.type = name == "lines"        ? Lines
                          : name == "linestrips" ? LineStrip
                          : name == "polygons"   ? Polygon
                          : name == "polylist"   ? Polylist
                          : name == "triangles"  ? Triangles
                          : name == "trifans"    ? TriFans
                                                 : TriStrips;
        // Sums the faces of every <p>, which the count check below and the sub-mesh's face total
        // both use.
        std::size_t read = 0;
        ForEachDescendant(element, [&](pugi::xml_node child) {
            // After the first fault or throw, the remaining children are ignored, so a fault in
            // one <p> stops the reading of all later ones.
            if (this->faults.Any())
                return;
            Collada::InputChannel input;
            if (IsNamed(child, "input"))
            {
                if (ColladaInputs::Read(child, input))
                    primitives.inputs.push_back(input);
            }
            else if (IsNamed(child, "vcount") && primitives.count > 0)
            {
                const char* text = Text(child);
                ColladaNumbers::SkipSpaces(text);
                // Reads at most count values and stops early at the end of the text; fewer counts
                // are caught by ReadPrimitives when a face has no count.
                for (std::size_t index = 0; index < primitives.count && *text != '\0'; ++index)
                {
                    const char* start = text;
                    primitives.vertexCounts.push_back(ColladaNumbers::ReadUnsigned(text));
                    ColladaNumbers::SkipSpaces(text);
                    // The importer reads 0 at a character it does not take and
                    // stays there: every later count is 0, as many as the
                    // count asks for, and each a face without corners.
                    if (text == start)
                    {
                        Fault(mesh, "a <vcount> holds a character that the importer's reading would never pass.");
                        return;
                    }
                }
            }
            else if (IsNamed(child, "p"))
                read += ReadPrimitives(child, mesh, primitives);
        });
        // The importer asserts that it read as many primitives as the count
        // promised, except for the kinds whose count it cannot know.
        if (!this->faults.Any() && primitives.type != TriFans && primitives.type != TriStrips &&
            primitives.type != LineStrip && primitives.type != Lines && read != primitives.count)
            Fault(mesh, "<" + name + "> has " + std::to_string(read) + " primitives where its count is " +
                            std::to_string(primitives.count) + ".");
        // Faces read before a fault still count, since the sub-mesh is pushed either way.
        subMesh.faces = read;
        mesh.subMeshes.push_back(subMesh);
    }

    std::size_t ColladaGeometryReader::ReadPrimitives(pugi::xml_node element, Collada::Mesh& mesh, Primitives& primitives)
    {
        // One past the highest offset: inputs at offsets 0 and 2 give 3 indices per corner, even
        // when no input uses offset 1.
        std::size_t offsets = 1;
        // SIZE_MAX marks a primitive without a VERTEX input, which CopyVertex reports at the first
        // corner.
        std::size_t vertexOffset = SIZE_MAX;
        for (const Collada::InputChannel& input : primitives.inputs)
        {
            offsets = std::max(offsets, input.offset + 1);
            if (input.type == Collada::InputVertex)
                vertexOffset = input.offset;
        }
        // Only polylists, lines and triangles promise a corner count; 0 leaves the total
        // unchecked. For example, 4 triangles expect 12 corners, and with offsets 2 that is 24
        // indices.
        std::size_t expected = 0;
        if (primitives.type == Polylist)
        {
            for (std::size_t count : primitives.vertexCounts)
                expected += count;
        }
        else if (primitives.type == Lines)
            expected = 2 * primitives.count;
        else if (primitives.type == Triangles)
            expected = 3 * primitives.count;

        std::vector<std::size_t> indices;
        std::size_t count = primitives.count;
        if (count > 0)
        {
            const char* text = Text(element);
            if (ColladaNumbers::StallsIndexReading(text))
            {
                Fault(mesh, "a <p> holds a character that the importer's index reading would never pass.");
                return 0;
            }
            ColladaNumbers::SkipSpaces(text);
            while (*text != '\0')
            {
                indices.push_back(ColladaNumbers::ReadIndex(text));
                ColladaNumbers::SkipSpaces(text);
            }
        }
        // Where the importer throws, its import ends cleanly, with its own message.
        if (expected > 0 && indices.size() != expected * offsets)
        {
            // Only lines survive a mismatch: 10 indices with offsets 2 make 5 corners, and so 10 /
            // 2 / 2 = 2 lines, the odd corner dropped.
            if (primitives.type != Lines)
                return Throws();
            count = indices.size() / offsets / 2;
        }
        else if (expected == 0 && indices.size() % offsets != 0)
            return Throws();
        // Per-vertex inputs resolve with perIndex false, so a VERTEX input among them is looked up
        // as an accessor id rather than compared with the vertices id.
        if (!ResolveInputs(mesh.perVertexData, mesh, false) || !ResolveInputs(primitives.inputs, mesh, true))
            return Throws();

        std::size_t faces = count;
        // A fan or polygon takes its whole <p> as a single face of every corner.
        if (primitives.type == TriFans || primitives.type == Polygon)
            faces = 1;
        // Fewer corners than a strip needs wrap around to a count that the
        // importer cannot reserve, and it throws.
        if (primitives.type == TriStrips)
        {
            if (indices.size() / offsets < 2)
                return Throws();
            // A strip of n corners makes n - 2 triangles: 5 corners make 3.
            faces = indices.size() / offsets - 2;
        }
        if (primitives.type == LineStrip)
        {
            if (indices.size() / offsets < 1)
                return Throws();
            // A line strip of n corners makes n - 1 segments.
            faces = indices.size() / offsets - 1;
        }
        // Bounds and per-corner cost depend only on the inputs, so they are computed once for the
        // whole <p>.
        const CornerCheck corners = PrepareCorners(mesh, primitives, vertexOffset);

        // Each kind reads its corners from where its own layout puts them:
        // per face, in a strip or fan sharing corners, or one list of faces.
        std::size_t polylistStart = 0;
        for (std::size_t face = 0; face < faces; ++face)
        {
            std::size_t points = 0, perPrimitive = 0, primitive = face, first = 0;
            switch (primitives.type)
            {
            case Lines:
                points = perPrimitive = 2;
                break;
            case LineStrip:
                points = 2;
                perPrimitive = 1;
                break;
            case Triangles:
                points = perPrimitive = 3;
                break;
            case TriStrips:
                points = 3;
                perPrimitive = 1;
                break;
            case Polylist:
                if (face >= primitives.vertexCounts.size())
                {
                    Fault(mesh, "a <polylist> has no <vcount> before its <p>, and the importer reads counts that are not there.");
                    return 0;
                }
                points = primitives.vertexCounts[face];
                perPrimitive = 1;
                // With primitive 0 and perPrimitive 1, CopyVertex's base becomes (first + vertex)
                // * offsets, a plain walk along the list.
                primitive = 0;
                first = polylistStart;
                polylistStart += points;
                break;
            case TriFans:
            case Polygon:
                // Strips and fans share corners, so face advances by perPrimitive 1 for strips;
                // fans and polygons have one face spanning all corners.
                points = perPrimitive = indices.size() / offsets;
                break;
            }
            // Odd triangles of a strip swap their first two corners.
            const bool swapped = primitives.type == TriStrips && face % 2 != 0;
            for (std::size_t corner = 0; corner < points; ++corner)
            {
                // Maps corner 0 to 1 and 1 to 0; corner 2 stays.
                const std::size_t vertex = swapped && corner < 2 ? 1 - corner : corner;
                const bool fits = CopyVertex(first + vertex, offsets, perPrimitive, vertexOffset, mesh, primitives, primitive,
                                             indices, corners);
                // One corner's price from PrepareCorners is added before the fit check, so a
                // failing corner is still charged.
                this->cost.AddItems(1, corners.bytes, corners.steps);
                if (!fits)
                    return 0;
            }
            // Records each face's corner count, one entry per face read.
            mesh.faceSizes.push_back(points);
        }
        return faces;
    }

    ColladaGeometryReader::CornerCheck ColladaGeometryReader::PrepareCorners(const Collada::Mesh& mesh,
                                                                            const Primitives& primitives, std::size_t vertexOffset)
    {
        // Each input reads a corner's index at its offset; below its own
        // bound an index reads safely, at or past it the input fails, by a
        // throw or a fault. The lowest bound at each offset tells whether a
        // corner needs its inputs read one by one, in the importer's order.
        CornerCheck check;
        // Every input costs a corner's steps; a VERTEX input adds nothing else, since its data
        // comes through the mesh's per-vertex inputs at its offset.
        auto add = [&](const Collada::InputChannel& input, std::size_t offset) {
            check.steps += ColladaCostWeights::cornerValueSteps;
            if (input.type == Collada::InputVertex)
                return;
            check.bytes += AppendedBytes(input);
            if (input.type == Collada::InputPosition)
                ++check.positions;
            const std::size_t bound = SafeIndexBound(input);
            auto known = std::find_if(check.bounds.begin(), check.bounds.end(),
                                      [&](const std::pair<std::size_t, std::size_t>& entry) { return entry.first == offset; });
            // Inputs that share an offset share one bound, the lowest of theirs, since one index
            // feeds them all.
            if (known == check.bounds.end())
                check.bounds.emplace_back(offset, bound);
            else
                known->second = std::min(known->second, bound);
        };
        // Per-vertex inputs are read at the VERTEX input's offset, and only when there is one.
        if (vertexOffset != SIZE_MAX)
        {
            for (const Collada::InputChannel& input : mesh.perVertexData)
                add(input, vertexOffset);
        }
        for (const Collada::InputChannel& input : primitives.inputs)
            add(input, input.offset);
        return check;
    }

    std::size_t ColladaGeometryReader::AppendedBytes(const Collada::InputChannel& input)
    {
        switch (input.type)
        {
        case Collada::InputPosition:
        case Collada::InputNormal:
        case Collada::InputTangent:
        case Collada::InputBitangent:
            // Only set 0 of positions, normals, tangents and bitangents adds bytes; later sets add
            // steps but no bytes.
            return input.index == 0 ? 12 : 0;
        case Collada::InputTexcoord:
            return input.index < keptSets ? 12 : 0;
        case Collada::InputColor:
            return input.index < keptSets ? 16 : 0;
        default:
            return 0;
        }
    }

    std::size_t ColladaGeometryReader::SafeIndexBound(const Collada::InputChannel& input)
    {
        // Callers run this only after ResolveInputs succeeded, so every non-VERTEX input has a
        // resolved accessor.
        const Collada::Accessor& accessor = *input.resolved;
        if (accessor.data == nullptr || !ColourFits(input))
            return 0;
        // A string array counts as holding no values, so its bound is 0 and every corner takes the
        // slow path, where ExtractDataObject reports it.
        const std::size_t values = accessor.data->isStringArray ? 0 : accessor.data->count;
        const std::size_t last = *std::max_element(std::begin(accessor.subOffset), std::end(accessor.subOffset));
        // The first index whose values would lie past the array's end.
        std::size_t pastEnd = SIZE_MAX;
        // With 10 values, offset 1, highest sub-offset 2 and stride 3, room is 7 and pastEnd is 3:
        // index 2 ends at value 9, and index 3 would start at 10. A stride of 0 keeps SIZE_MAX,
        // leaving only the accessor's count as the bound.
        if (accessor.offset >= values || last >= values - accessor.offset)
            pastEnd = 0;
        else if (accessor.stride > 0)
        {
            const std::size_t room = values - accessor.offset - last;
            pastEnd = room / accessor.stride + (room % accessor.stride != 0 ? 1 : 0);
        }
        return std::min(accessor.count, pastEnd);
    }

    bool ColladaGeometryReader::ColourFits(const Collada::InputChannel& input)
    {
        // The importer takes a colour's components from the four values it
        // read, at the offsets of the accessor's params; it stops at four
        // components whatever the accessor's size.
        if (input.type != Collada::InputColor || input.index >= keptSets)
            return true;
        const Collada::Accessor& accessor = *input.resolved;
        // Checks only the first min(size, 4) components, matching the four values the importer
        // reads.
        for (std::size_t component = 0; component < std::min<std::size_t>(accessor.size, 4); ++component)
        {
            if (accessor.subOffset[component] >= 4)
                return false;
        }
        return true;
    }

    // Returns 0 so that ReadPrimitives can return it as the faces read; ExtractDataObject compares
    // it with 0 to return false.
    std::size_t ColladaGeometryReader::Throws()
    {
        this->faults.ImporterThrows();
        return 0;
    }

    bool ColladaGeometryReader::ResolveInputs(std::vector<Collada::InputChannel>& inputs, const Collada::Mesh& mesh, bool perIndex)
    {
        for (Collada::InputChannel& input : inputs)
        {
            // Skips inputs already resolved, such as the per-vertex inputs shared by every
            // primitive of the mesh, and a primitive's inputs when it has several <p>.
            if (input.resolved != nullptr)
                continue;
            if (perIndex && input.type == Collada::InputVertex)
            {
                if (input.accessor != mesh.vertexID)
                    return false;
                continue;
            }
            auto accessor = this->libraries.accessors.find(input.accessor);
            if (accessor == this->libraries.accessors.end())
                return false;
            // Points into libraries.accessors, so the map must not lose this entry while the
            // mesh's primitives are read.
            input.resolved = &accessor->second;
            // The accessor keeps the array it resolved first until its id is
            // read again, which drops it.
            if (input.resolved->data == nullptr)
            {
                auto data = this->libraries.data.find(input.resolved->source);
                if (data == this->libraries.data.end())
                    return false;
                input.resolved->data = &data->second;
            }
        }
        return true;
    }

    bool ColladaGeometryReader::CopyVertex(std::size_t vertex, std::size_t offsets, std::size_t points, std::size_t vertexOffset,
                                           Collada::Mesh& mesh, const Primitives& primitives, std::size_t primitive,
                                           const std::vector<std::size_t>& indices, const CornerCheck& check)
    {
        // For triangles with offsets 2, face 3, corner 1: base is 3 * 2 * 3 + 1 * 2 = 20, and
        // indices 20 and 21 must exist.
        const std::size_t base = primitive * offsets * points + vertex * offsets;
        if (!(base + offsets - 1 < indices.size()))
        {
            Fault(mesh, "a primitive's corners run past the end of its <p>, where the importer asserts they do not.");
            return false;
        }
        if (vertexOffset == SIZE_MAX)
        {
            Fault(mesh, "a primitive has no VERTEX input, and the importer reads its positions from before its indices.");
            return false;
        }
        // Fast path: when each offset's index is below its lowest bound, no input can fail, so
        // only positions are counted.
        bool safe = true;
        for (const std::pair<std::size_t, std::size_t>& bound : check.bounds)
            safe = safe && indices[base + bound.first] < bound.second;
        if (safe)
        {
            mesh.positions += check.positions;
            mesh.facePositionIndices.push_back(indices[base + vertexOffset]);
            return true;
        }
        // Slow path, in the importer's order: per-vertex inputs first, then the primitive's own,
        // stopping at the first that fails.
        for (const Collada::InputChannel& input : mesh.perVertexData)
        {
            if (!ExtractDataObject(input, indices[base + vertexOffset], mesh))
                return false;
        }
        for (const Collada::InputChannel& input : primitives.inputs)
        {
            if (!ExtractDataObject(input, indices[base + input.offset], mesh))
                return false;
        }
        mesh.facePositionIndices.push_back(indices[base + vertexOffset]);
        return true;
    }

    bool ColladaGeometryReader::ExtractDataObject(const Collada::InputChannel& input, std::size_t index, Collada::Mesh& mesh)
    {
        if (input.type == Collada::InputVertex)
            return true;
        const Collada::Accessor& accessor = *input.resolved;
        // An index past the accessor's count is refused by the importer itself.
        if (index >= accessor.count)
            return Throws() != 0;
        if (accessor.data == nullptr)
        {
            Fault(mesh, "the source '" + input.accessor + "' was read again after a primitive used it, and the importer reads it through a null array.");
            return false;
        }
        // A string array counts as holding no values, so any component fails the check below.
        const std::size_t values = accessor.data->isStringArray ? 0 : accessor.data->count;
        const std::size_t start = accessor.offset + index * accessor.stride;
        for (std::size_t component : accessor.subOffset)
        {
            // With offset 0, stride 3 and index 4, start is 12; sub-offsets 0 to 2 need values 12
            // to 14, so the array must hold at least 15.
            if (!(start + component < values))
            {
                Fault(mesh, "the source '" + input.accessor + "' reads past the end of its array '" + accessor.source + "'.");
                return false;
            }
        }
        switch (input.type)
        {
        case Collada::InputPosition:
            ++mesh.positions;
            break;
        case Collada::InputColor:
            if (!ColourFits(input))
            {
                Fault(mesh, "the colour source '" + input.accessor + "' places a component past the four values the importer reads.");
                return false;
            }
            break;
        default:
            break;
        }
        return true;
    }
}
