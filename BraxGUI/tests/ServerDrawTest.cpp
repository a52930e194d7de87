/*
 * Tests the render commands the GUI server records each frame, read as RecordingExecutor lines. It
 * checks which commands an element produces and their rectangles, colours and UVs for borders,
 * shadows, background images and text. It also checks that extreme styles draw without overflow,
 * and how command pools are reused across the two alternating command lists. Every frame starts
 * with the root's scissor and on-draw, which WithoutRoot checks and removes.
 */
#include "ServerTestFixture.h"

#include <BraxGUI/RCCache.h>

#include <BraxImage/Image.h>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

namespace
{
    const char* const rootCommands[] = {"scissor 0 0 800 600", "on-draw _Root"};

    // The commands after the root's own two.
    Lines WithoutRoot(Lines lines)
    {
        // With fewer than two lines the failure is reported and the lines come back unchanged.
        EXPECT_GE(lines.size(), 2u);
        if (lines.size() >= 2)
        {
            EXPECT_EQ(lines[0], rootCommands[0]);
            EXPECT_EQ(lines[1], rootCommands[1]);
            lines.erase(lines.begin(), lines.begin() + 2);
        }
        return lines;
    }
}

TEST_F(ServerTest, AnElementWithNothingToShowRecordsItsScissorAndOnDrawOnly)
{
    Load("<div id='box' style='positioning: absolute; left: 5px; top: 6px; width: 10px; height: 20px;' />");
    Watch("box");
    this->calls.logDraw = true;
    // The scissor is the box itself: 5+10 = 15 and 6+20 = 26. With no background or border,
    // nothing else is recorded.
    EXPECT_EQ(WithoutRoot(Frame()), (Lines{"scissor 5 6 15 26", "on-draw box"}));
    EXPECT_EQ(this->calls.lines, (Lines{"box Draw"}));
}

TEST_F(ServerTest, AnEmptyVisibleRectangleRecordsNothingForTheElementOrItsChildren)
{
    Load("<div id='flat' style='positioning: absolute; width: 0px; height: 20px; background-color: #fff;'>"
         "<div id='child' style='width: 10px; height: 10px; background-color: #fff;' /></div>");
    // A zero width records nothing for the element, and its child is skipped too.
    EXPECT_TRUE(WithoutRoot(Frame()).empty());
}

TEST_F(ServerTest, BordersCoverEachCornerOnceAndTheBackgroundFillsTheInnerBox)
{
    Load("<div id='box' style='positioning: absolute; width: 10px; height: 10px; background-color: #00f; "
         "border-left-width: 2px; border-left-color: #f00; border-top-width: 3px; border-top-color: #0f0; "
         "opacity: 0;' />");
    // The background fills the inner box 2,3..10,10 first. The left border then runs from 3 down
    // to 10, and the top border spans the full width, so the top-left corner is drawn once.
    // Opacity 0 still records the quads.
    EXPECT_EQ(WithoutRoot(Frame()),
              (Lines{"scissor 0 0 10 10", "on-draw box",
                     "quad 2 3 10 10 rgba 0 0 1 1 opacity 0 image no uv 0 1 1 0",
                     "quad 0 3 2 10 rgba 1 0 0 1 opacity 0 image no uv 0 1 1 0",
                     "quad 0 0 10 3 rgba 0 1 0 1 opacity 0 image no uv 0 1 1 0"}));

    Style("box", "border-right-width", "1px");
    Style("box", "border-bottom-width", "4px");
    Lines lines = WithoutRoot(Frame());
    ASSERT_EQ(lines.size(), 7u);
    // Right and bottom borders of 1 and 4 shrink the inner box to 2,3..9,6.
    EXPECT_EQ(lines[2].substr(0, 15), "quad 2 3 9 6 rg");
    EXPECT_EQ(lines[3].substr(0, 15), "quad 0 3 2 10 r");  // left, down to the bottom-left corner
    EXPECT_EQ(lines[4].substr(0, 15), "quad 2 6 10 10 ");  // bottom, with the bottom-right corner
    EXPECT_EQ(lines[5].substr(0, 15), "quad 9 0 10 6 r");  // right, with the top-right corner
    EXPECT_EQ(lines[6].substr(0, 15), "quad 0 0 9 3 rg");  // top, with the top-left corner
}

TEST_F(ServerTest, AShadowIsDrawnFirstUnderTheViewportScissor)
{
    Load("<div id='box' style='positioning: absolute; left: 10px; top: 10px; width: 50px; height: 30px; "
         "enable-shadow: true; shadow-offset-x: 2px;' />");
    // The shadow comes first, under the viewport scissor. Its inner rectangle is the box moved 2
    // to the right, 12..62. The outer one is 4 larger on each side, 8,6..66,44. The element's own
    // scissor follows.
    EXPECT_EQ(WithoutRoot(Frame()),
              (Lines{"scissor 0 0 800 600", "shadow inner 12 10 62 40 outer 8 6 66 44 rgba 0 0 0 1 opacity 0.5",
                     "scissor 10 10 60 40", "on-draw box"}));
}

// Style values far beyond any screen draw without overflowing a sum: every
// edge, border, shadow and text origin is held inside the 32-bit range.
TEST_F(ServerTest, ExtremeStyleValuesDrawWithinRange)
{
    // Nothing here is compared. Loading, focusing, drawing and deleting must simply finish for
    // each sheet.
    const char* const sheets[] = {
        // Unclosed last rule included, as a user might write it.
        "*{padding:-1000000000}g{margin:-1000000000pt}p{height:1000000000%",
        "g{border-width:2000000000px;border-color:#f00;padding:2000000000px;enable-shadow:true;"
        "shadow-offset-x:2000000000px;shadow-extrusion-x:-4e9px;shadow-blur-radius:-2e9px;background-color:#fff}",
        "g{positioning:absolute;left:-2000000000px;top:2000000000px;width:2000000000px;height:2000000000px;"
        "border-width:-2e9px;border-color:#f00;padding:-3e38px;background-color:#fff;background-image:tile.png;"
        "background-repeat-x:none;background-align-x:right;enable-shadow:true;shadow-offset-y:-2e9px;"
        "shadow-extrusion-y:3e38px;editable-text:true}",
    };
    // A 4 x 4 white RGBA image, 4 bytes per pixel.
    std::vector<unsigned char> pixels(4 * 4 * 4, 255);
    BraxImage::Image* tile = new BraxImage::Image();
    tile->SetData(4, 4, BraxImage::ImageFormat_RGBA8, pixels.data());
    this->server.imageCache.Add("tile.png", tile);
    for (const char* sheet : sheets)
    {
        SCOPED_TRACE(sheet);
        this->server.styleServer.Load(nullptr, sheet);
        this->messages.errors.clear();
        Load("<g id='outer' styleclass='g'>text<p id='inner' styleclass='p g'>more text</p></g>"
             "<p id='second' styleclass='g p'>and more</p>");
        // Focusing makes the text cursor be drawn too.
        this->server.FocusElement(Get("inner"));
        // Two frames record into both command lists.
        Frame();
        Frame();
        // Deleting both trees lets the next sheet start from an empty screen.
        this->server.DeleteElement(Get("outer"), true);
        this->server.DeleteElement(Get("second"), true);
    }
}

class ServerBackgroundTest : public ServerTest
{
protected:
    void SetUp() override
    {
        // A 32 x 16 image filed where the server looks for it.
        BraxImage::Image* tile = new BraxImage::Image();
        std::vector<unsigned char> pixels(32 * 16 * 4, 255);
        tile->SetData(32, 16, BraxImage::ImageFormat_RGBA8, pixels.data());
        this->server.imageCache.Add("tile.png", tile);
        Load("<div id='box' style='positioning: absolute; width: 100px; height: 50px;' />");
        Style("box", "background-image", "tile.png");
    }

    std::string ImageQuad()
    {
        Lines lines = WithoutRoot(Frame());
        // Only scissor, on-draw and the image quad are expected. Any other count gives the
        // fallback text.
        return lines.size() == 3 ? lines[2] : "no image quad";
    }
};

TEST_F(ServerBackgroundTest, TheImageIsPlacedByRepeatAndAlignOnEachAxis)
{
    // With repeat, the UV span is the box divided by the image size: 100/32 = 3.125 across and
    // 50/16 = 3.125 down. Left alignment starts u at 0, while right alignment ends it at 3 and so
    // starts at -0.125. Top alignment puts vTop at 3 and vBottom at -0.125. Without repeat the
    // quad is the image's own 32 x 16, placed by alignment: right and bottom give 100-32 = 68 and
    // 50-16 = 34.
    const struct
    {
        const char* repeatX;
        const char* alignX;
        const char* repeatY;
        const char* alignY;
        const char* quad;
    } cases[] = {
        {"stretch", "left", "stretch", "top", "quad 0 0 100 50 rgba 1 1 1 1 opacity 1 image yes uv 0 1 1 0"},
        {"repeat", "left", "repeat", "top", "quad 0 0 100 50 rgba 1 1 1 1 opacity 1 image yes uv 0 3.125 3 -0.125"},
        {"repeat", "right", "repeat", "bottom", "quad 0 0 100 50 rgba 1 1 1 1 opacity 1 image yes uv -0.125 3 3.125 0"},
        {"repeat", "center", "repeat", "center",
         "quad 0 0 100 50 rgba 1 1 1 1 opacity 1 image yes uv -1.04688 2.07812 2.09375 -1.03125"},
        {"none", "left", "none", "top", "quad 0 0 32 16 rgba 1 1 1 1 opacity 1 image yes uv 0 1 1 0"},
        {"none", "right", "none", "bottom", "quad 68 34 100 50 rgba 1 1 1 1 opacity 1 image yes uv 0 1 1 0"},
        {"none", "center", "none", "center", "quad 34 17 66 33 rgba 1 1 1 1 opacity 1 image yes uv 0 1 1 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.repeatX) + " " + c.alignX + " / " + c.repeatY + " " + c.alignY);
        Style("box", "background-repeat-x", c.repeatX);
        Style("box", "background-align-x", c.alignX);
        Style("box", "background-repeat-y", c.repeatY);
        Style("box", "background-align-y", c.alignY);
        EXPECT_EQ(ImageQuad(), c.quad);
    }
}

TEST_F(ServerBackgroundTest, RepeatingNeedsAnImageWithLevelsAndABoxThatIsNotInverted)
{
    Style("box", "background-repeat-x", "repeat");
    Style("box", "background-align-x", "right");
    Style("box", "background-image", "no such file.png");
    // An image that is not in the cache records no image quad when repeating.
    EXPECT_EQ(ImageQuad(), "no image quad");

    // Unrepeated, the image without levels is drawn with no size.
    Style("box", "background-repeat-x", "none");
    Style("box", "background-align-x", "left");
    EXPECT_EQ(ImageQuad(), "quad 0 25 0 25 rgba 1 1 1 1 opacity 1 image yes uv 0 1 1 0");

    // Borders wider than the box invert the inner box.
    Style("box", "background-image", "tile.png");
    Style("box", "background-repeat-y", "repeat");
    Style("box", "background-align-y", "top");
    // Top and bottom borders of 40 each exceed the height of 50, so the inner box is inverted and
    // no image quad is drawn.
    Style("box", "border-top-width", "40px");
    Style("box", "border-bottom-width", "40px");
    Lines lines = WithoutRoot(Frame());
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("image yes"), std::string::npos) << line;
}

TEST_F(ServerTest, TextIsDrawnInsideThePaddingAndTheCursorAfterItWithTheElementsScissor)
{
    Load("<div id='field' style='positioning: absolute; left: 10px; top: 20px; width: 100px; height: 30px; "
         "padding-left: 3px; border-left-width: 1.5px; padding-top: 2px; editable-text: true; "
         "text-color: #f00; text-cursor-color: #0f0;'>hi</div>");
    // The text starts at 10+1+3 = 14 and 20+2 = 22. Its scissor starts there too but reaches the
    // element's outer right and bottom edges, 110 and 50.
    Lines lines = WithoutRoot(Frame());
    // The 1-pixel left border is drawn whatever its colour.
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    // With no border colour set, the left border is recorded with all colour channels at 0.
    EXPECT_EQ(lines[2], "quad 10 20 11 50 rgba 0 0 0 0 opacity 1 image no uv 0 1 1 0");
    EXPECT_EQ(lines[3], "text 14 22 scissor 14 22 110 50 rgb 1 0 0 opacity 1");

    this->server.FocusElement(Get("field"));
    // Focus adds the element's scissor again followed by the cursor quad in the cursor colour.
    lines = WithoutRoot(Frame());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], lines[0]) << "the element's own scissor again";
    EXPECT_EQ(lines[5].substr(0, 5), "quad ");
    EXPECT_NE(lines[5].find("rgba 0 1 0"), std::string::npos);
}

TEST_F(ServerTest, EachCommandListDrawsItsOwnTextCursorQuad)
{
    Load("<div id='field' style='positioning: absolute; width: 100px; height: 30px; editable-text: true;'>hi</div>");
    this->server.FocusElement(Get("field"));
    Frame();
    // The list at the index other than rcBufferIndex holds the frame just recorded. Its seventh
    // command is the cursor quad: after the root's two and the field's scissor, on-draw, text and
    // second scissor.
    BraxGUI::RC* first = this->server.rcLists[1 - this->server.rcBufferIndex].buffer[6];
    Frame();
    BraxGUI::RC* second = this->server.rcLists[1 - this->server.rcBufferIndex].buffer[6];
    // Consecutive frames record into different lists, so their cursor quads are different objects.
    EXPECT_NE(first, second);

    // Recording the next frame leaves the quad of the list being executed alone.
    auto* executing = static_cast<BraxGUI::RCDrawQuad*>(second);
    std::int32_t left = executing->left;
    // Moving the cursor and stepping records into the other list, so the quad from the list being
    // executed keeps its old left.
    this->server.textCursor.x += 7;
    this->server.Step(0.0);
    EXPECT_EQ(executing->left, left);
}

TEST_F(ServerTest, QuadPoolsGrowPastABlockAndKeepTheirBlocks)
{
    std::string markup;
    // 130 quads need more than one pool block.
    for (int index = 0; index < 130; ++index)
        markup += "<div style='width: 1px; height: 1px; background-color: #fff;' />";
    Load(markup.c_str());
    std::int32_t recorded = 1 - this->server.rcBufferIndex;
    EXPECT_EQ(this->server.quadCaches[recorded].blocks.count, 2u);
    EXPECT_EQ(this->server.quadCaches[recorded].used, 130u);
    // The other list has not yet recorded this frame, so it still has one block.
    EXPECT_EQ(this->server.quadCaches[1 - recorded].blocks.count, 1u);

    // The other list grows once too; later frames reuse both blocks of each.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    // After three more frames both lists hold two blocks, reused without growing further.
    EXPECT_EQ(this->server.quadCaches[0].blocks.count, 2u);
    EXPECT_EQ(this->server.quadCaches[1].blocks.count, 2u);
    EXPECT_EQ(this->server.quadCaches[1 - this->server.rcBufferIndex].used, 130u);
}

TEST(RCCache, HandsOutFreshCommandsInOrderAndReusesThemAfterAReset)
{
    // Blocks of two commands: the third Acquire makes a second block.
    BraxGUI::RCCache<BraxGUI::RCDrawQuad, 2> cache;
    BraxGUI::RCDrawQuad* first = cache.Acquire();
    first->left = 5;
    first->opacity = 0.25f;
    cache.Acquire();
    EXPECT_EQ(cache.blocks.count, 1u);
    cache.Acquire();
    EXPECT_EQ(cache.blocks.count, 2u);

    // Reset rewinds the pool but keeps its blocks. The next Acquire returns the first command
    // again with its defaults restored, so no value from the earlier use remains.
    cache.Reset();
    BraxGUI::RCDrawQuad* again = cache.Acquire();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->left, 0);
    EXPECT_EQ(again->opacity, 1.0f);
    EXPECT_EQ(again->vTop, 1.0f);
    EXPECT_EQ(cache.blocks.count, 2u);
}
