#include "ColladaShapes.h"
#include "ColladaTestEdits.h"
#include "GltfWriter.h"
#include "ImportReasons.h"

#include <BraxEngine/Model.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

// Files whose import quotes their own text at length, through the real
// helper: the log takes a bounded part of it, the same at every request.

namespace
{
    const std::string hugeText(3000000, 'u');

    // A glTF file whose one buffer names a file of three million characters,
    // which the importer's error quotes.
    std::string GltfOfAHugeBufferURI()
    {
        return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
               "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],\"accessors\":[{\"bufferView\":0,"
               "\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"}],\"bufferViews\":[{\"buffer\":0,"
               "\"byteLength\":36}],\"buffers\":[{\"byteLength\":36,\"uri\":\"" +
               hugeText + "\"}]}\n";
    }

    // A COLLADA document that shows a scene of three million characters' name.
    std::string ColladaOfAHugeSceneURL()
    {
        std::string text = ColladaShapes::Head() + ColladaShapes::TriangleGeometry() +
                           ColladaShapes::Tail("<node id=\"n\"><instance_geometry url=\"#geom\"/></node>\n");
        const std::string url = "url=\"#Scene\"";
        text.replace(text.find(url), url.size(), "url=\"#" + hugeText + "\"");
        return text;
    }

    // Two nodes of one name of 1,000 bytes, the second the parent of an
    // animated node: the build names the second's bone in a message that
    // quotes the name twice.
    std::string GltfOfLongNamesakes()
    {
        const std::string name(1000, 'n');
        GltfWriter file;
        file.nodes = {{"Root", {1, 2}, {}, {}, {}}, {name, {}, {}, {}, {}}, {name, {3}, {}, {}, {}}, {"C", {}, {}, {}, {}}};
        file.roots = {0};
        file.channels = {{3, "translation", {0, 1}, {0, 0, 0, 1, 0, 0}}};
        return file.Text();
    }
}

TEST_F(ModelLibraryTest, AnImportThatQuotesTheFileAtLengthLogsABoundedPartOfIt)
{
    struct Case
    {
        const char* name;
        std::string document;
        const char* extension;
        bool loads;
    };
    const Case cases[] = {
        {"a glTF buffer's URI of three million characters", GltfOfAHugeBufferURI(), ".gltf", false},
        {"a COLLADA scene's URL of three million characters", ColladaOfAHugeSceneURL(), ".dae", false},
        {"two glTF nodes of one name of 1,000 bytes", GltfOfLongNamesakes(), ".gltf", true},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = TestFilePath(("long-message" + std::to_string(index++) + c.extension).c_str());
        std::ofstream(path, std::ios::binary) << c.document;
        std::string first, second;
        std::unique_ptr<Model> model = LoadPrinting(path, first);
        EXPECT_EQ(c.loads, model != nullptr) << first.substr(0, 2000);
        EXPECT_NE(std::string::npos, first.find(" more bytes]\n")) << first.substr(0, 2000);
        ExpectBoundedLog(first, path);
        // Again, a refusal is the one remembered; a definition is kept, and
        // tells nothing more.
        model = LoadPrinting(path, second);
        EXPECT_TRUE((c.loads ? "" : first) == second) << second.substr(0, 2000);
        model.reset();
        ModelLibrary::Shutdown();
        std::remove(path.c_str());
    }
}
