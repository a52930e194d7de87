/*
 * Exercises the layout engine through the LayoutTest fixture: each test builds a tree of boxes
 * from style declaration strings with Box, may restyle them with Style, runs layout with Validate
 * and then checks the resulting sizes and positions. SizeTest covers size limits, percentages,
 * flexible sharing and auto sizes, and PlacementTest covers flow alignment, relative and absolute
 * offsets and extreme values. A plain test checks the pixel conversion helpers. Expected numbers
 * are worked out by hand from the declarations, so a change to rounding, to which children count,
 * or to the order in which sizes are resolved shows up as a changed value.
 */
#include "LayoutTestFixture.h"

#include <BraxGUI/Layout.h>

using namespace BraxGUI;

namespace
{
    // Empty subclasses that only group tests under separate suite names; every helper comes from
    // LayoutTest.
    class SizeTest : public LayoutTest
    {
    };
    class PlacementTest : public LayoutTest
    {
    };
}

// The maximum is tested first: a minimum above the maximum still lifts a
// small width, and a large one falls to the maximum.
TEST_F(SizeTest, LimitsApplyMaximumFirst)
{
    // The strings are spliced into declarations, and expected is checked on both axes.
    struct Case
    {
        const char* width;
        const char* minWidth;
        const char* maxWidth;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"70px", "100px", "50px", 50},
        {"30px", "100px", "50px", 100},
        {"70px", "auto", "auto", 70},
        {"70px", "auto", "60px", 60},
        {"20px", "25px", "auto", 25},
    };
    // Gives each case's box a distinct id, e0 to e4.
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width + std::string(" ") + c.minWidth + " " + c.maxWidth);
        // Height reuses the width values, so one case tests both axes with the same limits.
        std::string declarations = std::string("width: ") + c.width + "; min-width: " + c.minWidth
                                   + "; max-width: " + c.maxWidth + "; height: " + c.width + "; min-height: "
                                   + c.minWidth + "; max-height: " + c.maxWidth + ";";
        Element* element = Box("e" + std::to_string(index++), declarations);
        Validate();
        EXPECT_EQ(element->width, c.expected);
        EXPECT_EQ(element->height, c.expected);
    }
}

// 300 inner pixels, a 100px child with 5px margins and two percentage
// children: each share is half of what the fixed child leaves.
TEST_F(SizeTest, FlexibleChildrenShareWhatTheFixedOnesLeave)
{
    // The 320px width less 10px padding on each side leaves 300; the fixed child takes 100 + 5 + 5
    // = 110, which leaves 190 to split into 95 each. The hidden and relative boxes below take no
    // share, or the two shares would be smaller.
    Element* parent = Box("p", "width: 320px; padding-left: 10px; padding-right: 10px; flex-child-width: true;"
                               "child-plane: horizontal;");
    Element* fixed = Box("fixed", "width: 100px; margin-left: 5px; margin-right: 5px;", parent);
    Element* a = Box("a", "width: 50%;", parent);
    Box("hidden", "width: 40px; visible: false;", parent);
    Box("placed", "width: 40px; positioning: relative;", parent);
    Element* b = Box("b", "width: 50%;", parent);
    // Across the child plane every flexible child fills the base.
    Element* column = Box("column", "width: 300px; flex-child-width: true;");
    Element* c = Box("c", "width: 50%;", column);
    Box("d", "width: 10px;", column);
    Validate();
    EXPECT_EQ(fixed->width, 100);
    EXPECT_EQ(a->width, 95);
    EXPECT_EQ(b->width, 95);
    EXPECT_EQ(c->width, 300);

    // Without flexibility a percentage is of the base alone.
    Style("p", "flex-child-width", "false");
    Validate();
    // A plain 50% of the 300px inner width gives 150.
    EXPECT_EQ(a->width, 150);
}

TEST_F(SizeTest, PercentagesPointsAndBases)
{
    // outer takes 50% of 201 = 100.5, giving 100; inner-border drops the 10px border, so 191 gives
    // 95; the default drops border and padding, so 181 gives 90; 50% of the 99px height gives
    // 49.5, so 49.
    Element* parent = Box("p", "width: 201px; height: 99px; border-left-width: 10px; padding-left: 10px;");
    Element* outer = Box("outer", "width: 50%; relative-width-mode: outer;", parent);
    Element* innerBorder = Box("innerBorder", "width: 50%; relative-width-mode: inner-border;", parent);
    Element* inner = Box("inner", "width: 50%; height: 50%;", parent);
    // The 12pt width yields 12 here, and 7.9px truncates to 7.
    Element* points = Box("points", "width: 12pt; height: 7.9px;", parent);
    // With no parent to take a base from, the percentage resolves to 0.
    Element* orphan = Box("orphan", "width: 50%;");
    Validate();
    EXPECT_EQ(outer->width, 100);
    EXPECT_EQ(innerBorder->width, 95);
    EXPECT_EQ(inner->width, 90);
    EXPECT_EQ(inner->height, 49);
    EXPECT_EQ(points->width, 12);
    EXPECT_EQ(points->height, 7);
    EXPECT_EQ(orphan->width, 0);
}

// Padding and border pairs are added before truncating: 4 + 1.5 and 3 + 1.5
// give 5 and 4, not 4 and 4.
TEST_F(SizeTest, AutoSizesComeFromChildrenOrText)
{
    Element* empty = Box("empty", "width: auto; padding-left: 3px; padding-right: 4px; border-left-width: 1.5px;"
                                  "border-right-width: 1.5px;");
    // Across a horizontal row, widths and margins add: 2 + 30 + 40 = 72. Heights take the largest:
    // 10 against 25 + 1 = 26. The hidden 500px r3 is left out of both.
    Element* row = Box("row", "width: auto; height: auto; child-plane: horizontal;");
    Box("r1", "width: 30px; height: 10px; margin-left: 2px;", row);
    Box("r2", "width: 40px; height: 25px; margin-bottom: 1px;", row);
    Box("r3", "width: 500px; height: 500px; visible: false;", row);
    // Down a column, the width takes the largest (30 against 3 + 40 = 43) and heights add: 1 + 10
    // + 25 = 36.
    Element* column = Box("column", "width: auto; height: auto; padding-top: 1px;");
    Box("c1", "width: 30px; height: 10px;", column);
    Box("c2", "width: 40px; height: 25px; margin-left: 3px;", column);
    Validate();
    EXPECT_EQ(empty->width, 9);
    EXPECT_EQ(row->width, 72);
    EXPECT_EQ(row->height, 26);
    EXPECT_EQ(column->width, 43);
    EXPECT_EQ(column->height, 36);
}

TEST_F(SizeTest, AutoHeightOfEditableTextCountsItsEmptyLine)
{
    // With no text yet, the editable box still counts one text line's rect, while the plain box is
    // only its 2px padding.
    Element* editable = Box("editable", "height: auto; padding-top: 2px; editable-text: true;");
    Element* plain = Box("plain", "height: auto; padding-top: 2px;");
    Validate();
    const BraxType::TextManagerRect& rect = editable->textManager.textRect;
    EXPECT_EQ(editable->height, 2 + rect.bottom - rect.top);
    EXPECT_EQ(plain->height, 2);

    // Text of an auto-sized element sizes it on the next validation.
    plain->SetText("Some text");
    Validate();
    EXPECT_GT(plain->height, 2);
    EXPECT_EQ(plain->height, 2 + plain->textManager.textRect.bottom - plain->textManager.textRect.top);
    // The same validation also builds the rendering info for the new text.
    ASSERT_NE(plain->textRenderingInfo, nullptr);
}

TEST_F(PlacementTest, FlowFollowsThePlaneAndTheAlignment)
{
    // Flow width is 40 + 60 = 100, with the hidden box skipped. Centring gives (301 - 100) / 2 =
    // 100.5, which truncates to 100, so second starts at 140. Bottom alignment uses 100 - 4 = 96:
    // first sits at 96 - 10 = 86 and second at 96 - 20 - 1 = 75.
    Element* parent = Box("p", "width: 301px; height: 100px; child-plane: horizontal; horizontal-align: center;"
                               "vertical-align: bottom; padding-bottom: 4px;");
    Element* first = Box("first", "width: 40px; height: 10px;", parent);
    Box("hidden", "width: 25px; height: 10px; visible: false;", parent);
    Element* second = Box("second", "width: 60px; height: 20px; margin-bottom: 1px;", parent);
    Validate();
    EXPECT_EQ(first->x, 100);
    EXPECT_EQ(second->x, 140);
    EXPECT_EQ(first->y, 86);
    EXPECT_EQ(second->y, 75);

    // In a vertical plane each child is aligned on its own and follows the
    // previous flow child downward; the inner offset moves them all alike.
    Style("p", "child-plane", "vertical");
    Style("p", "horizontal-align", "right");
    Style("p", "vertical-align", "top");
    Style("p", "inner-offset-y", "3px");
    Style("first", "margin-top", "2px");
    // Right alignment gives 301 - 40 = 261 and 301 - 60 = 241. first's y is inner offset 3 +
    // margin 2 = 5, and second follows at 5 + 10 = 15.
    Validate();
    EXPECT_EQ(first->x, 261);
    EXPECT_EQ(first->y, 5);
    EXPECT_EQ(second->x, 241);
    EXPECT_EQ(second->y, 15);
    EXPECT_EQ(second->y - first->y, first->height);
}

// A centred flow child of an auto-sized parent is placed with the parent's
// final size in the same validation, however deep the chain of auto sizes.
TEST_F(PlacementTest, CentredChildOfAnAutoSizedParentUsesItsFinalSize)
{
    Element* outer = Box("outer", "width: auto; height: auto; horizontal-align: center; vertical-align: center;"
                                  "padding: 10px;");
    Element* parent = Box("p", "width: auto; height: auto; horizontal-align: center; vertical-align: center;"
                               "child-plane: horizontal; padding-left: 10px; padding-right: 10px;", outer);
    Element* child = Box("c", "width: 50px; height: 20px;", parent);
    // The parent's width is 10 + 50 + 10 = 70 and its height is the child's 20, so the centred
    // child lands at y 0. The outer box is 90 wide and the parent sits at 10, which holds only if
    // centring used the sizes just computed.
    Validate();
    EXPECT_EQ(parent->width, 70);
    EXPECT_EQ(child->x, 10);
    EXPECT_EQ(child->y, 0);
    EXPECT_EQ(outer->width, 90);
    EXPECT_EQ(parent->x, 10);

    Style("c", "width", "80px");
    Style("c", "height", "30px");
    // After the resize to 80x30 the parent is 100x30 and the outer box is 120x50, so the parent
    // still sits at (10, 10).
    Validate();
    EXPECT_EQ(parent->width, 100);
    EXPECT_EQ(parent->height, 30);
    EXPECT_EQ(child->x, 10);
    EXPECT_EQ(outer->width, 120);
    EXPECT_EQ(outer->height, 50);
    EXPECT_EQ(parent->x, 10);
    EXPECT_EQ(parent->y, 10);
}

TEST_F(PlacementTest, RelativeOffsetsAnchorsAndOrigins)
{
    // The inner left edge is 2 + 6 = 8, the inner-border left edge is 2, and the inner-border
    // bottom edge is 100 - 1 = 99.
    Element* parent = Box("p", "width: 200px; height: 100px; padding-left: 6px; border-left-width: 2px;"
                               "padding-bottom: 5px; border-bottom-width: 1px;");
    // The right offset is added past the far-edge position: 200 - 50 + 10 = 160.
    Element* right = Box("right", "positioning: relative; right: 10px; width: 50px; position-origin: outer;", parent);
    // 10% of the 192px inner width is 19.2, which truncates to 19 and is added to the inner edge
    // at 8.
    Element* inner = Box("inner", "positioning: relative; left: 10%; top: 3px; width: 20px;", parent);
    // x is 2 + 1; y is 99 - 10 + (-4) = 85.
    Element* border = Box("border", "positioning: relative; left: 1px; position-origin: inner-border;"
                                    "width: 20px; bottom: -4px; height: 10px;", parent);
    // The auto width 3 + 30 = 33 is resolved before anchoring, so x = 200 - 33.
    Element* autoRight = Box("autoRight", "positioning: relative; right: 0px; width: auto; padding-left: 3px;"
                                          "position-origin: outer;", parent);
    Box("kid", "width: 30px;", autoRight);
    Validate();
    EXPECT_EQ(right->x, 160);
    EXPECT_EQ(inner->x, 8 + 19);
    EXPECT_EQ(inner->y, 3);
    EXPECT_EQ(border->x, 3);
    EXPECT_EQ(border->y, 100 - 10 - 4 - 1);
    EXPECT_EQ(autoRight->x, 200 - 3 - 30);
    EXPECT_EQ(autoRight->width, 33);
}

TEST_F(PlacementTest, AbsoluteOffsetsAreViewportPixels)
{
    server.viewportWidth = 800;
    server.viewportHeight = 600;
    Element* parent = Box("p", "positioning: relative; left: 100px; top: 100px; width: 300px; height: 200px;");
    // 50% here is of the 800px viewport, giving 400, and top stays 10 rather than being shifted by
    // the parent's 100.
    Element* child = Box("c", "positioning: absolute; left: 50%; top: 10px; width: 20px; height: 20px;", parent);
    // The far edges come from the parent's size: 300 - 20 + 5. The bottom value is 10% of the
    // 600px viewport, so 60, giving 200 - 20 + 60.
    Element* anchored = Box("a", "positioning: absolute; right: 5px; bottom: 10%; width: 20px; height: 20px;", parent);
    // Without a parent the viewport's far edges take the parent's place.
    Element* loose = Box("loose", "positioning: absolute; right: 0px; bottom: 0px; width: 100px; height: 50px;");
    Validate();
    EXPECT_EQ(child->x, 400);
    EXPECT_EQ(child->y, 10);
    EXPECT_EQ(anchored->x, 300 - 20 + 5);
    EXPECT_EQ(anchored->y, 200 - 20 + 60);
    EXPECT_EQ(loose->x, 700);
    // That is 800 - 100 = 700 and 600 - 50 = 550.
    EXPECT_EQ(loose->y, 550);
}

TEST(LayoutPixelsTest, TruncationStaysInRange)
{
    // ToPixels truncates toward zero, adds its two arguments before truncating (5.5 gives 5) and
    // clamps to the int32 limits; AddPixels clamps instead of wrapping.
    EXPECT_EQ(ToPixels(2.9f), 2);
    EXPECT_EQ(ToPixels(-2.9f), -2);
    EXPECT_EQ(ToPixels(1.5f, 4.0f), 5);
    EXPECT_EQ(ToPixels(3e38f), INT32_MAX);
    EXPECT_EQ(ToPixels(-3e38f), INT32_MIN);
    EXPECT_EQ(AddPixels(INT32_MAX, 5), INT32_MAX);
}

// The largest style values, added up along a row and across origins, lay
// out without overflowing.
TEST_F(PlacementTest, ExtremeValuesStayInRange)
{
    server.viewportWidth = 800;
    const std::string huge = "1e9px";
    // The negative padding, negative inner offset and right alignment all add into the children's
    // x positions.
    Element* parent = Box("p", "width: " + huge + "; height: auto; padding-left: -" + huge + "; padding-right: " + huge
                                   + "; border-right-width: " + huge + "; child-plane: horizontal;"
                                   + "horizontal-align: right; inner-offset-x: -" + huge + ";");
    // Those sums for first pass below the int32 range and clamp to INT32_MIN; second then starts
    // 1e9 after that clamped x.
    Element* first = Box("first", "width: " + huge + "; height: " + huge + "; margin-left: -" + huge + ";", parent);
    Element* second = Box("second", "width: " + huge + "; height: " + huge + "; margin-right: " + huge + ";", parent);
    Element* right = Box("right", "positioning: relative; right: -" + huge + "; width: auto; padding-left: -" + huge
                                      + "; padding-right: -" + huge + ";", parent);
    // A right offset of 1e9% overflows and clamps to INT32_MAX.
    Element* absolute = Box("abs", "positioning: absolute; right: 1e9%; bottom: -" + huge + "; width: " + huge + ";",
                            parent);
    Validate();
    EXPECT_EQ(parent->width, 1000000000);
    // The auto height takes the tallest child, 1e9.
    EXPECT_EQ(parent->height, 1000000000);
    EXPECT_EQ(first->x, INT32_MIN);
    EXPECT_EQ(second->x, INT32_MIN + 1000000000);
    EXPECT_EQ(right->x, 0);
    EXPECT_EQ(absolute->x, INT32_MAX);
    Rect absoluteRect, clipped, childrenClip;
    // With offsets at both int32 limits, the absolute rect's right edge clamps to INT32_MAX
    // instead of wrapping.
    parent->GetClippedRect(INT32_MAX, INT32_MIN, Rect{0, 0, 800, 600}, absoluteRect, clipped, childrenClip);
    EXPECT_EQ(absoluteRect.right, INT32_MAX);
    EXPECT_EQ(first->GetAbsoluteRect().left, INT32_MIN);
}
