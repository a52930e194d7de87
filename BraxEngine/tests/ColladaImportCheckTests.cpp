#include "ColladaTestEdits.h"

#include <BraxEngine/Model.h>

#include <memory>
#include <string>

using namespace BraxEngine;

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
        // COLLADA's bind shape: the importer reads 0 at the sign and stays
        // there, so this and every later index of the list would read 0.
        {{"a joint index of -1", {{lastWeight, "-1 71</v>"}}},
         "Controller 'Column-skin' has a negative skin index, which the importer does not read."},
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
        // The importer's XML parser stops at the first NUL.
        {"NUL bytes after the document", {{"</COLLADA>", "</COLLADA>\n" + std::string(64, '\0')}}},
        {"nodes that share their instances",
         {{scenes, "<library_nodes><node id=\"Bolt\"><node id=\"Head\"/></node>"
                   "<node id=\"Plate\"><instance_node url=\"#Bolt\"/><instance_node url=\"#Bolt\"/></node></library_nodes>" +
                       std::string(scenes)},
          {markerGeometry, std::string(markerGeometry) + "<instance_node url=\"#Plate\"/><instance_node url=\"#Plate\"/>"
                                                         "<instance_node url=\"#Bolt\"/>"}}},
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
