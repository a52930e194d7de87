/*
 * Tests the style server's script parser through the GUITest fixture. Each test loads a script
 * with Load or LoadFromFile, then checks three things: the result, the exact error texts the
 * fixture collected, and the attributes and variables read back from the classes that result. The
 * M constants are those expected texts. PostedErrors catches messages for the one test that builds
 * its own Server outside the fixture. Classes stay loaded from one Load to the next within a test,
 * so later scripts add to or override earlier ones.
 */
#include "GUITestFixture.h"

#include <BraxCore/ErrorHandler.h>
#include <BraxCore/IO.h>
#include <BraxCore/Path.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace BraxGUI;

using StyleServerTest = GUITest;

namespace
{
    // Compared as whole strings, so any change in a loader message must be copied here word for
    // word.
    const char* const M1 = "StyleServer::Load() - Unexpected end of script while reading variable. Expecting variable name after 'var' keyword.";
    const char* const M2 = "StyleServer::Load() - Unexpected end of script while reading variable. Expecting ':'.";
    const char* const M3 = "StyleServer::Load() - Unexpected token while reading variable. Expecting ':'. Ignoring this declaration.";
    const char* const M4 = "StyleServer::Load() - Unexpected end of script while reading variable. Expecting a value.";
    const char* const M5 = "StyleServer::Load() - Unexpected end of script.";
    // Unlike the others, the two includes messages carry no "StyleServer::Load() - " prefix, and
    // the cases expect them exactly so.
    const char* const M6 = "Unexpected end of script while reading includes. Expecting class names.";
    const char* const M7 = "Unexpected end of script while reading includes. Expecting '{' or ':'.";
    const char* const M8 = "StyleServer::Load() - Unexpected end of script while reading event class. Expecting event class name (e.g. 'hover').";
    const char* const M9 = "StyleServer::Load() - Unexpected end of script while reading event class. Expecting opening curly bracker '{' or 'includes'.";
    const char* const M10 = "StyleServer::Load() - Unexpected end of script. Expecting opening curly bracker '{'.";
    const char* const M11 = "StyleServer::Load() - Unexpected end of script. Style class is not closed.";
    const char* const M12 = "StyleServer::Load() - Unexpected end of script. Closing curly bracket was not found.";
    const char* const M13 = "StyleServer::Load() - Unexpected token while reading class attribute. Expecting ':'. Ignoring this declaration.";
    const char* const M14 = "StyleServer::Load() - Unexpected end of script while reading class attribute. Expecting value.";
    const char* const M15 = "StyleServer::Load() - Unexpected end of script while reading URL. Expecting '('.";
    const char* const M16 = "StyleServer::Load() - Unexpected token while reading URL. Expecting '('.";

    // The constructor adds this object to the global error handlers and the destructor removes it,
    // so it is listed exactly as long as it lives. Every message posted in that span is appended
    // in order.
    class PostedErrors : public BraxCore::ErrorHandler
    {
    public:
        PostedErrors() { BraxCore::AddErrorHandler(this); }
        ~PostedErrors() override { BraxCore::RemoveErrorHandler(this); }
        void OnError(const char* message) override { this->messages.push_back(message); }
        std::vector<std::string> messages;
    };
}

TEST_F(StyleServerTest, ScriptsAndTheirMessages)
{
    // One script, the result Load must return, and the complete ordered list of error messages it
    // must post (empty for none).
    struct Case
    {
        const char* script;
        bool result;
        std::vector<std::string> messages;
    };
    // Some cases return true despite a message, for example a declaration missing ':' (M13), which
    // is skipped while parsing goes on. Others fail silently: "a { width" returns false with no
    // message. The unknown attribute "wdth" and the unit "10em" are expected to post nothing. An
    // unclosed block comment after complete classes still loads.
    const Case cases[] = {
        {"", true, {}},
        {"// only a comment\n\n/* and\nanother */\n", true, {}},
        {"a { width: 1px; } /* never closed", true, {}},
        {"var", false, {M1}},
        {"var v", false, {M2}},
        {"var v = 3;\nvar w : 4;", true, {M3}},
        {"var v :", false, {M4}},
        {"a", false, {M5}},
        {"a includes", false, {M6}},
        {"a includes b c", false, {M7}},
        {"a :", false, {M8}},
        {"a : hovered", false, {M9}},
        {"a b", false, {M10}},
        {"a:hovered includes b { width: 1px; }", false, {M10}},
        {"a {", false, {M11}},
        {"a { width: 1px;", false, {M12}},
        {"a { width 10px; height: 5px; }", true, {M13}},
        {"a { width 10px }", true, {M13}},
        {"a { width:", false, {M14}},
        {"a { background-image: url", false, {M15}},
        {"a { background-image: urls; }", false, {M16}},
        {"a { background-image: urlx b; }", false, {M16}},
        {"a { width: 1px; }\nz\n:\nhovered { }", false, {M10}},
        {"a { width", false, {}},
        {"a { wdth: 10px; width: 10em; }", true, {}},
        {"var v : 1 ; a { width: 1px }\n b\n{\nheight: 2px\n}", true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        // Only the errors are cleared, not the server, so each case is checked on its own messages
        // while classes from earlier cases remain.
        messages.errors.clear();
        // A null base path makes relative URLs resolve against the current directory, as
        // URLsAreMadeAbsolute checks.
        EXPECT_EQ(Styles().Load(nullptr, c.script), c.result);
        EXPECT_EQ(messages.errors, c.messages);
    }
    // A null script fails. No case, including this one, may leave a warning.
    EXPECT_FALSE(Styles().Load(nullptr, nullptr));
    EXPECT_TRUE(messages.warnings.empty());
}

// Load keeps what it parsed before a failure. A malformed declaration loses only itself, and a
// script cut off inside a class still keeps the variable and attribute read before the cut.
TEST_F(StyleServerTest, DeclarationsBeforeAnErrorStay)
{
    EXPECT_TRUE(Styles().Load(nullptr, "x { width 10px; height: 5px; }"));
    EXPECT_STREQ(Class("x")->GetAttribute("height").c_str(), "5px");
    // The width declaration lacks ':' and is dropped, so the attribute stays unset rather than
    // taking a partial value.
    EXPECT_FALSE(Class("x")->width.isSet);

    EXPECT_FALSE(Styles().Load(nullptr, "var kept : #123456; y { width: 7px; height: 3px;"));
    EXPECT_STREQ(Class("y")->GetAttribute("width").c_str(), "7px");
    EXPECT_STREQ(Styles().GetVariable("kept", -1), "#123456");
}

// Runs of spaces between words collapse to one and trailing spaces are cut: "dejavu    sans "
// becomes "dejavu sans". A value ends at ';' or at '}'. A class name, ':' and event name may each
// sit on their own line.
TEST_F(StyleServerTest, ValuesAreJoinedAndEndAtTheirTerminator)
{
    LoadStyles("x { font-family:   dejavu    sans ; height: 5px }\n"
               "y { width: 3px } z\n:hovered\n{ width: 4px }");
    EXPECT_STREQ(Class("x")->GetAttribute("font-family").c_str(), "dejavu sans");
    EXPECT_STREQ(Class("x")->GetAttribute("height").c_str(), "5px");
    EXPECT_STREQ(Class("y")->GetAttribute("width").c_str(), "3px");
    StyleClass* hovered = Class("z")->eventClasses[StyleEvent_Hovered].eventClass;
    ASSERT_NE(hovered, nullptr);
    EXPECT_STREQ(hovered->GetAttribute("width").c_str(), "4px");
}

// A value that is exactly a variable name is replaced, following chains: d gives c, which gives
// #ff0000. A name inside a longer value, as in "c sans", stays literal. Short colours are widened:
// #eee becomes #eeeeee. A comment before a value is dropped, but one after its first word stays as
// text.
TEST_F(StyleServerTest, Variables)
{
    LoadStyles("var c : #ff0000;\nvar d : c;\n"
               "a { text-color: d; font-family: c sans; }\n"
               "var white : #eee;\n"
               "b { background-color: white; }\n"
               "var v : /* lost */ 1px /* kept */  2px ;");
    EXPECT_STREQ(Class("a")->GetAttribute("text-color").c_str(), "#ff0000");
    EXPECT_STREQ(Class("a")->GetAttribute("font-family").c_str(), "c sans");
    EXPECT_STREQ(Class("b")->GetAttribute("background-color").c_str(), "#eeeeee");
    EXPECT_STREQ(Styles().GetVariable("v", -1), "1px /* kept */  2px");
    EXPECT_EQ(Styles().GetVariable("nothing", -1), nullptr);

    // A later change of a variable leaves classes already set alone.
    LoadStyles("var c : #00ff00;");
    // Classes keep the text substituted when they were loaded, so redefining c later has no effect
    // on them.
    EXPECT_STREQ(Class("a")->GetAttribute("text-color").c_str(), "#ff0000");
}

// Variables that name each other in a circle end the lookup with an error;
// the value is then used as written.
TEST_F(StyleServerTest, CircularVariablesStopWithAnError)
{
    // Declaring the circular variables posts nothing. The single error comes from looking up a for
    // x's font-family, after which "a" is kept as written.
    ASSERT_TRUE(Styles().Load(nullptr, "var a : b; var b : a; var self : self;\n"
                                       "x { cursor: hand; font-family: a; }"));
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_EQ(messages.errors[0], "StyleServer::GetVariable() - The variables refer to each other in a circle: a");
    EXPECT_STREQ(Class("x")->GetAttribute("font-family").c_str(), "a");
    // Reading the self-referring variable returns null and posts the second error.
    EXPECT_EQ(Styles().GetVariable("self", -1), nullptr);
    EXPECT_EQ(messages.errors.size(), 2u);
}

// Includes from separate declarations are joined with spaces ("a b c"). A later x:hovered
// overrides the earlier one. "hover" is not an event name, and the test expects its width to land
// on x itself.
TEST_F(StyleServerTest, EventClassesAndIncludes)
{
    LoadStyles("x:hovered { width: 1px; }\n"
               "x:hover { width: 2px; }\n"
               "x:disabled { height: 3px; }\n"
               "x includes a b { }\n"
               "x includes c\n { }\n"
               "x:hovered { width: 5px; }");
    StyleClass* x = Class("x");
    EXPECT_STREQ(x->GetAttribute("width").c_str(), "2px");
    EXPECT_STREQ(x->includes, "a b c");
    ASSERT_TRUE(x->eventClasses[StyleEvent_Hovered].present);
    EXPECT_STREQ(x->eventClasses[StyleEvent_Hovered].eventClass->GetAttribute("width").c_str(), "5px");
    EXPECT_EQ(x->eventClasses[StyleEvent_Hovered].eventClass->eventIndex, StyleEvent_Hovered);
    EXPECT_STREQ(x->eventClasses[StyleEvent_Disabled].eventClass->GetAttribute("height").c_str(), "3px");
    EXPECT_FALSE(x->eventClasses[StyleEvent_Pushed].present);

    struct Case
    {
        const char* text;
        std::int32_t index;
    };
    // Event names are case-sensitive. An unknown name and an empty one both give -2, and the four
    // known names give 0 to 3 in the order of the StyleEvent constants.
    const Case events[] = {{"hovered", 0}, {"pushed", 1}, {"focused", 2}, {"disabled", 3}, {"Hovered", -2}, {"", -2}};
    for (const Case& c : events)
        EXPECT_EQ(GetEventClassIndex(c.text, -1), c.index) << c.text;
}

// a includes b and b includes a, yet the stack is a, b, * with nothing repeated. a decides width
// (1px) as the topmost definer, and b supplies height (2px), which a lacks.
TEST_F(StyleServerTest, IncludedClassesStandBelowTheIncludingOne)
{
    LoadStyles("a includes b { width: 1px; } b includes a { width: 2px; height: 2px; }");
    Element* element = MakeElement("e", {"a"});
    EXPECT_EQ(StackNames(element), (std::vector<std::string>{"a", "b", "*"}));
    EXPECT_EQ(element->styleStack.resolved.width->value, 1.0f);
    EXPECT_EQ(element->styleStack.resolved.height->value, 2.0f);
}

// Spaces inside url( ) are removed, not only trimmed: "my file.png" becomes "myfile.png". Relative
// paths get the base prepended, absolute ones stay, and several urls are joined by one space. With
// base "/data/gui", "../img/c.png" becomes "/data/img/c.png".
TEST_F(StyleServerTest, URLsAreMadeAbsolute)
{
    LoadStyles("a { background-image: url( img/a.png ); }\n"
               "b { background-image: url(my file.png) url(/x/y.png); }");
    std::string current = BraxCore::IO::GetCurrentDirectory();
    EXPECT_EQ(Class("a")->GetAttribute("background-image").c_str(), current + "/img/a.png");
    EXPECT_EQ(Class("b")->GetAttribute("background-image").c_str(), current + "/myfile.png /x/y.png");

    ASSERT_TRUE(Styles().Load("/data/gui", "c { background-image: url(../img/c.png); }"));
    EXPECT_STREQ(Class("c")->GetAttribute("background-image").c_str(), "/data/img/c.png");
}

// The process id in the folder name keeps concurrent runs apart. The file's own folder becomes the
// base for its URLs, and "#00f" widens to "#0000ff".
TEST_F(StyleServerTest, LoadFromFile)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("braxgui-styles-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / "sheet.css";
    std::ofstream(file) << "var accent : #00f;\nbutton {\n  text-color: accent;\n  background-image: url(img/a.png);\n}\n";

    ASSERT_TRUE(Styles().LoadFromFile(file.c_str()));
    EXPECT_STREQ(Class("button")->GetAttribute("text-color").c_str(), "#0000ff");
    EXPECT_EQ(Class("button")->GetAttribute("background-image").c_str(), (folder / "img/a.png").string());

    std::filesystem::path missing = folder / "missing.css";
    // A missing file returns false and posts exactly one "Could not find file" error naming the
    // full path.
    EXPECT_FALSE(Styles().LoadFromFile(missing.c_str()));
    EXPECT_EQ(messages.errors, std::vector<std::string>{"Could not find file: " + missing.string()});
    std::filesystem::remove_all(folder);
}

// "inherit" sets both inherit and isSet. A null value is refused and leaves that state as it was.
// An unknown attribute name is refused.
TEST_F(StyleServerTest, InheritAndNullValues)
{
    LoadStyles("a { width: 5px; }");
    StyleClass* a = Class("a");
    EXPECT_TRUE(Set(a, "width", "inherit"));
    EXPECT_TRUE(a->width.inherit && a->width.isSet);
    EXPECT_FALSE(Set(a, "width", nullptr));
    EXPECT_TRUE(a->width.inherit && a->width.isSet);
    EXPECT_FALSE(Set(a, "no-such-attribute", "inherit"));
}

// A plain test without the fixture, so it builds its own Server on the DejaVu fonts. PostedErrors
// is made first, so messages from loading the default sheet would be caught.
TEST(StyleServerDefaults, DefaultSheetLoadsWithoutMessages)
{
    PostedErrors posted;
    Server server(&DejaVuTestFonts());
    EXPECT_TRUE(posted.messages.empty());
    StyleServer& styles = server.styleServer;
    StyleClass* star = styles.FindStyleClass("*");
    StyleClass* root = styles.FindStyleClass("#_Root");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(root, nullptr);
    // The default sheet defines exactly two classes, "*" and "#_Root".
    EXPECT_EQ(styles.classes.count, 2u);

    struct Case
    {
        const char* attribute;
        const char* star;
        const char* root;
    };
    // Values are compared as GetAttribute text. Unset numeric values print as "0.000000", and "*"
    // leaves font-family empty because it is marked inherit.
    const Case cases[] = {
        {"width", "100%", "0px"},
        {"font-family", "", "dejavu sans"},
        {"font-size", "0.000000", "9pt"},
        {"background-align", "center center", "center center"},
        {"border", "0.000000 #000000", "0.000000 #000000"},
        {"padding", "0px 0px 0px 0px", "0px 0px 0px 0px"},
        {"positioning", "auto", "absolute"},
        {"shadow-opacity", "50%", "50%"},
        {"mouse-drag-clamp-mode-y", "clickpos", "clickpos"},
        {"background-image-color", "#ffffff", "#ffffff"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        EXPECT_STREQ(star->GetAttribute(c.attribute).c_str(), c.star);
        EXPECT_STREQ(root->GetAttribute(c.attribute).c_str(), c.root);
    }
    EXPECT_TRUE(star->fontFamily.inherit);
    EXPECT_TRUE(star->textCursorColour.inherit);
    // "*" sets left but not right or bottom, so elements anchor left and top unless some class
    // places them otherwise.
    EXPECT_FALSE(star->right.isSet);
    EXPECT_FALSE(star->bottom.isSet);
    EXPECT_TRUE(star->left.isSet);
    EXPECT_STREQ(styles.GetVariable("blue", -1), "#0000ff");

    // Without any handler of its own, a style server's message is posted.
    EXPECT_FALSE(styles.Load(nullptr, "broken {"));
    // With no fixture handler, the parse error reaches the global handler registered by
    // PostedErrors.
    EXPECT_EQ(posted.messages, std::vector<std::string>{M11});
}
