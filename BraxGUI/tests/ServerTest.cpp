/*
 * Covers the server's own state outside input: the initial root and cursor, its own font cache,
 * mapping cursor names, viewport resizing and absolute re-layout, deferred freeing of deleted
 * elements and their text, duplicate ids, layer bookkeeping on z-index and positioning changes,
 * the text cursor's blink interval, the image cache and error reporting. Deletion is two-phase:
 * DeleteElement unlinks the element at once and marks it in the garbage collector, and later
 * buffer swaps free the element and then its text rendering data.
 */
#include "ServerTestFixture.h"
#include "TestFonts.h"

#include <BraxGUI/StyleClass.h>

#include <BraxCore/IO.h>
#include <BraxImage/Image.h>

#include <cstdio>
#include <string>

using BraxGUI::Element;
using BraxGUI::Server;

TEST_F(ServerTest, StartsWithTheRootAndTheArrowCursor)
{
    Element* root = this->server.GetElementByID("_Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(this->server.currentCursor, 1);
    EXPECT_EQ(this->server.GetElementByID("missing"), nullptr);
    EXPECT_EQ(this->server.fontServer, &SharedFonts());
    EXPECT_NE(this->server.defaultFont, nullptr);
}

TEST(ServerOwnFonts, AServerWithoutAFontServerMakesItsOwn)
{
    // Removes any existing cache first, so that finding the file afterwards shows this server
    // wrote it by the time it was destroyed.
    std::remove("fonts.cache");
    {
        Server server;
        EXPECT_NE(server.fontServer, nullptr);
        EXPECT_NE(server.GetElementByID("_Root"), nullptr);
    }
    std::FILE* cache = BraxCore::IO::Open(BraxCore::IO::OpenRead, "fonts.cache");
    EXPECT_NE(cache, nullptr);
    if (cache != nullptr)
        std::fclose(cache);
}

TEST(ServerCursor, NamesMapToCursorIdsIgnoringCase)
{
    const struct
    {
        const char* name;
        std::int32_t cursor;
    } cases[] = {{"arrow", 1}, {"beam", 2}, {"HAND", 3}, {"Cross", 4}, {"size-ns", 5}, {"size-we", 6},
                 {"size-nesw", 7}, {"SIZE-NWSE", 8}, {"pointer", 1}, {"", 1}, {nullptr, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ(Server::GetCursorFromName(c.name), c.cursor);
    }
}

TEST_F(ServerTest, TheViewportSizesTheRootAndRequeuesAnchoredAbsoluteElements)
{
    Load("<div id='anchored' style='positioning: absolute; right: 10px; width: 50px; height: 5px;' />"
         "<div id='percent' style='positioning: absolute; left: 50%; width: 50px; height: 5px;' />"
         "<div id='plain' style='positioning: absolute; left: 5px; width: 50px; height: 5px;' />");
    // 50% of the default 800-wide root gives 400.
    EXPECT_EQ(Get("percent")->x, 400);

    this->server.SetViewportSize(1000, 700);
    BraxGUI::StyleClass* rootClass = this->server.styleServer.FindStyleClass("#_Root");
    EXPECT_EQ(std::string(rootClass->GetAttribute("width").c_str()), "1000");
    EXPECT_EQ(std::string(rootClass->GetAttribute("height").c_str()), "700");
    EXPECT_TRUE(this->server.validationQueue.IsQueued(&Get("anchored")->updatePositionCommand));
    EXPECT_TRUE(this->server.validationQueue.IsQueued(&Get("percent")->updatePositionCommand));
    // The resize also marks the hover as out of date, so that it is worked out again.
    EXPECT_FALSE(this->server.hoverValid);

    this->server.Step(0.0);
    EXPECT_EQ(Get("_Root")->width, 1000);
    EXPECT_EQ(Get("percent")->x, 500);
    // With the root at 1000 wide and the box 50 wide, the expected x is 1000 - 50 + 10 = 960. The
    // percent element moves to 500 while the plain one keeps 5.
    EXPECT_EQ(Get("anchored")->x, 1000 - 50 + 10);
    EXPECT_EQ(Get("plain")->x, 5);
}

TEST_F(ServerTest, ADeletedElementIsFreedAtTheSecondSwapAndItsTextOneSwapLater)
{
    Load("<div id='gone' style='positioning: absolute; width: 50px; height: 20px;'>words</div>");
    Element* gone = Get("gone");
    ASSERT_NE(gone->textRenderingInfo, nullptr);
    // Empties the collector first, so that the deleted element is the only entry in its list.
    this->server.garbageCollector.Collect(true);

    this->server.DeleteElement(gone, true);
    EXPECT_EQ(this->server.GetElementByID("gone"), nullptr);
    ASSERT_NE(this->server.garbageCollector.elements.root, nullptr);
    EXPECT_EQ(this->server.garbageCollector.elements.root->value.object, gone);

    // Nothing draws it any more, although it is still allocated.
    std::vector<std::string> commands = Frame();
    EXPECT_EQ(commands.size(), 2u) << "only the root's scissor and on-draw";
    ASSERT_NE(this->server.garbageCollector.elements.root, nullptr) << "alive through the first swap";
    EXPECT_EQ(this->server.garbageCollector.renderingInfos.root, nullptr);

    this->server.SwapRCBuffers();
    EXPECT_EQ(this->server.garbageCollector.elements.root, nullptr) << "freed at the second swap";
    ASSERT_NE(this->server.garbageCollector.renderingInfos.root, nullptr) << "its text waits one swap more";
    EXPECT_EQ(this->server.garbageCollector.renderingInfos.root->value.counter, 0);

    this->server.SwapRCBuffers();
    EXPECT_EQ(this->server.garbageCollector.renderingInfos.root, nullptr);
}

TEST_F(ServerTest, DeletingOneOfTwoElementsOfTheSameIdKeepsTheOther)
{
    Element* first = this->server.CreateElement("twin");
    Element* second = this->server.CreateElement("twin");
    Get("_Root")->AttachChild(first);
    Get("_Root")->AttachChild(second);
    // When ids collide, the lookup returns the element created last.
    EXPECT_EQ(this->server.GetElementByID("twin"), second);

    this->server.DeleteElement(first, true);
    EXPECT_EQ(this->server.GetElementByID("twin"), second) << "the entry belongs to the second";
    this->server.DeleteElement(second, true);
    EXPECT_EQ(this->server.GetElementByID("twin"), nullptr);

    // Deleting an element twice before it is collected frees it once.
    this->server.DeleteElement(second, true);
    std::uint32_t marked = 0;
    for (auto* item = this->server.garbageCollector.elements.root; item != nullptr; item = item->next)
        ++marked;
    EXPECT_EQ(marked, 2u);
    this->server.DeleteElement(nullptr, true);
}

TEST_F(ServerTest, DeletingAParentDeletesItsSubtreeEverywhere)
{
    Load("<div id='parent' style='positioning: absolute; z-index: 2; width: 100px; height: 100px;'>"
         "<div id='child' style='positioning: relative; width: 10px; height: 10px;' /></div>");
    Element* child = Get("child");
    EXPECT_NE(this->server.FindElementLayer(*child), nullptr);
    // Queues a command of the child, so the test can check that deleting the parent takes it out
    // of the queue.
    this->server.validationQueue.Enqueue(&child->textCommand);

    this->server.DeleteElement(Get("parent"), true);
    EXPECT_EQ(this->server.GetElementByID("child"), nullptr);
    EXPECT_EQ(this->server.FindElementLayer(*child), nullptr);
    EXPECT_FALSE(this->server.validationQueue.IsQueued(&child->textCommand));
    for (auto* item = this->server.absoluteElements.root; item != nullptr; item = item->next)
        EXPECT_STRNE(item->value->id, "parent");
}

TEST_F(ServerTest, AZIndexChangeMovesTheElementToItsNewLayerOnly)
{
    Load("<div id='box' style='positioning: absolute; z-index: 1; width: 10px; height: 10px;' />");
    Element* box = Get("box");
    Server::LayerList* before = this->server.FindElementLayer(*box);
    ASSERT_NE(before, nullptr);

    Style("box", "z-index", "5");
    Server::LayerList* after = this->server.FindElementLayer(*box);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(before->root, nullptr);
    EXPECT_EQ(after->root->value, box);
    EXPECT_EQ(after->root->next, nullptr);

    // Made absolute twice, listed once.
    Style("box", "positioning", "relative");
    Style("box", "positioning", "absolute");
    Style("box", "positioning", "absolute");
    std::uint32_t listed = 0;
    for (auto* item = this->server.absoluteElements.root; item != nullptr; item = item->next)
        listed += item->value == box;
    EXPECT_EQ(listed, 1u);
    Style("box", "positioning", "auto");
    EXPECT_EQ(this->server.FindElementLayer(*box), nullptr);
}

TEST_F(ServerTest, TheTextCursorBlinksOnlyAfterTheIntervalIsExceeded)
{
    Load("<div id='field' style='positioning: absolute; width: 50px; height: 20px;' />");
    this->server.FocusElement(Get("field"));
    ASSERT_EQ(this->server.textCursor.owner, Get("field"));
    this->server.Step(0.25);
    this->server.Step(0.25);
    // Reaching the 0.5-second interval exactly keeps the cursor visible; only passing it toggles
    // the cursor and resets the timer.
    EXPECT_TRUE(this->server.textCursor.visible) << "exactly 0.5 seconds";
    this->server.Step(0.01);
    EXPECT_FALSE(this->server.textCursor.visible);
    EXPECT_EQ(this->server.textCursor.blinkTime, 0.0);
}

TEST_F(ServerTest, AnImageIsLoadedOnceAndAMissingOneIsCachedEmpty)
{
    std::string path = std::string(BRAX_SOURCE_ROOT) + "/BraxGUI/tests/data/missing.png";
    // A file that does not exist still yields a non-null image, 0 pixels wide, which is cached
    // under its path.
    BraxImage::Image* image = this->server.AcquireImage(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 0u);
    EXPECT_EQ(this->server.AcquireImage(path.c_str()), image);
    EXPECT_EQ(this->server.imageCache.count, 1u);
}

TEST_F(ServerTest, TheStyleAndScriptingServersReportThroughTheApplicationsHandler)
{
    // The rule is missing the colon after width, which gives one error through the application's
    // handler.
    this->server.styleServer.Load(nullptr, "a { width 1px; }");
    ASSERT_EQ(this->messages.errors.size(), 1u);
    this->server.scriptServer.ExecuteChunk("error('scripted failure')");
    ASSERT_EQ(this->messages.errors.size(), 2u);
    EXPECT_NE(this->messages.errors[1].find("scripted failure"), std::string::npos);
    this->server.scriptServer.ExecuteChunk("System.Log('hello')");
    EXPECT_EQ(this->messages.logs, (std::vector<std::string>{"hello"}));
}

TEST(ServerDestruction, ElementsThatLostTheirIdToAnotherAreFreedWithTheServer)
{
    // Leak checking fails the run when an element outlives its server.
    Server server(&DejaVuTestFonts());
    ASSERT_TRUE(server.scriptServer.ExecuteChunk("Server.Element:Create('twin'); Server.Element:Create('twin');"));
    Element* lonely = server.CreateElement("lonely");
    server.CreateElement("lonely");
    // The second "lonely" takes the id, so the first can no longer be reached through the lookup
    // but must still be freed when the server is destroyed.
    EXPECT_NE(server.GetElementByID("lonely"), lonely);
}
