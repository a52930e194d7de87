/*
 * Tests BraxCore::Regex. Match is true only when the pattern covers the whole text,
 * case-sensitively. Alternatives are tried left to right and the first success is kept, so "a|ab"
 * fails on "ab". A pattern that fails to compile leaves compiled null, matches nothing, and posts
 * exactly one message, which ErrorCollector catches here.
 */
#include "ErrorCollector.h"

#include <BraxCore/Regex.h>

#include <gtest/gtest.h>

TEST(Regex, MatchesOnlyWholeTexts)
{
    struct Case { const char* pattern; const char* text; bool matches; };
    const Case cases[] = {
        {".*\\.png", "a.png", true},
        {".*\\.png", "a.pngx", false},
        {".*\\.png", "x/a.PNG", false},          // case-sensitive
        {"a|ab", "ab", false},                   // the first alternative found ends early
        {"ab|a", "ab", true},
        {"ab", "a", false},                      // a partial match is no match
        {"(a|b)\\.png", "b.png", true},          // groups need room in the output vector
        {"((x)(y)(z)(w))+\\.ttf", "xyzwxyzw.ttf", true},
        {"(a|b)\\.png", "c.png", false},
        {"", "", true},
        {"", "x", false},
        {"D.*s", "Données", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
        BraxCore::Regex regex(c.pattern);
        EXPECT_EQ(regex.Match(c.text), c.matches);
    }
}

TEST(Regex, InvalidPatternIsPostedAndMatchesNothing)
{
    // Created before the Regex whose constructor posts the message.
    ErrorCollector errors;
    BraxCore::Regex regex("*.png");
    EXPECT_EQ(regex.compiled, nullptr);
    EXPECT_FALSE(regex.Match("a.png"));
    EXPECT_FALSE(regex.Match(""));
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "Regex::Regex() - Compilation failed at offset 0: nothing to repeat");
}
