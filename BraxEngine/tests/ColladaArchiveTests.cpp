#include "ColladaTestEdits.h"
#include "TestZip.h"

#include <BraxEngine/Model.h>

#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    const Edit selfInstancing{"a node that instances itself", {{markerGeometry, std::string(markerGeometry) + selfInstance}}};
}

// The importer reads a .zae as a zip archive: the document that the manifest's
// dae_root names (the element anywhere, the path perhaps after "./"), or
// without a manifest the ".dae" of any case whose path sorts first byte by
// byte. The check reads that same document: where it took another, a broken
// entry beside the valid one would be refused.
TEST_F(ModelLibraryTest, ColladaArchivesLoadTheDocumentTheImporterReads)
{
    const std::string model = EditedModel({"", {}});
    const std::string broken = EditedModel(selfInstancing);
    struct Case
    {
        const char* name;
        std::vector<TestZipEntry> entries;
    };
    const Case cases[] = {
        {"a deflated document", {{"model.dae", model, true}}},
        {"a stored document, whose <COLLADA lies in the archive's first bytes", {{"model.dae", model, false}}},
        {"an upper-case extension", {{"MODEL.DAE", model}}},
        {"a manifest's dae_root within other elements, after \"./\"",
         {{"a.dae", broken},
          {"manifest.xml", "<?xml version=\"1.0\"?><manifest><title>Column</title><dae_root>./models/column.dae</dae_root></manifest>"},
          {"models/column.dae", model, false}}},
        {"upper case before lower case", {{"a.dae", broken}, {"B.dae", model}}},
        {"a folder's path before a later name", {{"z.dae", broken}, {"dir/model.dae", model}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = TestFilePath("model.zae");
        ASSERT_TRUE(WriteTestZip(path, c.entries));
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        ASSERT_NE(nullptr, model) << printed;
        EXPECT_EQ(2u, model->meshes.count);
        EXPECT_EQ(std::string::npos, printed.find("Error importing")) << printed;
        model.reset();
        ModelLibrary::Shutdown();
        std::remove(path.c_str());
    }
}

// Archives whose document, or whose reading, would crash, abort or hang the
// importer, each loaded in a process of its own.
TEST_F(ModelLibraryTest, CraftedColladaArchivesAreRefusedBeforeTheyReachTheImporter)
{
    const std::string model = EditedModel({"", {}});
    const std::string broken = EditedModel(selfInstancing);
    const std::string nested = EditedModel({"", {{markerGeometry, Repeat("<node>", 8000) + Repeat("</node>", 8000)}}});
    const std::string looping = EditedModel({"", {{"<skin source=\"#Column-mesh\">", "<skin source=\"#Column-skin\">"}}});
    const std::string overrun = EditedModel(
        {"", {{"count=\"48\" stride=\"3\">", "count=\"48\" stride=\"3\" offset=\"4000000000\">"}}});
    const char* const cycle = "Node instances form a cycle through 'Marker'.";
    struct Case
    {
        const char* name;
        std::vector<TestZipEntry> entries;
        const char* reason;
    };
    const Case cases[] = {
        {"a deflated node that instances itself", {{"model.dae", broken, true}}, cycle},
        {"a stored node that instances itself", {{"model.dae", broken, false}}, cycle},
        {"8,000 nested nodes", {{"model.dae", nested}}, "Elements are nested deeper than 1024 levels."},
        {"a skin that names its own controller", {{"model.dae", looping}}, "Controller sources form a cycle through 'Column-skin'."},
        {"a position offset past its array", {{"model.dae", overrun, false}},
         "Geometry 'Column-mesh': the source 'Column-mesh-positions' reads past the end of its array 'Column-mesh-positions-array'."},
        {"the document that sorts first is the broken one", {{"a.dae", model}, {"B.dae", broken}}, cycle},
        {"the manifest names the broken one", {{"manifest.xml", "<dae_root>b.dae</dae_root>"}, {"a.dae", model}, {"b.dae", broken}}, cycle},
        {"a manifest without dae_root", {{"manifest.xml", "<manifest><root>model.dae</root></manifest>"}, {"model.dae", model}},
         "The archive's manifest names no dae_root."},
        {"an empty dae_root", {{"manifest.xml", "<dae_root></dae_root>"}, {"model.dae", model}},
         "The archive's manifest has an empty dae_root."},
        {"a document that fails its CRC", {{"model.dae", model, false, true}}, "The archive's entry 'model.dae' fails its CRC check."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = TestFilePath("crafted.zae");
        ASSERT_TRUE(WriteTestZip(path, c.entries));
        ExpectRefusedInAChild(path, c.reason);
        std::remove(path.c_str());
    }

    // A plain document named .zae is read plain, whatever lies in its first bytes.
    const std::string plain = TestFilePath("plain.zae");
    std::ofstream(plain, std::ios::binary) << "<?xml version=\"1.0\"?>\n<!--" + std::string(300, '-') + "-->\n" + broken;
    ExpectRefusedInAChild(plain, cycle);
    std::remove(plain.c_str());
}
