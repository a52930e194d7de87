#include "BusyMachineBackstop.h"
#include "ColladaShapes.h"
#include "ColladaTestEdits.h"
#include "ImportReasons.h"
#include "ModelTestSupport.h"
#include "SceneShapes.h"
#include "TestPNG.h"

#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/Model.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace BraxEngine;

// The import helper's worker builds the model's definition, and its bounds
// hold the build: a file names its meshes, the importer shares each among the
// nodes that name it, and the build makes a copy for each (node, mesh) pair.
// Shapes whose cost once grew with what the build looked at per pair (a
// bone's name, unusable weights, a message) load within their bounds, each
// message posted once; shapes that really build too much meet the worker's
// bounds. What a shape builds does not depend on the machine, and the refused
// ones would pass their memory bound many times over, so neither does the
// outcome.

namespace
{
    // A strip geometry in a library node, instanced `fanOut` times by each
    // of `levels` library nodes above it, the last one in the scene.
    std::string NestedLibraryNodes(std::size_t vertices, int levels, int fanOut)
    {
        using namespace ColladaShapes;
        const std::size_t triangles = vertices - 2;
        std::string nodes = "  <library_nodes>\n<node id=\"L0\"><instance_geometry url=\"#strip\"/></node>\n";
        for (int level = 1; level <= levels; ++level)
        {
            nodes += "<node id=\"L" + std::to_string(level) + "\">";
            for (int copy = 0; copy < fanOut; ++copy)
                nodes += "<node><instance_node url=\"#L" + std::to_string(level - 1) + "\"/></node>";
            nodes += "</node>\n";
        }
        nodes += "  </library_nodes>\n";
        return Head() + "  <library_geometries><geometry id=\"strip\"><mesh>\n" +
               Source("strip-positions", StripPositions(vertices), 3 * vertices, 3, XYZ()) +
               "<vertices id=\"strip-vertices\"><input semantic=\"POSITION\" source=\"#strip-positions\"/></vertices>\n"
               "<triangles count=\"" + std::to_string(triangles) + "\">"
               "<input semantic=\"VERTEX\" source=\"#strip-vertices\" offset=\"0\"/><p>" + StripCorners(triangles) +
               "</p></triangles>\n  </mesh></geometry></library_geometries>\n" + nodes +
               Tail("<node id=\"Top\"><instance_node url=\"#L" + std::to_string(levels) + "\"/></node>\n");
    }

    // The scene in the importer's binary format, deflated.
    std::string Deflated(std::unique_ptr<aiScene> scene)
    {
        const std::string file = SceneShapes::Assbin(scene.get(), TestFilePath("cost-export.assbin"), true);
        EXPECT_FALSE(file.empty());
        return file;
    }

    // Mesh 0 named by a node whose transform holds a value, beside a node
    // that places it plainly.
    std::unique_ptr<aiScene> PlacedAt(float value)
    {
        using namespace SceneShapes;
        aiNode* placed = Node("placed", {0});
        placed->mTransformation.a4 = value;
        return Scene({Strip(4)}, Node("root", {}, {Node("plain", {0}), placed}));
    }

    // A 3-vertex mesh moved by `bones` bones of the names given, each of
    // `weights` weights of that value, named by `times` nodes; the bones'
    // nodes sit beside them when `named`.
    std::unique_ptr<aiScene> WeightedStrip(const std::vector<std::string>& boneNames, unsigned int weights,
                                           float value, unsigned int times, bool named)
    {
        using namespace SceneShapes;
        aiMesh* mesh = Strip(3);
        mesh->mNumBones = static_cast<unsigned int>(boneNames.size());
        mesh->mBones = new aiBone*[boneNames.size()];
        for (std::size_t index = 0; index < boneNames.size(); ++index)
        {
            aiBone* bone = new aiBone();
            bone->mName.Set(boneNames[index]);
            bone->mNumWeights = weights;
            bone->mWeights = new aiVertexWeight[weights];
            for (unsigned int weight = 0; weight < weights; ++weight)
                bone->mWeights[weight] = aiVertexWeight(weight % 3, value);
            mesh->mBones[index] = bone;
        }
        std::vector<aiNode*> children = {Naming("skins", times)};
        for (std::size_t index = 0; named && index < boneNames.size(); ++index)
            children.push_back(Node(boneNames[index], {}));
        return Scene({mesh}, Node("root", {}, children));
    }

    std::vector<std::string> Names(unsigned int count, std::size_t length)
    {
        std::vector<std::string> names;
        for (unsigned int index = 0; index < count; ++index)
        {
            std::string name = "Bone" + std::to_string(index);
            name.resize(std::max(length, name.size()), 'x');
            names.push_back(name);
        }
        return names;
    }

    // A mesh with a vertex at 1e30, named `times` times by a node that scales
    // it by 1e20: that vertex, transformed, is past what a float holds.
    std::unique_ptr<aiScene> PlacedPastFloats(unsigned int times)
    {
        using namespace SceneShapes;
        aiMesh* mesh = Strip(4);
        mesh->mVertices[3] = aiVector3D(1e30f, 0.0f, 0.0f);
        aiNode* nodes = Naming("scaled", times);
        aiNode* root = Node("root", {}, {nodes});
        nodes->mTransformation = aiMatrix4x4(aiVector3D(1e20f, 1e20f, 1e20f), aiQuaternion(), aiVector3D());
        return Scene({mesh}, root);
    }

    std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    struct BuildCase
    {
        const char* name;
        const char* extension;
        std::function<std::string()> file;
        // Loaded with this many meshes; refused when negative.
        int meshes;
        // Loaded: a line the load printed, and how many times (empty: it
        // prints nothing); refused: a part of the reason.
        std::string message;
        int times;
    };

    void ExpectCase(const BuildCase& c)
    {
        SCOPED_TRACE(c.name);
        const std::string path = TestFilePath((std::string("build") + c.extension).c_str());
        std::ofstream(path, std::ios::binary) << c.file();
        struct stat status;
        ASSERT_EQ(0, stat(path.c_str(), &status));
        const uint64_t size = static_cast<uint64_t>(status.st_size);
        std::string printed;
        std::unique_ptr<Model> model;
        {
            // Neither a bound's refusal nor a load may turn into a timeout on
            // a busy machine.
            BusyMachineBackstop backstop(size);
            model = LoadPrinting(path, printed);
        }
        const std::string reason = ImportErrorReason(printed, path);
        if (c.meshes >= 0)
        {
            ASSERT_NE(nullptr, model) << reason;
            EXPECT_EQ(static_cast<uint32_t>(c.meshes), model->meshes.count);
            std::map<std::string, int> counts;
            for (const std::string& line : Lines(printed))
                ++counts[line];
            for (const auto& [line, count] : counts)
                EXPECT_EQ(line == c.message ? c.times : 1, count) << line;
            // A shape that expects no message prints nothing at all.
            if (c.message.empty())
                EXPECT_EQ("", printed);
            else
                EXPECT_EQ(1u, counts.count(c.message)) << printed;
        }
        else
        {
            EXPECT_EQ(nullptr, model);
            EXPECT_NE(std::string::npos, reason.find(c.message)) << reason;
            EXPECT_NE(std::string::npos, reason.find(FileOfSize(size, size))) << reason;
            EXPECT_EQ(0u, ModelLibrary::definitions.count);
        }
        model.reset();
        ModelLibrary::Shutdown();
        std::remove(path.c_str());
    }

    // Of memory, or of processor time on a slow machine: either way the build
    // was cut short at a bound.
    const char passedABound[] = "The import passed its bound of ";
}

TEST_F(ModelLibraryTest, TheHelpersBuildStaysWithinItsBoundsAndSaysEachThingOnce)
{
    using namespace SceneShapes;
    const std::string notFinite = "ModelLibrary::ProcessNode() - Bone Bone0 weights vertex 0 by a value that is not "
                                  "finite, skipped.";
    const BuildCase cases[] = {
        {"a 6,000-vertex mesh named twice", ".assbin", [] { return Deflated(Scene({Strip(6000)}, Naming("root", 2))); },
         2, "", 0},
        {"a 6,000-vertex mesh named 4,000 times", ".assbin",
         [] { return Deflated(Scene({Strip(6000)}, Naming("root", 4000))); }, -1, passedABound, 0},
        {"a skinned 150-vertex mesh named 65,536 times", ".assbin",
         [] { return Deflated(SkinnedStripNamed(150, 65536)); }, -1, passedABound, 0},
        {"a 6,000-vertex geometry through 1 level of 8 library nodes", ".dae",
         [] { return NestedLibraryNodes(6000, 1, 8); }, 8, "", 0},
        {"a node placed at NaN", ".assbin", [] { return Deflated(PlacedAt(std::nanf(""))); }, 1,
         "ModelLibrary::ProcessNode() - Node placed has a transform that is not finite, skipped with its meshes and "
         "the nodes below it.", 1},
        {"100,000 weights that are not finite, named by 5,000 nodes", ".assbin",
         [] { return Deflated(WeightedStrip(Names(1, 0), 100000, std::nanf(""), 5000, true)); }, 5000, notFinite, 1},
        {"200 bones of names of 1,023 characters, named by 1,000 nodes", ".assbin",
         [] { return Deflated(WeightedStrip(Names(200, 1023), 1, 1.0f, 1000, true)); }, 1000, "", 0},
        // An answer carries 1,000 messages at most: the others are counted.
        {"1,200 bones that name no node, named by 1,500 nodes", ".assbin",
         [] { return Deflated(WeightedStrip(Names(1200, 0), 1, 1.0f, 1500, false)); }, 1500,
         "DefinitionBuilder::CreateDefinition() - 200 further messages left out.", 1},
        {"a mesh placed past what a float holds, named 100,000 times", ".assbin",
         [] { return Deflated(PlacedPastFloats(100000)); }, 0,
         // The importer's binary format keeps no mesh's name.
         "ModelLibrary::ProcessNode() - Mesh  has a position or normal that is not finite where nodes place it "
         "100000 times (first node scaled), skipped there.", 1},
    };
    for (const BuildCase& c : cases)
        ExpectCase(c);
}

// The importer's scene combiner asserts when it writes these out in its own
// binary format, which the worker no longer does.
TEST_F(ModelLibraryTest, RawFilesOfTheTestModelsLoad)
{
    for (const char* name : {"WithColor.raw", "WithTexture.raw"})
    {
        SCOPED_TRACE(name);
        const std::string path = std::string("/usr/share/assimp/models/RAW/") + name;
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        ASSERT_NE(nullptr, model) << printed;
        EXPECT_GT(model->meshes.count, 0u);
    }
}
