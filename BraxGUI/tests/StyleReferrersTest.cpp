#include "GUITestFixture.h"

#include <BraxGUI/StyleStack.h>

#include <map>

using namespace BraxGUI;

// Deleting a class repairs only the stacks that its referrers name, so those
// lists must stay exactly the stacks whose resolved pointers lead into it:
// checked against the pointers themselves after every step.
class StyleReferrersTest : public GUITest
{
protected:
    void ExpectReferrersMatchPointers(const char* step)
    {
        SCOPED_TRACE(step);
        std::map<const StyleClass*, int> listed;
        for (auto* item = Styles().stacks.root; item != nullptr; item = item->next)
        {
            const StyleStack& stack = *item->value;
            std::map<const StyleClass*, std::int32_t> pointers;
            int index = 0;
#define BRAXGUI_COUNT_ROW(handler, name, record, kind, effect) \
            ++pointers[StyleClass::Holding(stack.resolved.handler, index++)];
            BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_COUNT_ROW)
#undef BRAXGUI_COUNT_ROW
            std::map<const StyleClass*, std::int32_t> counted;
            for (const StyleStack::ReferredClass& referred : stack.referredClasses)
            {
                EXPECT_EQ(counted.count(referred.styleClass), 0u);
                counted[referred.styleClass] = referred.pointers;
                EXPECT_EQ(referred.referrer->value, &stack);
                int times = 0;
                for (auto* referrer = referred.styleClass->referrers.root; referrer != nullptr; referrer = referrer->next)
                    times += referrer->value == &stack ? 1 : 0;
                EXPECT_EQ(times, 1) << stack.element->id;
                ++listed[referred.styleClass];
            }
            EXPECT_EQ(counted, pointers) << stack.element->id;
        }
        // No class lists a stack that does not count it.
        for (const auto& [styleClass, stacks] : listed)
        {
            int length = 0;
            for (auto* referrer = styleClass->referrers.root; referrer != nullptr; referrer = referrer->next)
                ++length;
            EXPECT_EQ(length, stacks);
        }
    }

    void Delete(Element* element)
    {
        for (std::size_t position = 0; position < this->elements.size(); ++position)
        {
            if (this->elements[position].get() == element)
            {
                this->elements.erase(this->elements.begin() + static_cast<std::ptrdiff_t>(position));
                return;
            }
        }
        FAIL() << "not one of the test's elements";
    }
};

// The ways a pointer gets into a class without the stack holding it, or stays
// there after the stack let go of it, each followed by the class's deletion.
TEST_F(StyleReferrersTest, DeletionReachesEveryStackThatPointsIntoTheClasses)
{
    LoadStyles("old { font-size: 20px; text-color: #ff0000; } "
               "kept { right: 3px; } "
               "ev { width: 4px; } ev:hovered { width: 9px; font-family: x; } "
               "plain:hovered { height: 9px; } "
               "inheriting { width: inherit; font-family: inherit; }");
    Element* root = MakeElement("_Root", {"#_Root"});
    Element* oldParent = MakeElement("oldParent", {"old"}, root);
    Element* moved = MakeElement("moved", {}, oldParent);
    Element* movedChild = MakeElement("movedChild", {}, moved);
    Element* hovered = MakeElement("hovered", {"ev"}, root);
    Element* plain = MakeElement("plain", {"plain"}, root);
    Element* below = MakeElement("below", {"inheriting"}, hovered);
    Element* detached = MakeElement("detached", {"kept"}, root);
    Element* doomed = MakeElement("doomed", {"old"}, root);
    Element* doomedChild = MakeElement("doomedChild", {}, doomed);
    ExpectReferrersMatchPointers("built");

    // The moved element keeps the old parent's records only when it does
    // not re-resolve; a new parent without a deciding class leaves them.
    ASSERT_EQ(movedChild->styleStack.resolved.fontSize, &Class("old")->fontSize);
    oldParent->DetachChild(moved, false);
    ASSERT_EQ(moved->styleStack.resolved.fontSize, &Class("old")->fontSize);
    ASSERT_FALSE(moved->styleStack.HoldsClass(Class("old")));
    ExpectReferrersMatchPointers("moved away");

    hovered->styleStack.ActivateEventClass(StyleEvent_Hovered);
    plain->styleStack.ActivateEventClass(StyleEvent_Hovered);
    ASSERT_EQ(below->styleStack.resolved.width, &Class("ev")->eventClasses[StyleEvent_Hovered].eventClass->width);
    ExpectReferrersMatchPointers("hovered");

    Detach(detached, "kept");
    ASSERT_EQ(detached->styleStack.resolved.right, &Class("kept")->right);
    ExpectReferrersMatchPointers("detached");

    // A stack that dies while pointing into a class leaves its lists.
    Delete(doomedChild);
    Delete(doomed);
    ExpectReferrersMatchPointers("stacks destroyed");

    const StyleClass* star = Class("*");
    const StyleClass* rootClass = Class("#_Root");
    Styles().DeleteStyleClass(Class("old"));
    ExpectReferrersMatchPointers("old deleted");
    // Without a parent, "*"'s inherit keeps its own record.
    EXPECT_EQ(moved->styleStack.resolved.fontSize, &star->fontSize);
    EXPECT_EQ(movedChild->styleStack.resolved.fontSize, &star->fontSize);
    EXPECT_EQ(oldParent->styleStack.resolved.fontSize, &rootClass->fontSize);

    Styles().DeleteEventClasses(*Class("ev"));
    ExpectReferrersMatchPointers("event classes deleted");
    EXPECT_EQ(hovered->styleStack.resolved.width, &Class("ev")->width);
    EXPECT_EQ(below->styleStack.resolved.width, &Class("ev")->width);
    EXPECT_EQ(below->styleStack.resolved.fontFamily, &rootClass->fontFamily);

    // Only the event class of this one is pointed into.
    ASSERT_FALSE(plain->styleStack.RefersTo(*Class("plain")));
    Styles().DeleteStyleClass(Class("plain"));
    ExpectReferrersMatchPointers("plain deleted");
    EXPECT_EQ(plain->styleStack.resolved.height, &star->height);

    Styles().DeleteStyleClass(Class("kept"));
    ExpectReferrersMatchPointers("kept deleted");
    EXPECT_EQ(detached->styleStack.resolved.right, &star->right);

    // A batch, as the server's collection runs it: own classes of freed
    // elements, and a class deleted beside them.
    LoadStyles("#gone { text-color: #00ff00; } again { width: 2px; }");
    Element* gone = MakeElement("gone", {"#gone"}, root);
    Element* goneChild = MakeElement("goneChild", {"again"}, gone);
    Element* againHolder = MakeElement("againHolder", {"again"}, root);
    // Moved while its refreshes are locked, as a script may do.
    goneChild->styleStack.refreshLock += 1;
    root->AttachChild(goneChild);
    goneChild->styleStack.refreshLock -= 1;
    ASSERT_EQ(goneChild->styleStack.resolved.textColour, &Class("#gone")->textColour);
    ExpectReferrersMatchPointers("second round");
    Styles().BeginDeletionBatch();
    Delete(gone);
    Styles().DeleteStyleClass(Class("again"));
    Styles().EndDeletionBatch();
    ExpectReferrersMatchPointers("batch");
    EXPECT_EQ(goneChild->styleStack.resolved.textColour, &rootClass->textColour);
    EXPECT_EQ(goneChild->styleStack.resolved.width, &star->width);
    EXPECT_EQ(againHolder->styleStack.resolved.width, &star->width);
}
