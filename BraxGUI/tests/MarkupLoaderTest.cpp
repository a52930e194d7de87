/*
 * Drives MarkupLoader without a server and inspects its results directly. These are the descriptor
 * chain from firstDescriptor, the StringBuilder lists of script, style and include URLs and
 * bodies, the error flag and message, and the reused parse buffer. The tests cover document order
 * and parent links, special nodes at any depth, and clearing state and releasing the lock after
 * rejected markup. They also cover buffer growth and the 1024-level nesting limit, counted as the
 * parser reads the document.
 */
#include <BraxGUI/MarkupLoader.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BraxGUI;

namespace
{
    // Null fields print as "(null)", keeping a null text apart from an empty one.
    std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

    // Every descriptor as "tag id parentid styleclass style text <parent id>".
    std::vector<std::string> Describe(const MarkupLoader& loader)
    {
        std::vector<std::string> lines;
        for (const ElementDescriptor* d = loader.firstDescriptor; d != nullptr; d = d->next)
            lines.push_back(Text(d->tag) + "|" + Text(d->id) + "|" + Text(d->parentid) + "|" + Text(d->styleclass) +
                            "|" + Text(d->style) + "|" + Text(d->text) + "|" +
                            (d->parent != nullptr ? Text(d->parent->id) : "-"));
        return lines;
    }

    std::vector<std::string> Ranges(const BraxCore::StringBuilder& list)
    {
        std::vector<std::string> texts;
        // Each node holds a start and end pointer into the loaded text, copied here as one string
        // per entry.
        for (const BraxCore::StringBuilderNode* node = list.root; node != nullptr; node = node->next)
            texts.emplace_back(node->start, node->end);
        return texts;
    }
}

TEST(MarkupLoaderTest, ElementsBecomeDescriptorsInDocumentOrder)
{
    MarkupLoader loader(nullptr);
    // The expectations show the loader's choices. An unknown attribute is ignored, and a repeated
    // id keeps the last value. Text keeps only what comes before the first child, with entities
    // decoded. Text inside CDATA is not taken.
    ASSERT_TRUE(loader.Load("<?xml version='1.0'?><!-- a comment -->"
                            "<div id='a' styleclass='big red' style='width: 1px' other='x'>"
                            "  first &amp; words <span id='b' parentid='p'/> dropped words"
                            "  <p id='c' id='d'><![CDATA[raw]]></p>"
                            "</div>"
                            "<empty/>"));
    EXPECT_FALSE(loader.error);
    std::vector<std::string> expected = {
        "div|a|(null)|big red|width: 1px|  first & words |-",
        "span|b|p|(null)|(null)||a",
        "p|d|(null)|(null)|(null)|(null)|a",
        "empty|(null)|(null)|(null)|(null)||-",
    };
    EXPECT_EQ(Describe(loader), expected);
}

// Every script and style node adds one body entry, which is empty when the node has no text,
// besides its url. Children of include and script nodes become no descriptors, so only outer and
// its anonymous div remain.
TEST(MarkupLoaderTest, SpecialNodesFillTheirListsAtAnyDepth)
{
    MarkupLoader loader(nullptr);
    ASSERT_TRUE(loader.Load("<div id='outer'>"
                            "  <script url='a.lua'>print(1 &lt; 2)</script>"
                            "  <style url='a.css'/>"
                            "  <div><include url='other.xml'><div id='ignored'/></include></div>"
                            "</div>"
                            "<script><![CDATA[if a < b then end]]></script>"
                            "<style>x { width: 1px; }</style>"
                            "<script url='b.lua'><div id='inside-script'/></script>"));
    EXPECT_EQ(Ranges(loader.scriptURLs), (std::vector<std::string>{"a.lua", "b.lua"}));
    EXPECT_EQ(Ranges(loader.scripts), (std::vector<std::string>{"print(1 < 2)", "if a < b then end", ""}));
    EXPECT_EQ(Ranges(loader.styleURLs), (std::vector<std::string>{"a.css"}));
    EXPECT_EQ(Ranges(loader.styles), (std::vector<std::string>{"", "x { width: 1px; }"}));
    EXPECT_EQ(Ranges(loader.includeURLs), (std::vector<std::string>{"other.xml"}));
    ASSERT_EQ(Describe(loader).size(), 2u);
    EXPECT_EQ(Describe(loader)[1], "div|(null)|(null)|(null)|(null)|(null)|outer");
}

TEST(MarkupLoaderTest, RejectedMarkupKeepsNothingAndFreesTheLock)
{
    const char* const broken[] = {"<div id='a'><span></div>", "<div id='a'", "<div id='a'>&unknown", "<a/><"};
    MarkupLoader loader(nullptr);
    // Each round first loads a valid document with a script, so a failed load must also clear
    // state left by the earlier success.
    for (const char* text : broken)
    {
        SCOPED_TRACE(text);
        // A loader that kept the lock would block here for ever.
        ASSERT_TRUE(loader.Load("<keep id='k'><script>x</script></keep>"));
        EXPECT_FALSE(loader.Load(text));
        EXPECT_TRUE(loader.error);
        EXPECT_EQ(loader.firstDescriptor, nullptr);
        EXPECT_EQ(loader.scripts.root, nullptr);
        EXPECT_EQ(std::string(loader.errorMessage.c_str()).rfind("MarkupLoader::Load() - ", 0), 0u)
            << loader.errorMessage.c_str();
    }
    MarkupLoader another(nullptr);
    EXPECT_TRUE(another.Load("<div/>"));
    // The message stays on the failed loader after another loader succeeds, so each loader keeps
    // its own error text.
    EXPECT_EQ(loader.errorMessage.lengthInTs > 0, true);
}

TEST(MarkupLoaderTest, TheBufferIsReusedAndGrown)
{
    MarkupLoader loader(nullptr);
    // The parse buffer is sized to the document plus its terminating NUL.
    ASSERT_TRUE(loader.Load("<a id='long-first-document'/>"));
    std::uint32_t size = loader.bufferSize;
    ASSERT_TRUE(loader.Load("<b/>"));
    // A shorter document reuses the buffer at its old size.
    EXPECT_EQ(loader.bufferSize, size);
    EXPECT_EQ(Describe(loader), (std::vector<std::string>{"b|(null)|(null)|(null)|(null)||-"}));
    std::string large = "<c id='" + std::string(1000, 'x') + "'/>";
    ASSERT_TRUE(loader.Load(large.c_str()));
    // The document is 7 + 1000 + 3 = 1010 characters, so the buffer grows to 1011.
    EXPECT_EQ(loader.bufferSize, large.size() + 1);
}

TEST(MarkupLoaderTest, NestingTooDeepForTheParserIsRefused)
{
    // Every level hides tag-like text in attribute values, a comment, CDATA and a processing
    // instruction, none of which may change the depth.
    auto nested = [](int depth, const char* inner) {
        std::string text;
        for (int level = 0; level < depth; ++level)
            text += "<a x='<b>' y=\"/>\"><!-- <c> --><![CDATA[<d>]]><?pi <e>?>";
        text += inner;
        for (int level = 0; level < depth; ++level)
            text += "</a>";
        return text;
    };
    MarkupLoader loader(nullptr);
    // 1023 levels of a plus the inner f make 1024, the deepest depth that is accepted; one more
    // level in the next load is refused.
    EXPECT_TRUE(loader.Load(nested(1023, "<f/>").c_str())) << loader.errorMessage.c_str();
    EXPECT_FALSE(loader.Load(nested(1024, "<f></f>").c_str()));
    EXPECT_STREQ(loader.errorMessage.c_str(), "MarkupLoader::Load() - Elements are nested deeper than 1024 levels.");
    EXPECT_EQ(loader.firstDescriptor, nullptr);
    // A very deep document is refused in the same way.
    EXPECT_FALSE(loader.Load(nested(100000, "").c_str()));
}

// The depth is counted as the parser reads the document: closing tags that
// the parser skips (inside a DOCTYPE's internal subset, a comment, CDATA, a
// processing instruction or an attribute value) cannot lower the count, and
// opening tags it skips do not raise it.
TEST(MarkupLoaderTest, NestingIsCountedAsTheParserReadsTheDocument)
{
    auto repeat = [](const std::string& part, int times) {
        std::string text;
        for (int count = 0; count < times; ++count)
            text += part;
        return text;
    };
    auto chain = [&](int depth) { return repeat("<a>", depth) + repeat("</a>", depth); };
    const std::string closers = repeat("</a>", 2000);
    const std::string openers = repeat("<a>", 2000);

    struct Case
    {
        const char* name;
        std::string text;
        bool loads;
    };
    // Each case states only whether Load succeeds, and every refusal must carry the nesting
    // message. The cases that load after 2000 skipped openers show that skipped opening tags were
    // not counted.
    const Case cases[] = {
        {"closing tags in a DOCTYPE's internal subset", "<!DOCTYPE x [" + closers + "]>" + chain(100000), false},
        {"closing tags behind nested brackets of the subset", "<!DOCTYPE x [[]" + closers + "[]]>" + chain(1025),
         false},
        {"closing tags in a comment", "<!--" + closers + "-->" + chain(100000), false},
        {"closing tags in CDATA", "<r><![CDATA[" + closers + "]]>" + chain(100000) + "</r>", false},
        {"closing tags in a processing instruction", "<?pi " + closers + "?>" + chain(100000), false},
        {"closing tags in an attribute value", "<r x='" + closers + "'>" + chain(100000) + "</r>", false},
        {"the deepest chain after a DOCTYPE", "<!DOCTYPE x [<!ELEMENT a ANY><!ATTLIST a y CDATA '>'>]>" + chain(1024),
         true},
        {"opening tags in the subset", "<!DOCTYPE x [" + openers + "]>" + chain(1024), true},
        {"opening tags in a comment", "<!--" + openers + "-->" + chain(1024), true},
        {"an unknown <! construct", "<!ELEMENT x>" + chain(1024), true},
        {"closing tags that name other elements", "<a><b></c></d>", true},
        {"one level too deep", chain(1025), false},
    };
    MarkupLoader loader(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loader.Load(c.text.c_str()), c.loads) << loader.errorMessage.c_str();
        if (!c.loads)
        {
            EXPECT_STREQ(loader.errorMessage.c_str(),
                         "MarkupLoader::Load() - Elements are nested deeper than 1024 levels.");
        }
    }
}
