/*
 * Tests ShaderLibrary, a global table of shader sources read from XML shader elements, each of
 * which is joined from include children that name other ids by url "#id" or carry their own text.
 * It also covers a reference-counted cache of Shader objects keyed by a vertex id and a fragment
 * id. The helpers load a text, read back an id's built source and write files for the directory
 * loads. Stdout is captured to check the messages the library prints for bad input, include cycles
 * and depth limits. Sources are built when first asked for and then kept, so the order of loads
 * and lookups inside a test matters.
 */
#include "TestPNG.h"

#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/ShaderLibraryShader.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace BraxEngine;

namespace
{
    // Each test starts from an empty library and leaves one.
    class ShaderLibraryTest : public testing::Test
    {
    protected:
        // Runs even when an ASSERT ends a test early, so a failing test leaves no shaders or
        // cached pairs for the next one.
        void TearDown() override { ShaderLibrary::Shutdown(); }

        static bool Load(const std::string& text)
        {
            // LoadFromXML takes a NUL-terminated char pointer, so the text is handed over as its
            // own writable copy with a terminator added.
            std::vector<char> buffer(text.begin(), text.end());
            buffer.push_back('\0');
            return ShaderLibrary::LoadFromXML(buffer.data());
        }

        // The source of an id, or "<none>" when the library lacks it.
        static std::string Source(const char* id)
        {
            ShaderLibraryShader* shader = ShaderLibrary::FindShader(id);
            return shader != nullptr ? shader->GetSource() : "<none>";
        }

        static void WriteFile(const std::filesystem::path& path, const std::string& text)
        {
            // Needed for nested paths such as c/deeper/z.cg, whose directories don't exist yet.
            std::filesystem::create_directories(path.parent_path());
            // The temporary stream is closed at the end of this statement, so the file is whole
            // before the library reads it.
            std::ofstream(path, std::ios::binary) << text;
        }
    };
}

TEST_F(ShaderLibraryTest, ElementsGiveTheirSourcesByTheirFirstChild)
{
    // Entities are decoded and CDATA is taken as it stands. When text comes first it is the whole
    // source, so Data and TextFirst ignore their includes. Whitespace before Joined's first
    // include doesn't count as that text; from there on only include children are joined, either
    // by id or by their own text, and the ignored element adds nothing.
    ASSERT_TRUE(Load("<?xml version=\"1.0\"?>\n"
                     "<!-- the engine's shaders -->\n"
                     "<shader id=\"Text\">a &lt; b &amp;&amp; c</shader>\n"
                     "<shader id=\"Data\"><![CDATA[x < y && <z>]]><include url=\"#Text\"/></shader>\n"
                     "<shader id=\"Empty\"></shader>\n"
                     "<shader id=\"Closed\"/>\n"
                     "<shader id=\"TextFirst\">own<include url=\"#Text\"/></shader>\n"
                     "<shader id=\"Joined\">\n  <include url=\"#Text\"/>\n  <ignored url=\"#Data\"/>\n"
                     "  <include url=\"#Data\"/>\n  <include>[anon &amp; more]</include>\n</shader>\n"
                     "<other><shader id=\"Nested\">no</shader></other>\n"));
    struct Case
    {
        const char* id;
        const char* source;
    };
    // Nested sits inside a non-shader element and is never registered. Ids are case-sensitive, so
    // "text" does not find Text.
    const Case cases[] = {
        {"Text", "a < b && c"},
        {"Data", "x < y && <z>"},
        {"Empty", ""},
        {"Closed", ""},
        {"TextFirst", "own"},
        {"Joined", "a < b && cx < y && <z>[anon & more]"},
        {"Nested", "<none>"},
        {"text", "<none>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Source(c.id), c.source);
    }
}

TEST_F(ShaderLibraryTest, ForwardReferencesAndRedefinitionsReachTheIncluders)
{
    // A names B and C before either exists, B is defined twice, and Late names an id that only a
    // later Load defines.
    ASSERT_TRUE(Load("<shader id=\"A\"><include url=\"#B\"/><include url=\"#C\"/></shader>\n"
                     "<shader id=\"B\">first B;</shader>\n"
                     "<shader id=\"B\">second B;</shader>\n"
                     "<shader id=\"Late\"><include url=\"#FromLaterFile\"/></shader>\n"));
    // Kept so the pointer can be compared after the redefinition below.
    ShaderLibraryShader* b = ShaderLibrary::FindShader("B");
    ASSERT_TRUE(Load("<shader id=\"C\">C;</shader><shader id=\"FromLaterFile\">later</shader>"));
    // The redefinition keeps its entry: the same object, filled again.
    EXPECT_EQ(ShaderLibrary::FindShader("B"), b);
    // A is first built here, after both loads, so it picks up the second B and the C from the
    // second text.
    EXPECT_EQ(Source("A"), "second B;C;");
    EXPECT_EQ(Source("Late"), "later");

    // A built source is kept until its own element is loaded again.
    ASSERT_TRUE(Load("<shader id=\"C\">new C;</shader>"));
    // C now reads "new C;", but A's text was joined at the check above, when C was "C;".
    EXPECT_EQ(Source("A"), "second B;C;");
    ASSERT_TRUE(Load("<shader id=\"A\"><include url=\"#C\"/></shader>"));
    // Loading A again drops its built text, and it is joined anew from the current C.
    EXPECT_EQ(Source("A"), "new C;");
}

TEST_F(ShaderLibraryTest, AnIncludeOfAnIdNeverDefinedAddsNothing)
{
    // A's source starts with text, so its include of X is never followed. B joins Missing
    // (nothing), A ("a"), "#" and an empty url (nothing), giving "a".
    ASSERT_TRUE(Load("<shader id=\"A\">a<include url=\"#X\"/></shader>"
                     "<shader id=\"B\"><include url=\"#Missing\"/><include url=\"#A\"/><include url=\"#\"/><include url=\"\"/></shader>"));
    EXPECT_EQ(Source("B"), "a");
    // An id only named by an include is found with an empty source rather than missing.
    EXPECT_EQ(Source("Missing"), "");
}

TEST_F(ShaderLibraryTest, IncludeCyclesAreReportedAndEnd)
{
    // Each element opens with text, so the trace shows where the cut falls: A joins a;, then B's
    // b;, then C's c;, and C's include of A closes the loop and is dropped.
    ASSERT_TRUE(Load("<shader id=\"A\"><include>a;</include><include url=\"#B\"/></shader>"
                     "<shader id=\"B\"><include>b;</include><include url=\"#C\"/></shader>"
                     "<shader id=\"C\"><include>c;</include><include url=\"#A\"/></shader>"
                     "<shader id=\"Self\"><include>s;</include><include url=\"#Self\"/></shader>"));
    testing::internal::CaptureStdout();
    const std::string a = Source("A");
    const std::string self = Source("Self");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(a, "a;b;c;");
    EXPECT_EQ(self, "s;");
    // Both cycles are reported; the test only looks for the shared phrase.
    EXPECT_NE(output.find("include cycle"), std::string::npos) << output;
    // The built sources are kept: asking again reports nothing more.
    testing::internal::CaptureStdout();
    // B was built while A was joined, as b; plus C's c;, so this lookup uses the kept text and
    // prints nothing.
    EXPECT_EQ(Source("B"), "b;c;");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ShaderLibraryTest, BadInputIsReportedAndLoadsNothingOfItsFile)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* message;
    };
    // Each text breaks the syntax in a different place: stray text before the first element, data
    // that ends inside an element, and an attribute with no value.
    const Case cases[] = {
        {"text outside elements", "stray <shader id=\"X\">x</shader>", "ShaderLibrary: expected <"},
        {"unclosed element", "<shader id=\"X\">x", "ShaderLibrary: unexpected end of data"},
        {"attribute without value", "<shader id=\"X\" id2>x</shader>", "ShaderLibrary: expected ="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Load(c.text));
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // Even where the X element itself is whole, a failing text registers nothing from it.
        EXPECT_EQ(ShaderLibrary::FindShader("X"), nullptr);
    }
    // A null text is refused instead of being parsed.
    EXPECT_FALSE(ShaderLibrary::LoadFromXML(nullptr));

    testing::internal::CaptureStdout();
    // A shader with no id is only reported and skipped; the load still succeeds and the elements
    // after it are kept.
    EXPECT_TRUE(Load("<shader>no id</shader><shader id=\"After\">after</shader>"));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("ShaderLibrary - <shader> tags must have an 'id' attribute."), std::string::npos);
    EXPECT_EQ(Source("After"), "after");
}

TEST_F(ShaderLibraryTest, DirectoriesLoadEveryFileInListingOrderAtAnyDepth)
{
    const std::filesystem::path root = TestFilePath("shaders");
    std::filesystem::remove_all(root);
    // The expectations rely on the files being visited as a.txt, b.xml, c/deeper/z.cg, d.xml,
    // e.xml, and on any extension being loaded.
    WriteFile(root / "b.xml", "<shader id=\"Order\">b</shader><shader id=\"FromB\"><include url=\"#Deep\"/></shader>");
    WriteFile(root / "a.txt", "<shader id=\"Order\">a</shader>");
    WriteFile(root / "c" / "deeper" / "z.cg", "<shader id=\"Deep\">deep</shader><shader id=\"Order\">c/deeper/z</shader>");
    // The broken file fails alone: the directory load still returns true and e.xml after it still
    // loads.
    WriteFile(root / "d.xml", "<broken");
    WriteFile(root / "e.xml", "<shader id=\"AfterBroken\">e</shader>");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ShaderLibrary::LoadFromDirectory(root.string().c_str()));
    // Captured only to keep the report about d.xml out of the test log.
    testing::internal::GetCapturedStdout();
    // Order is defined in three files, and the one visited last, the nested file, wins.
    EXPECT_EQ(Source("Order"), "c/deeper/z");
    // FromB names Deep, which only a later file defines; the include is followed when FromB is
    // built.
    EXPECT_EQ(Source("FromB"), "deep");
    EXPECT_EQ(Source("AfterBroken"), "e");
    // A file that doesn't exist makes LoadFromFile return false.
    EXPECT_FALSE(ShaderLibrary::LoadFromFile((root / "missing.xml").string().c_str()));
    std::filesystem::remove_all(root);
}

// The parser recurses once per open element: a file nested deeper than it can
// take is refused before it is parsed, and the other files still load.
TEST_F(ShaderLibraryTest, FilesNestedTooDeeplyForTheParserAreRefused)
{
    // Builds a shader element wrapped round depth - 1 include levels, so the innermost element is
    // depth levels down.
    auto nested = [](int depth) {
        std::string text = "<shader id=\"Deep\">";
        for (int level = 1; level < depth; ++level)
            text += "<include>";
        for (int level = 1; level < depth; ++level)
            text += "</include>";
        return text + "</shader>";
    };
    const std::filesystem::path root = TestFilePath("nested-shaders");
    std::filesystem::remove_all(root);
    // Far deeper than the limit, so the file is refused by its depth before the recursive parser
    // runs.
    WriteFile(root / "deep.xml", nested(400000));
    // Exactly 1024 levels is allowed: this file loads, and no message names it.
    WriteFile(root / "deepest.xml", "<shader id=\"Deepest\">deepest</shader>" + nested(1024));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ShaderLibrary::LoadFromDirectory(root.string().c_str()));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("ShaderLibrary: " + (root / "deep.xml").string() +
                          " - Elements are nested deeper than 1024 levels."),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("deepest.xml"), std::string::npos) << output;
    EXPECT_EQ(Source("Deepest"), "deepest");
    std::filesystem::remove_all(root);

    testing::internal::CaptureStdout();
    // One level more is refused for an in-memory text too, with a message that names no file.
    EXPECT_FALSE(Load(nested(1025)));
    output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("ShaderLibrary: Elements are nested deeper than 1024 levels."), std::string::npos) << output;
}

TEST_F(ShaderLibraryTest, AcquiredShadersAreSharedByReferenceCount)
{
    ASSERT_TRUE(Load("<shader id=\"VS\">vertex</shader><shader id=\"FS\">fragment</shader>"));
    // The pair is a vertex id then a fragment id, and each source is built from the table.
    Shader* shader = ShaderLibrary::Acquire("VS", "FS");
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->vertexSource, "vertex");
    EXPECT_STREQ(shader->fragmentSource, "fragment");
    // The same pair gives back the cached object and raises its count to 2.
    EXPECT_EQ(ShaderLibrary::Acquire("VS", "FS"), shader);
    ASSERT_NE(ShaderLibrary::FindCachedShader("VS", "FS"), nullptr);
    EXPECT_EQ(ShaderLibrary::FindCachedShader("VS", "FS")->referenceCount, 2);

    // Swapping the roles makes a new entry, and an unknown id gives an empty fragment source.
    Shader* other = ShaderLibrary::Acquire("FS", "Unknown");
    EXPECT_NE(other, shader);
    EXPECT_STREQ(other->vertexSource, "fragment");
    EXPECT_STREQ(other->fragmentSource, "");

    ShaderLibrary::Unacquire(shader);
    EXPECT_EQ(ShaderLibrary::FindCachedShader("VS", "FS")->referenceCount, 1);
    ShaderLibrary::Unacquire(shader);
    // The last Unacquire drops the entry; the one cached shader left is other.
    EXPECT_EQ(ShaderLibrary::FindCachedShader("VS", "FS"), nullptr);
    EXPECT_EQ(ShaderLibrary::shaderCache.count, 1u);
    // A null pointer is accepted and does nothing.
    ShaderLibrary::Unacquire(nullptr);
    // "other" is left to the shut-down, which destroys it whatever its count.
}

TEST_F(ShaderLibraryTest, BuiltInShadersAreMadeOnceFromTheirIds)
{
    // The built-in getters use fixed ids; those not loaded here come out as empty sources, as the
    // cases show.
    ASSERT_TRUE(Load("<shader id=\"Engine_GUIQuad_VS\">quad vs</shader><shader id=\"Engine_GUIQuad_FS\">quad fs</shader>"
                     "<shader id=\"Engine_GUIShadow_FS\">shadow fs</shader>"));
    struct Case
    {
        const char* name;
        Shader* (*get)();
        const char* vertex;
        const char* fragment;
    };
    const Case cases[] = {
        {"quad", ShaderLibrary::GetGUIQuadShader, "quad vs", "quad fs"},
        {"text", ShaderLibrary::GetGUITextShader, "", ""},
        {"shadow", ShaderLibrary::GetGUIShadowShader, "", "shadow fs"},
        {"full-screen quad", ShaderLibrary::GetFullscreenQuadShader, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shader* shader = c.get();
        ASSERT_NE(shader, nullptr);
        // A second call returns the same object, so each built-in is made only once.
        EXPECT_EQ(c.get(), shader);
        EXPECT_STREQ(shader->vertexSource, c.vertex);
        EXPECT_STREQ(shader->fragmentSource, c.fragment);
    }
    // Shutdown clears each built-in pointer and empties the source table, and TearDown then calls
    // it a second time.
    ShaderLibrary::Shutdown();
    EXPECT_EQ(ShaderLibrary::guiQuadShader, nullptr);
    EXPECT_EQ(ShaderLibrary::guiTextShader, nullptr);
    EXPECT_EQ(ShaderLibrary::guiShadowShader, nullptr);
    EXPECT_EQ(ShaderLibrary::fullscreenQuadShader, nullptr);
    EXPECT_EQ(ShaderLibrary::shaders.count, 0u);
}

TEST_F(ShaderLibraryTest, AVeryDeepChainOfIncludesIsCutAndReported)
{
    // Id0 includes Id1, which includes Id2, ... down to the last, which has text.
    const int depth = 5000;
    std::string text;
    // Id0 through Id4999 each include the next, and Id5000 holds the text, so Id0 needs 5000
    // nested includes.
    for (int level = 0; level < depth; ++level)
        text += "<shader id=\"Id" + std::to_string(level) + "\"><include url=\"#Id" + std::to_string(level + 1) + "\"/></shader>";
    text += "<shader id=\"Id" + std::to_string(depth) + "\">bottom</shader>";
    ASSERT_TRUE(Load(text));
    testing::internal::CaptureStdout();
    const std::string top = Source("Id0");
    const std::string output = testing::internal::GetCapturedStdout();
    // Past the depth limit the chain is cut, and Id0 comes out empty instead of reaching "bottom".
    EXPECT_EQ(top, "");
    EXPECT_NE(output.find("nest deeper than"), std::string::npos) << output.substr(0, 200);
    // A source near the bottom is built whole.
    EXPECT_EQ(Source("Id4990"), "bottom");
}

TEST_F(ShaderLibraryTest, SourcesAreCopiedUnderTheLock)
{
    // A's first child is an include, so the text "!" after it is not an include and is left out: A
    // is just "b".
    ASSERT_TRUE(Load("<shader id=\"A\"><include url=\"#B\"/>!</shader><shader id=\"B\">b</shader>"));
    BraxCore::String source("unchanged");
    // The source is built if needed and copied into the caller's String.
    EXPECT_TRUE(ShaderLibrary::CopySource("A", source));
    EXPECT_STREQ(source.c_str(), "b");
    // An unknown id returns false and leaves the target as it was.
    EXPECT_FALSE(ShaderLibrary::CopySource("Unknown", source));
    EXPECT_STREQ(source.c_str(), "b");
}

// Materials define sources on the update thread while the main thread builds
// shaders; the sanitizers see any access that the lock does not cover.
TEST_F(ShaderLibraryTest, DefiningAndAcquiringOnTwoThreadsAtOnce)
{
    // VS includes Part twice while the other thread keeps redefining Part, so building VS reads
    // Part while it is being replaced.
    ASSERT_TRUE(Load("<shader id=\"VS\"><include url=\"#Part\"/><include url=\"#Part\"/></shader><shader id=\"Part\">p</shader>"));
    // Cycles through 50 material ids and flips Part between "p" and "q" on each round.
    std::thread definer([] {
        for (int round = 0; round < 2000; ++round)
        {
            const std::string id = "Material" + std::to_string(round % 50);
            ShaderLibrary::DefineShaderSource(id.c_str(), "vec4 diffuse();");
            ShaderLibrary::DefineShaderSource("Part", round % 2 == 0 ? "p" : "q");
        }
    });
    for (int round = 0; round < 2000; ++round)
    {
        const std::string id = "Material" + std::to_string(round % 50);
        // The fragment id may not be defined yet in early rounds; the test only asks for a
        // non-null shader.
        Shader* shader = ShaderLibrary::Acquire("VS", id.c_str());
        ASSERT_NE(shader, nullptr);
        BraxCore::String source;
        ShaderLibrary::CopySource(id.c_str(), source);
        // Each Acquire is matched by an Unacquire, so the cache must end empty.
        ShaderLibrary::Unacquire(shader);
    }
    // Joined before the count is checked, so no definition is still running.
    definer.join();
    EXPECT_EQ(ShaderLibrary::shaderCache.count, 0u);
}
