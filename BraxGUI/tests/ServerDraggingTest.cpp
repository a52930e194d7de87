/*
 * Tests dragging and resizing with the mouse. Holding the left button over an element with
 * allow-mouse-drag moves it by rewriting left and top in its primary style class, limited on each
 * axis by the clamp-mode styles. An element with allow-mouse-resize is resized from its gripper
 * edges and shows a matching cursor while the mouse is over them. Drag presses the button and
 * moves the mouse, and Release lets go and draws a frame. Each case first resets the styles it
 * reads, because the server state carries over between cases.
 */
#include "ServerTestFixture.h"

#include <BraxGUI/StyleClass.h>

#include <string>

class ServerDraggingTest : public ServerTest
{
protected:
    std::string Own(const char* id, const char* attribute)
    {
        // Dragging writes plain numbers without a unit, so only values the drag left alone still
        // read back with px.
        return Get(id)->GetPrimaryStyleClass()->GetAttribute(attribute).c_str();
    }

    // Presses at one point and moves to another while holding the button.
    void Drag(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY)
    {
        MoveTo(fromX, fromY);
        this->server.OnLMBDown();
        // The press is handled before the move, so the move happens while the button is down.
        this->server.HandleEvents();
        MoveTo(toX, toY);
    }

    void Release()
    {
        this->server.OnLMBUp();
        Frame();
    }
};

TEST_F(ServerDraggingTest, DraggingClampsEachAxisByItsMode)
{
    // The window's inner container is 275 x 175; the window starts at 135, 135.
    Load("<div id='frame' style='positioning: absolute; left: 100px; top: 100px; width: 300px; height: 200px; "
         "padding: 10px; border-left-width: 5px; border-top-width: 5px;'>"
         "<div id='win' style='positioning: relative; left: 20px; top: 20px; width: 50px; height: 40px; "
         "allow-mouse-drag: true;' /></div>");
    // "follows": grabbing at 140 holds the point 5 pixels inside win. Moving to 160,150 puts win
    // at 155,145, and subtracting the container's 115 gives 40,30. Under clickpos the grabbed
    // point stays inside the container: 115+275-5-115 gives left 270, and 115-5-115 gives top -5.
    // Under border the whole element stays inside: 275-50 gives 225, and top stops at 0.
    const struct
    {
        const char* name;
        const char* modeX;
        const char* modeY;
        const char* constrainX;
        std::int32_t toX;
        std::int32_t toY;
        const char* left;
        const char* top;
    } cases[] = {
        {"follows", "clickpos", "clickpos", "false", 160, 150, "40", "30"},
        {"grabbed point stays in", "clickpos", "clickpos", "false", 1000, -500, "270", "-5"},
        {"element stays in", "border", "border", "false", 1000, -500, "225", "0"},
        {"no clamping", "free", "clickpos", "false", 1000, 150, "880", "30"},
        {"constrained x", "clickpos", "clickpos", "true", 1000, 150, "20", "30"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Style("win", "left", "20px");
        Style("win", "top", "20px");
        Style("win", "mouse-drag-clamp-mode-x", c.modeX);
        Style("win", "mouse-drag-clamp-mode-y", c.modeY);
        Style("win", "constrain-mouse-drag-x", c.constrainX);
        Frame();
        // Confirms the reset styles took effect before the drag.
        ASSERT_EQ(Get("win")->GetAbsoluteRect().left, 135);

        Drag(140, 140, c.toX, c.toY);
        EXPECT_TRUE(this->server.isDragging);
        EXPECT_EQ(Own("win", "left"), c.left);
        EXPECT_EQ(Own("win", "top"), c.top);
        Release();
        EXPECT_FALSE(this->server.isDragging);
    }

    // In a container narrower than the element the upper bound wins.
    Style("frame", "width", "60px");
    Style("win", "left", "0px");
    Style("win", "top", "20px");
    Style("win", "mouse-drag-clamp-mode-x", "border");
    Frame();
    Drag(120, 140, 130, 140);
    EXPECT_EQ(Own("win", "left"), "-15");
    Release();
}

TEST_F(ServerDraggingTest, AnAutoPositionedElementDoesNotDrag)
{
    // Without a positioning style the element is auto-placed, so no drag starts and x stays 0.
    Load("<div id='flow' style='width: 50px; height: 40px; allow-mouse-drag: true;' />");
    Drag(10, 10, 30, 30);
    EXPECT_FALSE(this->server.isDragging);
    EXPECT_EQ(Get("flow")->x, 0);
    Release();
}

class ServerResizingTest : public ServerDraggingTest
{
protected:
    void SetUp() override
    {
        // The pane covers 100..300 by 100..200, has 5-pixel grippers on every edge and cannot be
        // narrower than 150.
        Load("<div id='pane' style='positioning: absolute; left: 100px; top: 100px; width: 200px; height: 100px; "
             "min-width: 150px; allow-mouse-resize: true; left-gripper-width: 5px; right-gripper-width: 5px; "
             "top-gripper-width: 5px; bottom-gripper-width: 5px;' />");
    }
};

TEST_F(ServerResizingTest, TheGrippersShowTheirSizingCursors)
{
    // The left and right grippers share one cursor and the top and bottom grippers share another.
    // The top-left and bottom-right corners share a third, the other two corners a fourth, and the
    // middle shows another value.
    const struct
    {
        std::int32_t x;
        std::int32_t y;
        std::int32_t cursor;
    } cases[] = {
        {297, 150, 6}, {102, 150, 6}, {200, 197, 5}, {200, 102, 5}, {297, 197, 8},
        {297, 102, 7}, {102, 197, 7}, {102, 102, 8}, {200, 150, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        MoveTo(c.x, c.y);
        EXPECT_EQ(this->server.currentCursor, c.cursor);
    }
}

TEST_F(ServerResizingTest, EachGripperResizesItsEdge)
{
    // Right: 297 to 320 adds 23, giving 223. Left: 102 to 80 widens the pane by 22 and moves left
    // to 78. Moving left by 98 would leave a width of 102, so the width stops at the 150 minimum
    // and left moves only 50, to 150. Top: 102 to 50 gives height 152 and top 48.
    const struct
    {
        const char* name;
        std::int32_t fromX;
        std::int32_t fromY;
        std::int32_t toX;
        std::int32_t toY;
        const char* width;
        const char* height;
        const char* left;
        const char* top;
    } cases[] = {
        {"right", 297, 150, 320, 150, "223", "100px", "100px", "100px"},
        {"left", 102, 150, 80, 150, "222", "100px", "78", "100px"},
        {"left below the minimum", 102, 150, 200, 150, "150", "100px", "150", "100px"},
        {"bottom", 200, 197, 200, 250, "200px", "153", "100px", "100px"},
        {"top", 200, 102, 200, 50, "200px", "152", "100px", "48"},
        {"bottom-right", 297, 197, 310, 210, "213", "113", "100px", "100px"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const char* name : {"width", "left"})
            Style("pane", name, name[0] == 'w' ? "200px" : "100px");
        Style("pane", "height", "100px");
        Style("pane", "top", "100px");
        Frame();

        Drag(c.fromX, c.fromY, c.toX, c.toY);
        EXPECT_TRUE(this->server.isResizing);
        EXPECT_EQ(Own("pane", "width"), c.width);
        EXPECT_EQ(Own("pane", "height"), c.height);
        EXPECT_EQ(Own("pane", "left"), c.left);
        EXPECT_EQ(Own("pane", "top"), c.top);
        Release();
        EXPECT_FALSE(this->server.isResizing);
        // Release clears all four edge flags.
        EXPECT_FALSE(this->server.resizeLeft || this->server.resizeRight || this->server.resizeTop
                     || this->server.resizeBottom);
    }
}

TEST_F(ServerResizingTest, AWidthInPercentDoesNotResize)
{
    // A width in percent stops resizing from starting, and the value is kept as it was.
    Style("pane", "width", "25%");
    Frame();
    Drag(297, 150, 320, 150);
    EXPECT_FALSE(this->server.isResizing);
    EXPECT_EQ(Own("pane", "width"), "25%");
    Release();
}
