#include "ModelTestSupport.h"
#include "TestPNG.h"

#include <BraxEngine/Model.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    std::string Repeat(const std::string& part, int times)
    {
        std::string text;
        for (int count = 0; count < times; ++count)
            text += part;
        return text;
    }

    // A chain of library nodes, each instancing the next.
    std::string InstanceChain(int length)
    {
        std::string nodes = "<library_nodes>";
        for (int index = 0; index < length; ++index)
        {
            nodes += "<node id=\"Link" + std::to_string(index) + "\">";
            if (index + 1 < length)
                nodes += "<instance_node url=\"#Link" + std::to_string(index + 1) + "\"/>";
            nodes += "</node>";
        }
        return nodes + "</library_nodes>";
    }

    struct Change
    {
        const char* line;
        std::string replacement;
    };

    // One edit of the project's skinned test model: the first occurrence of
    // each line replaced.
    struct Edit
    {
        const char* name;
        std::vector<Change> changes;
    };

    // Writes the edited model and loads it, with what was printed meanwhile.
    std::unique_ptr<Model> LoadEdited(const Edit& edit, std::string& path, std::string& printed)
    {
        std::ifstream in(TestModelPath("skinned-two-takes.dae"), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const Change& change : edit.changes)
        {
            const std::size_t at = text.find(change.line);
            EXPECT_NE(std::string::npos, at) << change.line;
            if (at != std::string::npos)
                text.replace(at, std::strlen(change.line), change.replacement);
        }
        path = TestFilePath("edited.dae");
        std::ofstream(path, std::ios::binary) << text;
        testing::internal::CaptureStdout();
        std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(path.c_str()));
        printed = testing::internal::GetCapturedStdout();
        std::remove(path.c_str());
        return model;
    }

    const char markerGeometry[] = "<instance_geometry url=\"#Marker-mesh\"/>";
    const char selfInstance[] = "<instance_node url=\"#Marker\"/>";
    const char scenes[] = "<library_visual_scenes>";
    const char chainStart[] = "<instance_node url=\"#Link0\"/>";
    const char markerNode[] = "<node id=\"Marker\"";
    const char lastWeight[] = "1 71</v>";
}

// Each of these takes the importer down (a stack overflow, an endless
// recursion or loop, a failed assertion) unless it is refused first.
TEST_F(ModelLibraryTest, ColladaFilesThatWouldBreakTheImporterAreRefused)
{
    struct Refusal
    {
        Edit edit;
        const char* reason;
    };
    const Refusal refusals[] = {
        {{"8,000 nested nodes", {{markerGeometry, Repeat("<node>", 8000) + Repeat("</node>", 8000)}}},
         "Elements are nested deeper than 1024 levels."},
        {{"a node that instances itself", {{markerGeometry, std::string(markerGeometry) + selfInstance}}},
         "Node instances form a cycle through 'Marker'."},
        {{"two nodes that instance each other",
          {{markerNode, "<node id=\"A\"><instance_node url=\"#B\"/></node><node id=\"B\"><instance_node url=\"#A\"/></node>" +
                            std::string(markerNode)}}},
         "Node instances form a cycle through 'A'."},
        {{"a weight index past its source", {{lastWeight, "1 72</v>"}}},
         "Skin index 72 of controller 'Column-skin' is past the end of its source 'Column-skin-weights'."},
        {{"a joint index past its source", {{lastWeight, "2 71</v>"}}},
         "Skin index 2 of controller 'Column-skin' is past the end of its source 'Column-skin-joints'."},
        {{"a skin whose source is its own controller", {{"<skin source=\"#Column-mesh\">", "<skin source=\"#Column-skin\">"}}},
         "Controller sources form a cycle through 'Column-skin'."},
        // The check reads a DOCTYPE with the importer's own parser, so the
        // nodes behind one are seen where the importer sees them.
        {{"8,000 nested nodes behind a DOCTYPE",
          {{"<COLLADA", "<!DOCTYPE x [ \"[\" ]><COLLADA"},
           {"</COLLADA>", "</COLLADA> ]>"},
           {markerGeometry, Repeat("<node>", 8000) + Repeat("</node>", 8000)}}},
         "Elements are nested deeper than 1024 levels."},
        {{"a chain of 8,000 node instances", {{scenes, InstanceChain(8000) + scenes}, {markerGeometry, chainStart}}},
         "Node instances nest deeper than 1024 levels."},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.edit.name);
        std::string path, printed;
        std::unique_ptr<Model> model = LoadEdited(refusal.edit, path, printed);
        EXPECT_EQ(nullptr, model);
        EXPECT_NE(std::string::npos, printed.find("Error importing " + path + ": " + refusal.reason)) << printed;
        EXPECT_EQ(0u, ModelLibrary::definitions.count);
    }
}

// What the importer reads safely stays importable: nesting up to the limit,
// and an instance of a library node named like the node that instances it,
// which the importer finds in the library first.
TEST_F(ModelLibraryTest, ColladaFilesTheImporterReadsSafelyStillLoad)
{
    const Edit edits[] = {
        {"the model as it is", {}},
        {"elements nested 1,024 deep", {{markerGeometry, Repeat("<node>", 1020) + std::string(markerGeometry) + Repeat("</node>", 1020)}}},
        {"a library node named like its instancer",
         {{markerGeometry, std::string(markerGeometry) + selfInstance},
          {scenes, "<library_nodes><node id=\"Marker\"/></library_nodes>" + std::string(scenes)}}},
        {"a chain of 8,000 node instances that no scene reaches", {{scenes, InstanceChain(8000) + scenes}}},
    };
    for (const Edit& edit : edits)
    {
        SCOPED_TRACE(edit.name);
        std::string path, printed;
        std::unique_ptr<Model> model = LoadEdited(edit, path, printed);
        ASSERT_NE(nullptr, model) << printed;
        EXPECT_EQ(2u, model->meshes.count);
        EXPECT_EQ(std::string::npos, printed.find("Error importing")) << printed;
        model.reset();
        ModelLibrary::Shutdown();
    }
}
