/*
 * Tests the per-attribute handlers behind the style server. It covers which values each kind takes
 * or refuses and what it then reads back, and that a refusal leaves the attribute unset and hands
 * its elements to the next class. It also checks that all 87 registered names accept inherit, how
 * offsets set the anchors, and which validation commands and hover resets a class change causes on
 * elements and their children. The focus tests check that disabling or hiding an element drops the
 * focus while hovering keeps it.
 */
#include "GUITestFixture.h"

#include <BraxGUI/AttributeHandlers.h>

#include <string>

using namespace BraxGUI;

using StyleAttributeHandlerTest = GUITest;

// Each kind's Set rules, through the style server as scripts reach them: the
// value is taken or refused, and what the attribute then reads back.
TEST_F(StyleAttributeHandlerTest, SetRulesOfEveryKind)
{
    struct Case
    {
        const char* attribute;
        const char* value;
        bool accepted;
        const char* readBack;
    };
    // Refused rows read back what the refused value left: number kinds keep the parsed number as
    // pixels, keyword kinds their default word, cursor and font-style an empty text, and colours
    // black. A non-integer without a unit, such as 3.7, prints with six decimals.
    const Case cases[] = {
        // number, not negative: clamped to 0 whatever the unit
        {"width", "-20px", true, "0px"},
        {"width", "-5%", true, "0%"},
        {"max-height", "auto", true, "auto"},
        {"z-index", "-3", true, "0"},
        {"z-index", "auto", true, "auto"},
        {"z-index", "3.7", true, "3.700000"},
        {"width", "10em", false, "10.000000px"},
        // number
        {"margin-left", "-4px", true, "-4px"},
        {"font-size", "9pt", true, "9pt"},
        {"opacity", "50%", true, "50%"},
        {"left", "nan", false, "0.000000px"},
        // bool
        {"visible", "true", true, "true"},
        {"visible", "yes", false, "false"},
        {"enabled", "True", false, "false"},
        // colour
        {"text-color", "#f00", true, "#ff0000"},
        {"background-color", "none", true, "#000000"},
        {"shadow-color", "red", false, "#000000"},
        // text
        {"relative-width-mode", "outer", true, "outer"},
        {"background-image", "", true, ""},
        {"mouse-drag-clamp-mode-x", "anything at all", true, "anything at all"},
        // cursor word
        {"cursor", "hand", true, "hand"},
        {"cursor", "beam", true, "beam"},
        {"cursor", "cross", false, ""},
        // style words
        {"font-style", "bold italic", true, "bold italic"},
        {"font-style", "", true, ""},
        {"font-style", "bold heavy", false, ""},
        // keywords
        {"child-plane", "horizontal", true, "horizontal"},
        {"child-plane", "left", false, "vertical"},
        {"horizontal-align", "center", true, "center"},
        {"horizontal-align", "top", false, "center"},
        {"horizontal-align", "right", true, "right"},
        {"vertical-align", "left", false, "center"},
        {"vertical-align", "bottom", true, "bottom"},
        {"positioning", "absolute", true, "absolute"},
        {"positioning", "fixed", false, "auto"},
        {"position-origin", "inner-border", true, "inner-border"},
        {"position-origin", "middle", false, "inner"},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        std::string trace = std::string(c.attribute) + ": " + c.value;
        SCOPED_TRACE(trace);
        std::string className = "case" + std::to_string(number++);
        // Each row gets a new class, named case0, case1 and so on, so no row reads another row's
        // value.
        StyleClass* styleClass = new StyleClass(&Styles(), className.c_str());
        Styles().classes.Add(styleClass->name, styleClass);

        EXPECT_EQ(Set(styleClass, c.attribute, c.value), c.accepted);
        EXPECT_STREQ(styleClass->GetAttribute(c.attribute).c_str(), c.readBack);
    }
}

TEST_F(StyleAttributeHandlerTest, RefusedValuesLeaveTheAttributeUndecided)
{
    LoadStyles("a { visible: false; width: 5px; }");
    StyleClass* a = Class("a");
    EXPECT_TRUE(a->visible.isSet);
    EXPECT_FALSE(Set(a, "visible", "yes"));
    // The refusal does not keep the earlier false: the attribute is no longer decided by this
    // class.
    EXPECT_FALSE(a->visible.isSet);
    EXPECT_FALSE(Set(a, "width", "wide"));
    EXPECT_FALSE(a->width.isSet);
    // A null value is refused like an unreadable one.
    EXPECT_FALSE(Set(a, "width", nullptr));
}

// The elements that resolved the attribute to the refused record fall back
// to the next class that decides it, and lay themselves out again.
TEST_F(StyleAttributeHandlerTest, RefusedValuesRefreshTheElementsThatUsedTheRecord)
{
    LoadStyles("a { width: 5px; } b { width: 40px; }");
    Element* element = MakeElement("e", {"a", "b"});
    ASSERT_EQ(element->styleStack.resolved.width, &Class("b")->width);
    ClearQueue();
    EXPECT_FALSE(Set(Class("b"), "width", "wide"));
    // With b's record refused, the element's width resolves to a's record and its width command is
    // queued again.
    EXPECT_EQ(element->styleStack.resolved.width, &Class("a")->width);
    EXPECT_TRUE(IsQueued(element->updateWidthCommand));
}

TEST_F(StyleAttributeHandlerTest, EveryNameIsRegisteredAndTakesInherit)
{
    // The number of registered names; adding a handler changes it.
    EXPECT_EQ(Styles().handlers.count, 87u);
    StyleClass* styleClass = new StyleClass(&Styles(), "target");
    Styles().classes.Add(styleClass->name, styleClass);
    for (std::uint32_t index = 0; index < Styles().handlers.count; ++index)
    {
        const char* name = Styles().handlers.buffer[index]->key;
        SCOPED_TRACE(name);
        EXPECT_STREQ(Styles().handlers.buffer[index]->value->GetAttributeName(), name);
        // Shorthands accept inherit too, which is how paddingTop and borderBottomColour end up
        // inherited below.
        EXPECT_TRUE(Set(styleClass, name, "inherit"));
    }
    EXPECT_TRUE(styleClass->width.inherit && styleClass->width.isSet);
    EXPECT_TRUE(styleClass->paddingTop.inherit && styleClass->borderBottomColour.isSet);

    // colour is not a registered name, so setting it is refused and reading it gives an empty
    // text.
    EXPECT_FALSE(Set(styleClass, "colour", "#fff"));
    EXPECT_STREQ(Styles().GetStyleAttribute(*styleClass, "colour").c_str(), "");
}

TEST_F(StyleAttributeHandlerTest, OffsetsMoveTheClassAnchors)
{
    LoadStyles("a { left: 1px; right: 2px; top: 3px; }");
    StyleClass* a = Class("a");
    // Of a left and right pair the later one set decides: right came after left, so the class
    // anchors right.
    EXPECT_TRUE(a->anchoredRight);
    EXPECT_FALSE(a->anchoredBottom);
    ASSERT_TRUE(Set(a, "right", "inherit"));
    // Giving right the value inherit still counts as setting it, so the right anchor stays.
    EXPECT_TRUE(a->anchoredRight);
    ASSERT_TRUE(Set(a, "left", "0px"));
    // Setting left again moves the anchor back to the left.
    EXPECT_FALSE(a->anchoredRight);
    ASSERT_TRUE(Set(a, "bottom", "0px"));
    EXPECT_TRUE(a->anchoredBottom);
}

TEST_F(StyleAttributeHandlerTest, SetInheritFalseHandsTheAttributeBack)
{
    LoadStyles("a { width: 50px; }");
    Element* element = MakeElement("e", {"a"});
    ClearQueue();
    // With width handed back, the element resolves it from the * class and queues a width update.
    AttributeHandlers::width().SetInherit(*Class("a"), false, true);
    EXPECT_EQ(element->styleStack.resolved.width, &Class("*")->width);
    EXPECT_TRUE(IsQueued(element->updateWidthCommand));
}

// What an element does after one of its attributes changed in a class it
// holds. The child re-resolves the attribute too, and runs its own side
// effect before its parent's.
TEST_F(StyleAttributeHandlerTest, SideEffects)
{
    LoadStyles("#e { width: 1px; } #kid { width: 1px; }");
    Element* element = MakeElement("e", {"#e"});
    Element* kid = MakeElement("kid", {"#kid"}, element);
    using Command = const ValidateCommand* (*)(const Element*);
    // Captureless lambdas convert to plain function pointers, so each row can list the commands to
    // look up on both the child and the element.
    const Command W = [](const Element* e) -> const ValidateCommand* { return &e->updateWidthCommand; };
    const Command H = [](const Element* e) -> const ValidateCommand* { return &e->updateHeightCommand; };
    const Command P = [](const Element* e) -> const ValidateCommand* { return &e->updatePositionCommand; };
    const Command T = [](const Element* e) -> const ValidateCommand* { return &e->textCommand; };
    const Command F = [](const Element* e) -> const ValidateCommand* { return &e->fontCommand; };
    struct Case
    {
        const char* attribute;
        const char* value;
        std::vector<Command> queued;   // of the child and of the element
        bool clearsHover;
    };
    // Layout attributes queue the matching width, height or position command and reset hover, and
    // z-index resets hover without queuing anything. Fonts queue the font and then the text
    // command and keep hover. Paint-only attributes such as colours, cursor and shadow opacity do
    // neither.
    const Case cases[] = {
        {"width", "5px", {W}, true},
        {"border-left-width", "2px", {W}, true},
        {"height", "5px", {H}, true},
        {"padding-bottom", "1px", {H}, true},
        {"margin-top", "3px", {P}, true},
        {"left", "3px", {P}, true},
        {"position-origin", "outer", {P}, true},
        {"flex-child-width", "true", {W, H, P, T}, true},
        {"visible", "true", {W, H, P}, true},
        {"positioning", "relative", {P}, true},
        {"z-index", "2", {}, true},
        {"font-family", "dejavu serif", {F, T}, false},
        {"font-style", "bold", {F, T}, false},
        {"background-color", "#123", {}, false},
        {"cursor", "hand", {}, false},
        {"shadow-opacity", "20%", {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        ClearQueue();
        // Set to true before each row, so a row with clearsHover true must have been what reset
        // it.
        server.hoverValid = true;
        ASSERT_TRUE(Set(Class("#e"), c.attribute, c.value));
        // Only presence is checked here; other commands may be queued too unless the row expects
        // none.
        for (Command command : c.queued)
        {
            EXPECT_TRUE(IsQueued(*command(kid)));
            EXPECT_TRUE(IsQueued(*command(element)));
        }
        if (c.queued.empty())
        {
            EXPECT_TRUE(Queue().empty());
        }
        EXPECT_EQ(server.hoverValid, !c.clearsHover);
    }

    // Child plane, alignment and inner offsets re-position the first flow child.
    for (const char* attribute : {"child-plane", "horizontal-align", "inner-offset-x"})
    {
        SCOPED_TRACE(attribute);
        ClearQueue();
        // Reads the value * already holds; setting #e to it still counts as a change and queues
        // the child's position command and nothing else.
        BraxCore::String value = Class("*")->GetAttribute(attribute);
        ASSERT_TRUE(Set(Class("#e"), attribute, value.c_str()));
        EXPECT_EQ(Queue(), std::vector<const ValidateCommand*>{&kid->updatePositionCommand});
    }
}

TEST_F(StyleAttributeHandlerTest, FontCommandMovesToTheTailWhenQueued)
{
    LoadStyles("#e { width: 1px; }");
    Element* element = MakeElement("e", {"#e"});
    ClearQueue();
    // The font command is queued ahead of the width command so that its move can be seen.
    server.validationQueue.Enqueue(&element->fontCommand);
    server.validationQueue.Enqueue(&element->updateWidthCommand);
    ASSERT_TRUE(Set(Class("#e"), "font-family", "dejavu sans mono"));
    // Enqueuing the font command again moves it behind the width command, and the text command
    // follows it.
    std::vector<const ValidateCommand*> expected = {&element->updateWidthCommand, &element->fontCommand,
                                                    &element->textCommand};
    EXPECT_EQ(QueueOf(expected), expected);
}

TEST_F(StyleAttributeHandlerTest, DisablingSwitchesEventClassesAndDropsTheFocus)
{
    LoadStyles("#e { width: 1px; } #e:disabled { width: 2px; } #e:focused { height: 3px; }");
    Element* element = MakeElement("e", {"#e"});
    server.FocusElement(element);
    // The focused event class sits at the top of the stack while the element has the focus.
    EXPECT_EQ(StackNames(element)[0], "#e:focused");

    ASSERT_TRUE(Set(Class("#e"), "enabled", "false"));
    EXPECT_EQ(server.focusedElement, nullptr);
    // Disabling drops the focus, which removes the focused class, and puts the disabled class on
    // top, so width resolves to 2.
    EXPECT_EQ(StackNames(element), (std::vector<std::string>{"#e:disabled", "#e", "*"}));
    EXPECT_EQ(element->styleStack.resolved.width->value, 2.0f);
    EXPECT_FALSE(element->IsEnabled());

    // Every refresh of a disabled element activates "disabled" again; the
    // event class must not pile up on the stack.
    for (int refresh = 0; refresh < 3; ++refresh)
        element->styleStack.Refresh();
    EXPECT_EQ(StackNames(element).size(), 3u);

    ASSERT_TRUE(Set(Class("#e"), "enabled", "true"));
    EXPECT_EQ(StackNames(element), (std::vector<std::string>{"#e", "*"}));
    // Once the element is enabled again, the disabled event class has no users left.
    EXPECT_EQ(Class("#e")->eventClasses[StyleEvent_Disabled].eventClass->users.root, nullptr);
}

TEST_F(StyleAttributeHandlerTest, HoveringTheFocusedElementKeepsTheFocus)
{
    LoadStyles("#e { width: 1px; } #e:hovered { width: 2px; }");
    Element* element = MakeElement("e", {"#e"});
    server.FocusElement(element);
    // Hover is activated directly on the stack; it wins over #e for width and leaves the focus
    // where it was.
    element->styleStack.ActivateEventClass(StyleEvent_Hovered);
    EXPECT_EQ(server.focusedElement, element);
    EXPECT_EQ(element->styleStack.resolved.width->value, 2.0f);
}

TEST_F(StyleAttributeHandlerTest, HidingTheFocusedElementDropsTheFocus)
{
    LoadStyles("#e { width: 1px; }");
    Element* element = MakeElement("e", {"#e"});
    server.FocusElement(element);
    // Hiding through the class reaches the element and drops its focus just as disabling does.
    ASSERT_TRUE(Set(Class("#e"), "visible", "false"));
    EXPECT_EQ(server.focusedElement, nullptr);
    EXPECT_FALSE(element->IsVisible());
}
