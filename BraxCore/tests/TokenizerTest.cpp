/*
 * Checks Strings::Tokenizer, which walks a text one token at a time. The constructor already
 * stands on the first token, each Next moves to the following one, and start and end point at the
 * current token's bytes until both turn null at the end. A text is either sized or, with size -1
 * or no size, read up to its terminator. Delimiters default to white space, and runs of them give
 * no empty tokens.
 */
#include <BraxCore/Tokenizer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BraxCore;

namespace
{
    // Collects tokens until start and end are both null, checking that no token is empty.
    std::vector<std::string> Tokens(const char* text, std::int32_t size, const char* delimiters)
    {
        std::vector<std::string> tokens;
        // The loop goes on while either pointer is set; both null is the only end signal.
        for (Strings::Tokenizer tokenizer(text, size, delimiters); tokenizer.start || tokenizer.end; tokenizer.Next())
        {
            EXPECT_LT(tokenizer.start, tokenizer.end);
            tokens.emplace_back(tokenizer.start, tokenizer.end);
        }
        return tokens;
    }
}

TEST(Tokenizer, SplitsAtDelimitersAndCollapsesRuns)
{
    using List = std::vector<std::string>;
    struct Case { const char* text; std::int32_t size; const char* delimiters; List tokens; };
    // A size cuts the text: "a b c" with size 3 or 4 sees only "a b" or "a b ", so "c" never
    // appears. A null text, an empty text and size 0 all give no token.
    const Case cases[] = {
        {"  a  bc ", -1, nullptr, {"a", "bc"}},
        {"a b c", 3, nullptr, {"a", "b"}},
        {"a b c", 4, nullptr, {"a", "b"}},
        {"x/y/", -1, "/", {"x", "y"}},
        {"/usr//local/", -1, "/", {"usr", "local"}},
        {"line one\nline two\n\n", -1, "\n", {"line one", "line two"}},
        {"", -1, nullptr, {}},
        {" \t\n ", -1, nullptr, {}},
        {"///", -1, "/", {}},
        {"abc", 0, nullptr, {}},
        {nullptr, -1, nullptr, {}},
        {"single", -1, nullptr, {"single"}},
        {"single", 6, nullptr, {"single"}},
        // Several delimiters, multi-byte ones among them.
        {"a,b;c\xC2\xB7" "d", -1, ",;\xC2\xB7", {"a", "b", "c", "d"}},
        // U+00A0 and U+3000 are white space; U+200B is not.
        {"bold\xC2\xA0italic\xE3\x80\x80x\xE2\x80\x8By", -1, nullptr, {"bold", "italic", "x\xE2\x80\x8By"}},
        {"\xC3\xA9t\xC3\xA9 \xC3\xA0", -1, nullptr, {"\xC3\xA9t\xC3\xA9", "\xC3\xA0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(c.tokens, Tokens(c.text, c.size, c.delimiters));
    }
}

// For "  ab cd  " with size 9 the first token spans bytes 2 to 4, and remaining counts the bytes
// after its end: 9 - 4 = 5.
TEST(Tokenizer, TracksTheRemainingBytesOfASizedText)
{
    const char* text = "  ab cd  ";
    Strings::Tokenizer tokenizer(text, 9);
    EXPECT_FALSE(tokenizer.nullTerminated);
    EXPECT_EQ(text + 2, tokenizer.start);
    EXPECT_EQ(text + 4, tokenizer.end);
    EXPECT_EQ(5, tokenizer.remaining);

    tokenizer.Next();
    EXPECT_EQ(text + 5, tokenizer.start);
    EXPECT_EQ(text + 7, tokenizer.end);
    // The second token ends at byte 7, so 9 - 7 = 2 bytes remain, both delimiters.
    EXPECT_EQ(2, tokenizer.remaining);

    tokenizer.Next();
    EXPECT_EQ(nullptr, tokenizer.start);
    EXPECT_EQ(nullptr, tokenizer.end);

    // Finished stays finished.
    tokenizer.Next();
    EXPECT_EQ(nullptr, tokenizer.start);
    EXPECT_EQ(nullptr, tokenizer.end);
}

// With size 5 the second token of "ab cdef" stops at byte 5 rather than at the terminator at 7,
// leaving 0 bytes.
TEST(Tokenizer, LastTokenOfASizedTextEndsAtItsSize)
{
    const char* text = "ab cdef";
    Strings::Tokenizer tokenizer(text, 5);
    tokenizer.Next();
    EXPECT_EQ(text + 3, tokenizer.start);
    EXPECT_EQ(text + 5, tokenizer.end);
    EXPECT_EQ(0, tokenizer.remaining);

    Strings::Tokenizer terminated(text);
    EXPECT_TRUE(terminated.nullTerminated);
    terminated.Next();
    EXPECT_EQ(text + 7, terminated.end);
    // A null-terminated text keeps no byte count, so remaining stays negative rather than reaching
    // 0.
    EXPECT_LT(terminated.remaining, 0);
}
