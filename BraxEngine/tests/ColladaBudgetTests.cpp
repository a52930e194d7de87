#include "ColladaShapes.h"
#include "ColladaTestEdits.h"
#include "TestZip.h"

#include <BraxEngine/Model.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;
using namespace ColladaShapes;

namespace
{
    const char refusal[] = "Importing the file would take about";
    const char archivedImage[] = "zeros.png";

    // A shape's file: a document, or an archive whose images name one entry
    // of zeros beside it.
    struct Shape
    {
        const char* name;
        std::string document;
        std::size_t zeroMegabytes = 0;
    };

    Shape Archive(const char* name, int images, std::size_t megabytes)
    {
        return {name, ImagesOfOneEntry(images, archivedImage), megabytes};
    }

    // Writes the shape under a name of its own, since the library keeps a
    // model it loaded by its path.
    std::string WriteShape(const Shape& shape, int index)
    {
        const bool archived = shape.zeroMegabytes > 0;
        const std::string name = "budget" + std::to_string(index) + (archived ? ".zae" : ".dae");
        const std::string path = TestFilePath(name.c_str());
        if (archived)
        {
            TestZipEntry zeros{archivedImage, ""};
            zeros.zeros = shape.zeroMegabytes << 20;
            EXPECT_TRUE(WriteTestZip(path, {{"model.dae", shape.document}, zeros}));
        }
        else
            std::ofstream(path, std::ios::binary) << shape.document;
        return path;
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
}

// Each file is small beside its import, and valid enough that the importer
// would take it and spend gigabytes or minutes on it. The check prices the
// import over the whole file and refuses it first; each is loaded in a
// process of its own, where an import let through cannot take the run down.
TEST_F(ModelLibraryTest, CostlyColladaFilesAreRefusedBeforeTheImport)
{
    const Shape shapes[] = {
        {"40 skins counting 8388608 vertices without weights", SkinsOfWeightCounts(40, 8388608)},
        {"40 skins of 2000000 joint names after a form feed", SkinsOfFormFeedNames(40, 2000000)},
        {"40 skins giving one vertex 4194304 weights", SkinsOfOneVertexCount(40, 4194304, false)},
        {"a geometry of 5000 triangles bound 1000 times", GeometryBoundManyTimes(1000, 5000)},
        {"2000 TEXCOORD inputs sharing an offset on 20000 triangles", TexCoordInputsSharingAnOffset(2000, 20000)},
        Archive("8 images naming one entry of 64 MB", 8, 64),
        {"a channel of 80000 keys", OneChannelOfManyKeys(80000)},
        {"400 channels sharing a source of 10000 keys", ChannelsSharingASource(400, 10000)},
        {"20000 flat nodes and 4 animations", FlatNodesAndAnimations(20000, 4)},
        {"the skinned model with 30 skins counting 8388608 vertices", SkinnedModelWithWeightCounts(30, 8388608)},
    };
    int index = 0;
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        const std::string path = WriteShape(shape, index++);
        ExpectRefusedInAChild(path, refusal);
        std::remove(path.c_str());
    }
}

// The same shapes at sizes that real models reach load as before.
TEST_F(ModelLibraryTest, CostlyShapesWithinTheBudgetStillLoad)
{
    const Shape shapes[] = {
        {"40 skins counting 65536 vertices without weights", SkinsOfWeightCounts(40, 65536)},
        {"40 skins of 1000 joint names after a form feed", SkinsOfFormFeedNames(40, 1000)},
        {"40 skins giving one vertex 1000 weights", SkinsOfOneVertexCount(40, 1000, true)},
        {"a geometry of 5000 triangles bound 20 times", GeometryBoundManyTimes(20, 5000)},
        {"20 TEXCOORD inputs sharing an offset on 2000 triangles", TexCoordInputsSharingAnOffset(20, 2000)},
        Archive("2 images naming one entry of 1 MB", 2, 1),
        {"a channel of 5000 keys", OneChannelOfManyKeys(5000)},
        {"20 channels sharing a source of 1000 keys", ChannelsSharingASource(20, 1000)},
        {"500 flat nodes and 4 animations", FlatNodesAndAnimations(500, 4)},
    };
    int index = 0;
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        const std::string path = WriteShape(shape, index++);
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        EXPECT_NE(nullptr, model) << printed;
        EXPECT_EQ(std::string::npos, printed.find("Importing the file would take")) << printed;
        model.reset();
        ModelLibrary::Shutdown();
        std::remove(path.c_str());
    }
}

// Files on which the importer throws cleanly are left to it: its own
// message says what is wrong better than a refusal of the check would.
TEST_F(ModelLibraryTest, FilesTheImporterRejectsGiveTheImportersOwnMessage)
{
    struct Rejection
    {
        Edit edit;
        const char* message;
    };
    const Rejection rejections[] = {
        {{"a <p> one index short", {{"22 23 20</p>", "22 23</p>"}}}, "Expected different index count in <p> element."},
        {{"an input whose source names no <source>",
          {{"<input semantic=\"NORMAL\" source=\"#Marker-mesh-normals\"", "<input semantic=\"NORMAL\" source=\"#Nowhere\""}}},
         "Unable to resolve library reference"},
        {{"an index equal to its accessor's count", {{"<p>0 1 2 2 3 0", "<p>48 1 2 2 3 0"}}}, "Invalid data index"},
    };
    for (const Rejection& rejection : rejections)
    {
        SCOPED_TRACE(rejection.edit.name);
        std::string path, printed;
        std::unique_ptr<Model> model = LoadEdited(rejection.edit, path, printed);
        EXPECT_EQ(nullptr, model) << printed;
        // The message on the line of the error, after the path.
        const std::string error = "Error importing " + path + ": ";
        const std::size_t line = printed.find(error);
        EXPECT_TRUE(line != std::string::npos &&
                    printed.substr(line, printed.find('\n', line) - line).find(rejection.message) != std::string::npos)
            << printed;
    }
}

// A file refused for its cost is refused before anything is imported, in
// this process too, and nothing is kept of it: a second load refuses again.
TEST_F(ModelLibraryTest, AFileRefusedForItsCostIsNotCached)
{
    const std::string path = WriteShape({"40 skins counting 8388608 vertices", SkinsOfWeightCounts(40, 8388608)}, 0);
    for (int load = 0; load < 2; ++load)
    {
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        EXPECT_EQ(nullptr, model);
        EXPECT_NE(std::string::npos, printed.find("Error importing " + path + ": " + refusal)) << printed;
    }
    std::remove(path.c_str());
}
