/*
 * Tests how an element's style stack orders its classes and resolves each stored attribute to a
 * pointer into the record of the topmost class that defines it. Expectations compare those
 * pointers with addresses of class records, so they check which class decides, not only the value.
 * The tests cover pushing held classes, event classes stacked above base classes, inheritance
 * through the parent's resolved records, deferral under refreshLock, anchoring, and the order of
 * validation commands queued by a refresh. They also check that stacks are repaired when a class
 * or an element is deleted.
 */
#include "GUITestFixture.h"

#include <BraxGUI/StyleStack.h>

using namespace BraxGUI;

using StyleStackTest = GUITest;

// x defines only width and y only height, so each decides its own attribute, while minWidth falls
// through to "*".
TEST_F(StyleStackTest, TopmostDefiningClassDecides)
{
    LoadStyles("x { width: 50px; } y { height: 5px; }");
    Element* element = MakeElement("e", {"x", "y"});
    EXPECT_EQ(element->styleStack.resolved.width, &Class("x")->width);
    EXPECT_EQ(element->styleStack.resolved.height, &Class("y")->height);
    EXPECT_EQ(element->styleStack.resolved.minWidth, &Class("*")->minWidth);

    // After the detach, width falls back to "*" and x is left with no users.
    Detach(element, "x");
    EXPECT_EQ(element->styleStack.resolved.width, &Class("*")->width);
    EXPECT_STREQ(Class("*")->GetAttribute("width").c_str(), "100%");
    EXPECT_EQ(Class("x")->users.root, nullptr);
}

// Attributes that no class defines (right and bottom are left out of "*")
// keep the record they last resolved to.
TEST_F(StyleStackTest, UndefinedAttributesKeepTheirRecord)
{
    LoadStyles("r { right: 4px; bottom: 2px; }");
    Element* element = MakeElement("e");
    // "*" has a right record that is not set, and the resolved pointer still leads there; with no
    // class placing right, anchoredRight stays false.
    EXPECT_EQ(element->styleStack.resolved.right, &Class("*")->right);
    EXPECT_FALSE(element->styleStack.anchoredRight);
    EXPECT_FALSE(element->styleStack.anchoredBottom);

    Attach(element, "r");
    EXPECT_EQ(element->styleStack.resolved.right, &Class("r")->right);
    Detach(element, "r");
    // No class left on the stack defines right, so the resolved pointer stays on r's record
    // instead of returning to "*".
    EXPECT_EQ(element->styleStack.resolved.right, &Class("r")->right);
}

TEST_F(StyleStackTest, InheritedValuesFollowTheParent)
{
    LoadStyles("p { text-color: #ff0000; }");
    Element* root = MakeElement("_Root", {"#_Root"});
    Element* child = MakeElement("child", {}, root);
    Element* grandchild = MakeElement("grandchild", {}, child);
    // Neither child has a class, so both inherit down from "#_Root".
    EXPECT_EQ(grandchild->styleStack.resolved.textColour, &Class("#_Root")->textColour);

    Attach(root, "p");
    // Attaching p to the root alone re-resolves both descendants to p's record.
    EXPECT_EQ(child->styleStack.resolved.textColour, &Class("p")->textColour);
    EXPECT_EQ(grandchild->styleStack.resolved.textColour, &Class("p")->textColour);

    ASSERT_TRUE(Set(Class("p"), "text-color", "#00ff00"));
    // The grandchild reads the changed colour through the same shared record, with g at 1.0 for
    // #00ff00.
    EXPECT_EQ(grandchild->styleStack.resolved.textColour->g, 1.0f);
}

// A change re-resolves the children, with their side effects, before the
// element's own side effect runs.
TEST_F(StyleStackTest, ChildrenResolveBeforeTheParentsSideEffect)
{
    LoadStyles("big { font-size: 20pt; }");
    Element* root = MakeElement("_Root", {"#_Root", "big"});
    Element* child = MakeElement("child", {}, root);
    // Clearing the queue first leaves only the commands caused by the Set below.
    ClearQueue();

    ASSERT_TRUE(Set(Class("big"), "font-size", "30pt"));
    EXPECT_EQ(child->styleStack.resolved.fontSize, root->styleStack.resolved.fontSize);
    std::vector<const ValidateCommand*> expected = {&child->fontCommand, &child->textCommand, &root->fontCommand,
                                                    &root->textCommand};
    // Expected order: each child queues font then text before its parent does the same.
    EXPECT_EQ(QueueOf(expected), expected);
}

TEST_F(StyleStackTest, InheritWithoutParentTakesTheClassRecord)
{
    LoadStyles("orphan { font-size: inherit; }");
    Element* element = MakeElement("e", {"orphan"});
    // With no parent to inherit from, inherit resolves to the class's own record.
    EXPECT_EQ(element->styleStack.resolved.fontSize, &Class("orphan")->fontSize);
}

TEST_F(StyleStackTest, PushMovesAHeldClassToTheTop)
{
    LoadStyles("a { width: 1px; } b { width: 2px; }");
    Element* element = MakeElement("e", {"a", "b"});
    // The class attached last lies on top: attaching a then b gives b, a, *.
    EXPECT_EQ(StackNames(element), (std::vector<std::string>{"b", "a", "*"}));
    element->styleStack.Push(Class("a"));
    EXPECT_EQ(StackNames(element), (std::vector<std::string>{"a", "b", "*"}));
    EXPECT_EQ(element->styleStack.resolved.width, &Class("a")->width);
    ASSERT_NE(Class("a")->users.root, nullptr);
    // Pushing a held class moves it and does not copy it, so a still has exactly one user entry.
    EXPECT_EQ(Class("a")->users.root->next, nullptr);
}

TEST_F(StyleStackTest, EventClassesStackAboveTheBaseClassesInOrder)
{
    LoadStyles("a { width: 1px; } a:hovered { width: 2px; } a:pushed { width: 3px; }"
               "b { height: 1px; } b:hovered { width: 4px; }");
    Element* element = MakeElement("e", {"a", "b"});
    StyleStack& stack = element->styleStack;

    stack.ActivateEventClass(StyleEvent_Hovered);
    // Hovering adds the event class of every held class that has one, above all base classes and
    // in the same order as their bases: b:hovered over a:hovered.
    EXPECT_EQ(StackNames(element), (std::vector<std::string>{"b:hovered", "a:hovered", "b", "a", "*"}));
    EXPECT_EQ(stack.resolved.width, &Class("b")->eventClasses[StyleEvent_Hovered].eventClass->width);

    stack.ActivateEventClass(StyleEvent_Pushed);
    EXPECT_EQ(StackNames(element)[0], "a:pushed");
    // Only a has a pushed class, so it goes on top and decides width (3px).
    EXPECT_EQ(stack.resolved.width->value, 3.0f);

    stack.DeactivateEventClass(StyleEvent_Hovered);
    // Deactivating hovered removes both hovered classes and leaves a:pushed.
    EXPECT_EQ(StackNames(element), (std::vector<std::string>{"a:pushed", "b", "a", "*"}));
    stack.DeactivateEventClass(StyleEvent_None);
    // StyleEvent_None deactivates nothing: four entries remain.
    EXPECT_EQ(StackNames(element).size(), 4u);

    // A class pushed while an event is active goes above its event classes.
    LoadStyles("c { width: 9px; }");
    Attach(element, "c");
    EXPECT_EQ(StackNames(element)[0], "c");
    EXPECT_EQ(stack.resolved.width->value, 9.0f);
}

// With no class defining a focused event class, activation changes neither the stack nor the
// queue.
TEST_F(StyleStackTest, ActivatingAnEventWithoutEventClassesDoesNothing)
{
    LoadStyles("a { width: 1px; }");
    Element* element = MakeElement("e", {"a"});
    ClearQueue();
    element->styleStack.ActivateEventClass(StyleEvent_Focused);
    EXPECT_EQ(StackNames(element), (std::vector<std::string>{"a", "*"}));
    EXPECT_TRUE(Queue().empty());
}

TEST_F(StyleStackTest, RefreshLockDefersResolution)
{
    LoadStyles("a { width: 1px; } b { height: 2px; }");
    Element* element = MakeElement("e");
    StyleStack& stack = element->styleStack;
    // At lock 2, attaching records the classes but resolves nothing.
    stack.refreshLock = 2;
    Attach(element, "a");
    Attach(element, "b");
    EXPECT_EQ(stack.resolved.width, &Class("*")->width);
    stack.refreshLock -= 1;
    // Refresh does nothing while the lock is above zero.
    stack.Refresh();
    EXPECT_EQ(stack.resolved.height, &Class("*")->height);
    stack.refreshLock -= 1;
    // Dropping the lock to zero does not resolve by itself; only the next Refresh does.
    EXPECT_EQ(stack.resolved.width, &Class("*")->width);
    stack.Refresh();
    EXPECT_EQ(stack.resolved.width, &Class("a")->width);
    EXPECT_EQ(stack.resolved.height, &Class("b")->height);
}

TEST_F(StyleStackTest, AnchorsComeFromTheTopmostClassThatPlaces)
{
    LoadStyles("l { left: 5px; } r { right: 10px; } t { top: 1px; } plain { width: 3px; }");
    // The stack is plain, r, l, *. plain does not place, so r is the topmost placing class and
    // anchors right.
    Element* element = MakeElement("e", {"l", "r", "plain"});
    EXPECT_TRUE(element->styleStack.anchoredRight);
    EXPECT_FALSE(element->styleStack.anchoredBottom);
    // With l on top, the topmost placing class sets left, so the right anchor is dropped.
    element->styleStack.Push(Class("l"));
    EXPECT_FALSE(element->styleStack.anchoredRight);
}

TEST_F(StyleStackTest, ClassesThatNoStackHoldsChangeNoElement)
{
    LoadStyles("loose { width: 1px; }");
    Element* element = MakeElement("e");
    ClearQueue();
    // loose has no users, so changing it queues nothing and the element stays on "*".
    ASSERT_TRUE(Set(Class("loose"), "width", "20px"));
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(element->styleStack.resolved.width, &Class("*")->width);
}

TEST_F(StyleStackTest, RefreshQueuesFontThenText)
{
    LoadStyles("a { width: 1px; }");
    Element* element = MakeElement("e");
    // Text is enqueued before font, yet after Refresh font must come first.
    server.validationQueue.Enqueue(&element->textCommand);
    server.validationQueue.Enqueue(&element->fontCommand);
    element->styleStack.Refresh();
    std::vector<const ValidateCommand*> queue = Queue();
    auto font = std::find(queue.begin(), queue.end(), &element->fontCommand);
    auto text = std::find(queue.begin(), queue.end(), &element->textCommand);
    EXPECT_LT(font, text);
}

// A stack that holds an event class is one of its users, so deleting the base
// class takes the event class off the stack even after the base was detached
// while the event stayed active.
TEST_F(StyleStackTest, DeletedClassesLeaveNoStackOrPointerBehind)
{
    LoadStyles("x { right: 3px; font-size: 20px; } x:hovered { width: 7px; }");
    // The child inherits font-size through the root, which holds x.
    Element* root = MakeElement("_Root", {"#_Root", "x"});
    Element* child = MakeElement("child", {}, root);
    Element* other = MakeElement("other", {"x"});
    other->styleStack.ActivateEventClass(StyleEvent_Hovered);
    Detach(other, "x");
    // other keeps x:hovered after detaching x, so it is still a user of the event class.
    EXPECT_EQ(StackNames(other), (std::vector<std::string>{"x:hovered", "*"}));
    EXPECT_EQ(child->styleStack.resolved.fontSize, root->styleStack.resolved.fontSize);

    // Deleting x must also strip x:hovered from other and repoint every record that led into x,
    // including records inherited through the root.
    Styles().DeleteStyleClass(Class("x"));

    const StyleClass* star = Class("*");
    StyleClass* rootClass = Class("#_Root");
    EXPECT_EQ(StackNames(other), (std::vector<std::string>{"*"}));
    EXPECT_EQ(other->styleStack.resolved.width, &star->width);
    EXPECT_EQ(other->styleStack.resolved.right, &star->right);
    EXPECT_EQ(root->styleStack.resolved.fontSize, &rootClass->fontSize);
    // The child, which inherited x's record through the root, now follows the root to "#_Root".
    EXPECT_EQ(child->styleStack.resolved.fontSize, &rootClass->fontSize);
    EXPECT_EQ(root->styleStack.resolved.right, &star->right);

    // Everything still works on the repaired stacks.
    other->styleStack.DeactivateEventClass(StyleEvent_Hovered);
    root->styleStack.Refresh();
    // "#_Root" itself was not changed by the repair.
    EXPECT_STREQ(rootClass->GetAttribute("font-size").c_str(), "9pt");
}

// An element that moves to another parent inherits from its new ancestors at
// once, and deleting a class repairs every stack that points into it.
TEST_F(StyleStackTest, DeletedClassesLeaveNoInheritedPointerBehind)
{
    LoadStyles("big { font-size: 20px; }");
    Element* root = MakeElement("_Root", {"#_Root"});
    Element* holder = MakeElement("holder", {"big"}, root);
    Element* moved = MakeElement("moved", {}, holder);
    Element* movedChild = MakeElement("movedChild", {}, moved);
    ASSERT_EQ(moved->styleStack.resolved.fontSize, &Class("big")->fontSize);
    // Reparenting re-resolves at once: the moved element and its child leave big for the root's
    // record.
    root->AttachChild(moved);
    EXPECT_EQ(moved->styleStack.resolved.fontSize, &Class("#_Root")->fontSize);
    EXPECT_EQ(movedChild->styleStack.resolved.fontSize, &Class("#_Root")->fontSize);
    holder->AttachChild(moved);
    ASSERT_EQ(movedChild->styleStack.resolved.fontSize, &Class("big")->fontSize);

    // movedChild points into big only by inheritance, yet is repaired along with the holder that
    // held the class.
    Styles().DeleteStyleClass(Class("big"));
    EXPECT_EQ(moved->styleStack.resolved.fontSize, &Class("#_Root")->fontSize);
    EXPECT_EQ(movedChild->styleStack.resolved.fontSize, &Class("#_Root")->fontSize);
    EXPECT_EQ(holder->styleStack.resolved.fontSize, &Class("#_Root")->fontSize);
}

TEST_F(StyleStackTest, DestroyingAnElementDeletesItsOwnClass)
{
    // The three declarations merge into one "#gone". "enabled: false" makes the element disabled,
    // so its disabled event class sits on top.
    LoadStyles("#gone { width: 5px; } #gone:disabled { height: 1px; } #gone { enabled: false; }");
    Element* root = MakeElement("_Root", {"#_Root"});
    Element* gone = MakeElement("gone", {"#gone"}, root);
    EXPECT_EQ(StackNames(gone), (std::vector<std::string>{"#gone:disabled", "#gone", "*"}));
    ASSERT_EQ(gone->GetPrimaryStyleClass(), Class("#gone"));

    const void* goneAddress = gone;
    // gone is the last element made, so popping it destroys it, which must delete its own class
    // and unlink it from root.
    elements.pop_back();
    EXPECT_EQ(Styles().FindStyleClass("#gone"), nullptr);
    EXPECT_EQ(root->firstChild, nullptr);
    for (const ValidateCommand* node : Queue())
        EXPECT_NE(static_cast<const void*>(node->element), goneAddress);
}
