/*
 * Loads markup documents through the Lua-enabled server of the ScriptTest fixture. Results are
 * checked from C++ (elements, style classes, error messages) and from Lua, through Eval on globals
 * that the test documents set. Covered are the load-once bookkeeping for files, include cycles,
 * the order in which styles, elements, script files and inline scripts take effect, and how
 * malformed markup and runtime Lua failures are reported.
 */
#include "ScriptTestFixture.h"

#include <BraxGUI/MarkupLoader.h>
#include <BraxGUI/StyleClass.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace BraxGUI;

namespace
{
    // BRAX_TEST_DATA_DIR must expand to a string literal so it can be joined to "/markup/" at
    // compile time.
    const std::string dataDirectory = BRAX_TEST_DATA_DIR "/markup/";

    // Searching backwards from position 0 can match only at the very start.
    bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
}

using MarkupDocumentTest = ScriptTest;

TEST_F(MarkupDocumentTest, AFileLoadsOnce)
{
    std::string path = dataDirectory + "counter.xml";
    EXPECT_FALSE(server.IsFileLoaded(path.c_str()));
    EXPECT_TRUE(server.LoadFromFile(path.c_str()));
    // The same file reached through ".." still counts as loaded, so loaded-ness is not judged on
    // the raw path text.
    EXPECT_TRUE(server.IsFileLoaded((dataDirectory + "../markup/counter.xml").c_str()));
    // A repeated load reports success without running the document again, which is why CounterRuns
    // stays at 1.
    EXPECT_TRUE(server.LoadFromFile(path.c_str()));
    EXPECT_EQ(Eval("CounterRuns"), "1");
    EXPECT_EQ(Eval("Server._Elems.counted:GetText()"), "Counted once");
    EXPECT_TRUE(messages.errors.empty());

    EXPECT_FALSE(server.LoadFromFile("/nonexistent/document.xml"));
    EXPECT_FALSE(server.IsFileLoaded("/nonexistent/document.xml"));
    // The directory exists but cannot be read as a document, so it produces the second kind of
    // error rather than "Could not find file".
    EXPECT_FALSE(server.LoadFromFile(dataDirectory.c_str()));
    ASSERT_EQ(messages.errors.size(), 2u);
    EXPECT_EQ(messages.errors[0], "Could not find file: /nonexistent/document.xml");
    EXPECT_TRUE(StartsWith(messages.errors[1], "Server::LoadFromFile() - Could not read file: ")) << messages.errors[1];
}

TEST_F(MarkupDocumentTest, IncludeCyclesStop)
{
    EXPECT_TRUE(server.LoadFromFile((dataDirectory + "cycle-a.xml").c_str()));
    // Each document of the cycle loads exactly once, so the include back to cycle-a is skipped.
    EXPECT_EQ(Eval("LoadsOfA"), "1");
    EXPECT_EQ(Eval("LoadsOfB"), "1");
    // Included documents are complete before the including one makes its elements.
    EXPECT_EQ(Eval("Order"), "BA");
    EXPECT_NE(Get("cycleA"), nullptr);
    EXPECT_NE(Get("cycleB"), nullptr);
    EXPECT_TRUE(server.LoadFromFile((dataDirectory + "cycle-b.xml").c_str()));
    EXPECT_EQ(Eval("LoadsOfB"), "1");
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(MarkupDocumentTest, StylesThenElementsThenScriptFilesThenScripts)
{
    Run("Order = ''");
    EXPECT_TRUE(server.LoadFromFile((dataDirectory + "order.xml").c_str()));
    // The expected string records that script files run before inline scripts, each in document
    // order.
    EXPECT_EQ(Eval("Order"), "file1,file2,body1,body2,true,");
    StyleClass* styled = server.styleServer.FindStyleClass("#styled");
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(std::string(styled->GetAttribute("width").c_str()), "1px");
    EXPECT_EQ(std::string(styled->GetAttribute("height").c_str()), "2px");
    EXPECT_EQ(std::string(styled->GetAttribute("left").c_str()), "3px");
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(MarkupDocumentTest, MalformedMarkupLoadsNothingAndFreesTheLock)
{
    // The div is never closed, so the document is rejected before any element is made or any
    // script runs.
    EXPECT_FALSE(server.LoadFromXML("<div id='broken'><script>Ran = true</script>"));
    EXPECT_EQ(Get("broken"), nullptr);
    EXPECT_EQ(Eval("Ran"), "nil");
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_TRUE(StartsWith(messages.errors[0], "MarkupLoader::Load() - ")) << messages.errors[0];
    // A lock left taken would block this load for ever.
    EXPECT_TRUE(server.LoadFromXML("<div id='after'/>"));
    EXPECT_NE(Get("after"), nullptr);
    MarkupLoader loader(&server);
    EXPECT_TRUE(loader.Load("<div/>"));
}

TEST_F(MarkupDocumentTest, ARuntimeFailureStopsTheDocumentAtItsLine)
{
    // m2's parentid names no element, so the Lua that looks up its parent in Server._Elems fails
    // with "attempt to index". By then m2 has been created but not attached, and the Lua for m3
    // never runs.
    EXPECT_TRUE(server.LoadFromXML("<div id='m1'/><div id='m2' parentid='nowhere'/><div id='m3'/>"
                                   "<script>AfterFailure = true</script>"));
    EXPECT_NE(Get("m1"), nullptr);
    EXPECT_EQ(Get("m1")->parent, Get("_Root"));
    EXPECT_NE(Get("m2"), nullptr);
    EXPECT_EQ(Get("m2")->parent, nullptr);
    EXPECT_EQ(Get("m3"), nullptr);
    // The style rules were read before the Lua ran, and the document's scripts still run.
    EXPECT_NE(server.styleServer.FindStyleClass("#m3"), nullptr);
    EXPECT_EQ(Eval("AfterFailure"), "true");
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_NE(messages.errors[0].find("attempt to index"), std::string::npos) << messages.errors[0];
}

TEST_F(MarkupDocumentTest, TextsAndIdsAreTakenAsTheyAre)
{
    char* firstID = nullptr;
    // firstID receives a copy of the first element's id that the caller releases with free.
    EXPECT_TRUE(server.LoadFromXML("<p id=\"it's\" styleclass=\"a\\b\">Don't  say \"\\n\" ']]</p>"
                                   "<p>&lt;script&gt;</p>",
                                   &firstID, nullptr));
    ASSERT_NE(firstID, nullptr);
    EXPECT_STREQ(firstID, "it's");
    std::free(firstID);
    EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
    Element* element = Get("it's");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Eval("Server._Elems[\"it's\"]:GetText()"), "Don't say \"\\n\" ']]");
    EXPECT_EQ(Eval("_G[\"it's\"] == Server._Elems[\"it's\"]"), "true");
    EXPECT_NE(server.styleServer.FindStyleClass("a\\b"), nullptr);
    EXPECT_EQ(element->parent, Get("_Root"));

    // A generated first id comes back too.
    EXPECT_TRUE(server.LoadFromXML("<p/>", &firstID, nullptr));
    ASSERT_NE(firstID, nullptr);
    EXPECT_TRUE(StartsWith(firstID, "__E"));
    EXPECT_NE(Get(firstID), nullptr);
    // rawget bypasses any metatable on _G, showing that a generated id gets no global at all.
    EXPECT_EQ(Eval((std::string("rawget(_G, '") + firstID + "')").c_str()), "nil");
    std::free(firstID);
}

TEST_F(MarkupDocumentTest, TheRootHasNoParent)
{
    Element* root = Get("_Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(Eval("Server._Elems._Root.Parent"), "nil");
    EXPECT_EQ(Eval("_Root == Server._Elems._Root"), "true");
}
