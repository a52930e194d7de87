#include "ColladaShapes.h"
#include "ColladaTestEdits.h"
#include "ImportReasons.h"
#include "ModelTestSupport.h"
#include "SceneShapes.h"
#include "TestPNG.h"

#include "models/ModelCost.h"

#include <BraxEngine/Mesh.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/VertexArray.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace BraxEngine;

// A file names its meshes, and the importer shares each among the nodes that
// name it; the engine builds a copy for each (node, mesh) pair. What a scene
// would cost the engine is counted before it is built, and a scene that would
// cost more than its file's bounds is refused. Each shape is tried at a size
// that a real model reaches and at one far past its bound; the counts do not
// depend on the machine, so neither does the outcome.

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

    struct CostCase
    {
        const char* name;
        const char* extension;
        std::function<std::string()> file;
        // Refused for its count when no meshes are expected.
        uint32_t meshes;
        // Loaded: a message the load printed, or none when it prints nothing;
        // refused: a part of the reason.
        const char* message;
    };

    void ExpectCase(const CostCase& c)
    {
        SCOPED_TRACE(c.name);
        const std::string path = TestFilePath((std::string("cost") + c.extension).c_str());
        const std::string bytes = c.file();
        std::ofstream(path, std::ios::binary) << bytes;
        struct stat status;
        ASSERT_EQ(0, stat(path.c_str(), &status));
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        const std::string reason = ImportErrorReason(printed, path);
        const ModelCost::Count count = ModelCost::LastCount();
        const uint64_t size = static_cast<uint64_t>(status.st_size);
        const bool withinBounds =
            ModelCost::ProcessorMicroseconds(count) <= ImportBounds::ProcessorMicroseconds(size) &&
            ModelCost::MemoryBytes(count) <= ImportBounds::MemoryBytes(size);
        if (c.meshes > 0)
        {
            ASSERT_NE(nullptr, model) << reason;
            EXPECT_EQ(c.meshes, model->meshes.count);
            EXPECT_TRUE(withinBounds);
            // All that was built was counted: a count that missed some of it
            // would let a scene past its bounds. Where nothing was skipped,
            // exactly that was counted.
            uint64_t vertices = 0;
            for (uint32_t index = 0; index < model->meshes.count; ++index)
                vertices += model->meshes[index]->geometry->vertexCount;
            EXPECT_GE(count.meshes, model->meshes.count);
            EXPECT_GE(count.vertices, vertices);
            if (c.message == nullptr)
            {
                EXPECT_EQ(model->meshes.count, count.meshes);
                EXPECT_EQ(vertices, count.vertices);
            }
            if (c.message != nullptr)
            {
                EXPECT_NE(std::string::npos, printed.find(c.message)) << printed;
            }
            else
            {
                EXPECT_EQ("", printed);
            }
        }
        else
        {
            EXPECT_EQ(nullptr, model);
            EXPECT_FALSE(withinBounds);
            EXPECT_EQ(0, reason.rfind("The model would cost the engine ", 0)) << reason;
            EXPECT_NE(std::string::npos, reason.find(c.message)) << reason;
            EXPECT_NE(std::string::npos, reason.find(FileOfSize(size, size) + ": ")) << reason;
            EXPECT_EQ(0u, ModelLibrary::definitions.count);
        }
        model.reset();
        ModelLibrary::Shutdown();
        std::remove(path.c_str());
    }
}

TEST_F(ModelLibraryTest, AScenePastItsCountedCostIsRefusedBeforeItIsBuilt)
{
    using namespace SceneShapes;
    const CostCase cases[] = {
        {"a 6,000-vertex mesh named twice", ".assbin",
         [] { return Deflated(Scene({Strip(6000)}, Naming("root", 2))); }, 2, nullptr},
        {"a 6,000-vertex mesh named 4,000 times", ".assbin",
         [] { return Deflated(Scene({Strip(6000)}, Naming("root", 4000))); }, 0,
         "4000 meshes from 4000 (node, mesh) pairs, with 24000000 vertices"},
        {"a skinned 150-vertex mesh named 4 times", ".assbin",
         [] { return Deflated(SkinnedStripNamed(150, 4)); }, 4, nullptr},
        {"a skinned 150-vertex mesh named 65,536 times", ".assbin",
         [] { return Deflated(SkinnedStripNamed(150, 65536)); }, 0, "9830400 bone weights, 65536 of them skinned"},
        {"a 6,000-vertex geometry through 1 level of 8 library nodes", ".dae",
         [] { return NestedLibraryNodes(6000, 1, 8); }, 8, nullptr},
        {"a 6,000-vertex geometry through 4 levels of 8 library nodes", ".dae",
         [] { return NestedLibraryNodes(6000, 4, 8); }, 0, "4096 meshes from 4096 (node, mesh) pairs"},
        {"an empty mesh named 200 times", ".assbin",
         [] { return Deflated(Scene({Strip(0)}, Naming("root", 200))); }, 200, nullptr},
        // Kept to what the importer reads back well within its own bound.
        {"an empty mesh named 1,000,000 times", ".assbin",
         [] { return Deflated(Scene({Strip(0)}, Naming("root", 1000000))); }, 0,
         "1000000 meshes from 1000000 (node, mesh) pairs, with 0 vertices"},
        {"a node placed at NaN", ".assbin", [] { return Deflated(PlacedAt(std::nanf(""))); }, 1,
         "ModelLibrary::ProcessNode() - Node placed has a transform that is not finite, skipped with its meshes and "
         "the nodes below it."},
        {"a node placed at infinity", ".assbin", [] { return Deflated(PlacedAt(INFINITY)); }, 1,
         "ModelLibrary::ProcessNode() - Node placed has a transform that is not finite"},
    };
    for (const CostCase& c : cases)
        ExpectCase(c);
}
