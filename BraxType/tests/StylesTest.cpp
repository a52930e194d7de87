/*
 * Tests the style-word list. AddStyles splits text at white space and normalises each word,
 * dropping some words and mapping several spellings onto one. CopyStyles replaces a list with a
 * normalised copy of another, and GetStyleScore compares two lists and reports whether they match
 * exactly. Lists are chains of StringBuilderNode whose words must be freed with ClearStyles, which
 * the Styles helper does when it goes out of scope.
 */
#include <BraxCore/Strings.h>
#include <BraxType/Styles.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BraxType;

namespace
{
    // Walks from root through next and copies each node's [start, end) byte range.
    std::vector<std::string> Words(const StyleList& styles)
    {
        std::vector<std::string> words;
        for (const BraxCore::StringBuilderNode* node = styles.root; node != nullptr; node = node->next)
            words.emplace_back(node->start, node->end);
        return words;
    }

    // Owns its words for the length of a test.
    struct Styles
    {
        StyleList list;
        // Null text adds nothing, so a default Styles starts empty.
        explicit Styles(const char* text = nullptr) { AddStyles(list, text); }
        ~Styles() { ClearStyles(list); }
    };
}

TEST(Styles, WordsAreNormalisedAndKeptOnce)
{
    Styles styles("Bold demi OBLIQUE Regular italic");
    // OBLIQUE and italic both become Italic and appear once; demi and Regular are dropped.
    EXPECT_EQ(Words(styles.list), (std::vector<std::string>{"Bold", "Italic"}));

    Styles dropped("Book Medium regular");
    EXPECT_TRUE(Words(dropped.list).empty());
    // Once every word is dropped, lengthInTs counts nothing.
    EXPECT_EQ(dropped.list.lengthInTs, 0u);
}

TEST(Styles, AWordKeepsTheCaseInWhichItFirstArrived)
{
    Styles styles("bold");
    AddStyle(styles.list, "Bold");
    EXPECT_EQ(Words(styles.list), (std::vector<std::string>{"bold"}));
}

TEST(Styles, AddStylesSplitsAtUnicodeWhiteSpace)
{
    // The split after \xA0 stops the C of Condensed being read as a hex digit of the escape; the
    // two-byte sequence counts as white space.
    Styles styles("  Bold\xC2\xA0" "Condensed\t");
    EXPECT_EQ(Words(styles.list), (std::vector<std::string>{"Bold", "Condensed"}));
    AddStyles(styles.list, nullptr);
    EXPECT_EQ(Words(styles.list).size(), 2u);
}

TEST(Styles, SizedWordsAddOnlyTheirBytes)
{
    Styles styles;
    AddStyle(styles.list, "Boldface", 4);
    EXPECT_EQ(Words(styles.list), (std::vector<std::string>{"Bold"}));
}

TEST(Styles, CopyNormalisesAgainAndSplitsWordsWithWhiteSpace)
{
    // A word holding white space can only come from a cache file.
    StyleList source;
    // Appended without normalising, the way a cache file would leave it; ClearStyles(source) frees
    // it at the end.
    char* word = BraxCore::Strings::Create("Bold Italic");
    source.Append(word);
    Styles destination("Light");

    // Light is gone afterwards, so the copy replaces the destination's words rather than adding to
    // them.
    CopyStyles(destination.list, source);
    EXPECT_EQ(Words(destination.list), (std::vector<std::string>{"Bold", "Italic"}));
    ClearStyles(source);
}

TEST(Styles, Score)
{
    struct Case { const char* a; const char* b; int score; bool exact; };
    // Each word matched in the other list, ignoring case, adds 75, and each unmatched word on
    // either side takes away 75. Bold Italic against Bold gives 75 - 75 = 0, and Bold against
    // Italic gives -75 - 75 = -150. Exact holds only when no word is left unmatched, which
    // includes two empty lists.
    const Case cases[] = {
        {"", "", 0, true},
        {"Bold", "bold", 75, true},
        {"Bold", "", -75, false},
        {"", "Bold", -75, false},
        {"Bold Italic", "Bold", 0, false},
        {"Bold", "Italic", -150, false},
        {"Italic Bold", "bold italic", 150, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        Styles a(c.a);
        Styles b(c.b);
        // Starts opposite to the expected value, which proves GetStyleScore writes it in every
        // case.
        bool exact = !c.exact;
        EXPECT_EQ(GetStyleScore(a.list, b.list, exact), c.score);
        EXPECT_EQ(exact, c.exact);
        // Scoring leaves the first list unchanged.
        EXPECT_EQ(Words(a.list), Words(Styles(c.a).list));
    }
}

TEST(Styles, ScorePairsEachWordOnce)
{
    // Two words equal ignoring case can only stand in one list through a cache file.
    StyleList twice;
    twice.Append(BraxCore::Strings::Create("Bold"));
    twice.Append(BraxCore::Strings::Create("BOLD"));
    Styles once("bold");
    bool exact = true;
    // Once bold is paired with Bold, BOLD has no partner: 75 - 75 = 0.
    EXPECT_EQ(GetStyleScore(twice, once.list, exact), 0);
    EXPECT_FALSE(exact);
    ClearStyles(twice);
}
