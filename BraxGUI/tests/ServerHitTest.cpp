/*
 * Checks GetElementUnderPoint and the hover list that the server builds from it. The first test
 * lays out auto children, a transparent panel, a hidden child and absolute elements on different
 * z-index layers, then probes points against a table of expected ids. The second test shows that a
 * disabled ancestor keeps its hit child out of the hover list and leaves the cursor alone, until
 * the ancestor is enabled again.
 */
#include "ServerTestFixture.h"

#include <string>

namespace
{
    std::string IdAt(BraxGUI::Server& server, std::int32_t x, std::int32_t y)
    {
        BraxGUI::Element* element = server.GetElementUnderPoint(x, y);
        // "none" stands for a point where no element is hit at all.
        return element != nullptr ? element->id : "none";
    }
}

TEST_F(ServerTest, HitTestsLookThroughTransparentElementsAndPreferLaterChildren)
{
    Load("<div id='panel' style='positioning: absolute; left: 0px; top: 0px; width: 200px; height: 200px; "
         "transparent-mouse-input: true;'>"
         "<div id='under' style='width: 100px; height: 100px;' />"
         "<div id='over' style='width: 50px; height: 50px; margin-top: -100px;' />"
         "<div id='hidden' style='width: 200px; height: 100px; visible: false;' />"
         "</div>"
         "<div id='low' style='positioning: absolute; z-index: 1; left: 300px; top: 0px; width: 100px; height: 100px;' />"
         "<div id='high' style='positioning: absolute; z-index: 2; left: 350px; top: 0px; width: 100px; height: 100px;' />"
         "<div id='later' style='positioning: absolute; z-index: 1; left: 320px; top: 50px; width: 10px; height: 10px;' />");

    // Each row is a probe point and the id expected there. low spans x 300..400, high spans
    // 350..450 on layer 2, and later spans 320..330 by 50..60 on low's layer.
    const struct
    {
        std::int32_t x;
        std::int32_t y;
        const char* id;
    } cases[] = {
        {10, 10, "over"},     // overlapping auto children: the later one
        {70, 70, "under"},
        {99, 99, "under"},
        {100, 99, "_Root"},   // right edges are exclusive; the transparent panel is never hit
        {150, 150, "_Root"},  // the hidden child is not hit either
        {360, 10, "high"},    // the higher layer wins
        {310, 10, "low"},
        {325, 55, "later"},   // within a layer the later element
        {900, 10, "none"},    // outside the root
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(IdAt(this->server, c.x, c.y), c.id);
    }
}

TEST_F(ServerTest, ADisabledElementUnderThePointerLeavesNothingHovered)
{
    Load("<div id='off' style='positioning: absolute; left: 10px; top: 10px; width: 100px; height: 100px; "
         "cursor: hand; enabled: false;'>"
         "<div id='inside' style='width: 50px; height: 50px;' /></div>");
    MoveTo(20, 20);
    EXPECT_EQ(IdAt(this->server, 20, 20), "inside");
    EXPECT_EQ(this->server.hoveredElements.root, nullptr) << "its child is disabled through it";
    // 1 is the arrow id. The child's hand cursor is not applied, and no cursor message is sent.
    EXPECT_EQ(this->server.currentCursor, 1);
    EXPECT_TRUE(this->messages.cursors.empty());

    Style("off", "enabled", "true");
    MoveTo(21, 21);
    ASSERT_NE(this->server.hoveredElements.root, nullptr);
    // The hover list runs from the innermost element outwards: the hit child first, then its
    // parent, and the root last.
    EXPECT_STREQ(this->server.hoveredElements.root->value->id, "inside");
    EXPECT_STREQ(this->server.hoveredElements.root->next->value->id, "off");
    EXPECT_STREQ(this->server.hoveredElements.last->value->id, "_Root");
}
