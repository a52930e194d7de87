#include <BraxCore/Strings.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace BraxCore;

namespace
{
    // Copies the bytes into a heap block of exactly that size, so that
    // AddressSanitizer reports any read past the last byte.
    struct ExactText
    {
        explicit ExactText(const std::vector<unsigned char>& bytes)
            : data(static_cast<char*>(std::malloc(bytes.size())))
        {
            std::memcpy(data, bytes.data(), bytes.size());
        }
        ~ExactText() { std::free(data); }
        char* data;
    };
}

TEST(StringsNextChar, DecodesEachSequenceLengthAndMovesByItsBytes)
{
    struct Case { std::vector<unsigned char> bytes; std::int32_t size; std::int32_t codePoint; std::int32_t moved; std::int32_t remainingAfter; };
    const Case cases[] = {
        {{'A', 0}, -1, 'A', 1, -1},
        {{0xC3, 0xA9, 0}, -1, 0xE9, 2, -1},
        {{0xC3, 0xA9}, 2, 0xE9, 2, 0},
        {{0xE2, 0x82, 0xAC, 0}, -1, 0x20AC, 3, -1},
        {{0xE2, 0x82, 0xAC, 'x'}, 4, 0x20AC, 3, 1},
        {{0xF0, 0x9F, 0x98, 0x80, 0}, -1, 0x1F600, 4, -1},
        {{0xF0, 0x9F, 0x98, 0x80}, 4, 0x1F600, 4, 0},
        // Bytes that cannot start a character come back as themselves.
        {{0x80, 0}, -1, 0x80, 1, -1},
        {{0xBF}, 1, 0xBF, 1, 0},
        // Continuation bytes are not validated: C2 41 gives 0x41 and takes both.
        {{0xC2, 0x41, 0}, -1, 0x41, 2, -1},
        // A lead byte that cannot start a sequence ends the text, past the lead byte.
        {{0xFF, 0}, -1, 0, 1, -1},
        {{0xF8, 0x80, 0x80, 0x80, 0x80}, 5, 0, 1, 5},
        // A sequence longer than what is left of a sized text ends it.
        {{0xC3, 0xA9}, 1, 0, 1, 1},
        {{0xE2, 0x82, 0xAC}, 2, 0, 1, 2},
        {{0xF0, 0x9F, 0x98, 0x80}, 3, 0, 1, 3},
        // Overlong NUL reads as the end of the text.
        {{0xC0, 0x80, 0}, -1, 0, 2, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.bytes) + " size " + std::to_string(c.size));
        ExactText text(c.bytes);
        const char* cursor = text.data;
        std::int32_t remaining = c.size;
        EXPECT_EQ(c.codePoint, Strings::NextChar(cursor, remaining));
        EXPECT_EQ(c.moved, cursor - text.data);
        EXPECT_EQ(c.remainingAfter, remaining);
    }
}

TEST(StringsNextChar, NullCursorEmptyRemainderAndNulMoveNothing)
{
    const char* cursor = nullptr;
    std::int32_t remaining = -1;
    EXPECT_EQ(0, Strings::NextChar(cursor, remaining));
    EXPECT_EQ(nullptr, cursor);

    const char* text = "abc";
    cursor = text;
    remaining = 0;
    EXPECT_EQ(0, Strings::NextChar(cursor, remaining));
    EXPECT_EQ(text, cursor);
    EXPECT_EQ(0, remaining);

    const char* empty = "";
    cursor = empty;
    remaining = 5;
    EXPECT_EQ(0, Strings::NextChar(cursor, remaining));
    EXPECT_EQ(empty, cursor);
    EXPECT_EQ(5, remaining);
}

// A NUL-terminated text cut short by its NUL inside a sequence: the decoder
// must stop at the NUL whatever the lead byte announced. Each text is an exact
// heap block, so a read past the NUL is an AddressSanitizer error.
TEST(StringsNextChar, NeverReadsPastTheNulOfATruncatedSequence)
{
    const std::vector<unsigned char> texts[] = {
        {0xC3, 0},
        {0xE2, 0},
        {0xE2, 0x82, 0},
        {0xF0, 0},
        {0xF0, 0x9F, 0},
        {0xF0, 0x9F, 0x98, 0},
    };
    for (const std::vector<unsigned char>& bytes : texts)
    {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        ExactText text(bytes);
        const char* cursor = text.data;
        std::int32_t remaining = -1;
        EXPECT_EQ(0, Strings::NextChar(cursor, remaining));
        EXPECT_EQ(text.data + 1, cursor);
        EXPECT_EQ(-1, remaining);

        // Every scan stops there too.
        EXPECT_EQ(0, Strings::GetCharacterCount(text.data));
        EXPECT_EQ(0, Strings::Compare(text.data, -1, "", -1));
        EXPECT_EQ(nullptr, Strings::FindFirstOf(text.data, -1, nullptr));
        EXPECT_EQ(nullptr, Strings::FindFirst(text.data, 0x80));
    }
}

TEST(StringsCreate, CopiesSizedAndNulTerminatedTexts)
{
    struct Case { const char* text; std::int32_t size; const char* expected; };
    const Case cases[] = {
        {"abcdef", 3, "abc"},
        {"abcdef", -1, "abcdef"},
        {"abc", 0, ""},
        {nullptr, -1, ""},
        {nullptr, 4, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        char* copy = Strings::Create(c.text, c.size);
        ASSERT_NE(nullptr, copy);
        EXPECT_STREQ(c.expected, copy);
        EXPECT_NE(c.text, copy);
        std::free(copy);
    }
}

TEST(StringsCompare, OrdersByCodePointWithTheEndAsZero)
{
    struct Case { const char* a; std::int32_t sizeA; const char* b; std::int32_t sizeB; std::int32_t result; };
    const Case cases[] = {
        {"abc", -1, "abcd", 3, 0},
        {"abc", -1, "abd", -1, -1},
        {"abd", -1, "abc", -1, 1},
        {nullptr, -1, "", -1, 0},
        {nullptr, -1, "a", -1, -1},
        {"Mode", -1, "Model", -1, -1},
        {"Model", -1, "Mode", -1, 1},
        {"abc", -1, "ABC", -1, 1},
        // Code point order, not byte order of a signed char: U+00E9 after 'z'.
        {"\xC3\xA9", -1, "z", -1, 1},
        // U+20AC (3 bytes) after U+00E9 (2 bytes).
        {"\xE2\x82\xAC", -1, "\xC3\xA9", -1, 1},
        // A sized range equals a NUL-terminated text with the same code points.
        {"key=value", 3, "key", -1, 0},
        {"key=value", 3, "key=", -1, -1},
        // ASCII meeting a longer sequence part way, and a stray continuation byte.
        {"a\xC3\xA9", -1, "az", -1, 1},
        {"az", -1, "a\xC3\xA9", -1, -1},
        {"ab", 1, "a\xC3\xA9", 1, 0},
        {"a\x80", -1, "a", -1, 1},
        // Sized texts that share whole words of ASCII first, then differ, end,
        // hold a NUL (the end of the text) or leave ASCII.
        {"abcdefgh12345678x", 17, "abcdefgh12345678y", 17, -1},
        {"abcdefgh12345678", 16, "abcdefgh12345678y", 17, -1},
        {"abcdefgh\0zzzzzzz", 16, "abcdefgh\0aaaaaaa", 16, 0},
        {"abcdefgh1234\xC3\xA9xy", 18, "abcdefgh1234zzzzzz", 18, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
        EXPECT_EQ(c.result, Strings::Compare(c.a, c.sizeA, c.b, c.sizeB));
    }
}

TEST(StringsEqualsIgnoreCase, FoldsOnlyAsciiLetters)
{
    struct Case { const char* a; std::int32_t sizeA; const char* b; std::int32_t sizeB; bool equal; };
    const Case cases[] = {
        {"Bold", -1, "BOLD", -1, true},
        {"Bold", -1, "Bol", -1, false},
        {"Bol", -1, "Bold", -1, false},
        {"\xC3\xA9", -1, "\xC3\x89", -1, false},
        {"Italic text", 6, "ITALIC", -1, true},
        {"", -1, nullptr, -1, true},
        {"[", -1, "{", -1, false},
        {"x\xC3\xA9Y", -1, "X\xC3\xA9y", -1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
        EXPECT_EQ(c.equal, Strings::EqualsIgnoreCase(c.a, c.sizeA, c.b, c.sizeB));
    }
}

TEST(StringsFind, FindsCodePointsAndSetMembers)
{
    const char* text = "ab\xC3\xA9 cd";
    EXPECT_EQ(text + 2, Strings::FindFirst(text, 0xE9));
    EXPECT_EQ(nullptr, Strings::FindFirst(text, 'z'));
    EXPECT_EQ(nullptr, Strings::FindFirst(nullptr, 'a'));

    struct Case { const char* text; std::int32_t size; const char* delimiters; std::int32_t firstOf; std::int32_t firstNotOf; };
    const Case cases[] = {
        {"ab cd", -1, nullptr, 2, 0},
        {"  ab", -1, nullptr, 0, 2},
        {"ab/cd", -1, "/", 2, 0},
        {"//x", -1, "/", 0, 2},
        {"x,\xC3\xA9y", -1, "\xC3\xA9,", 1, 0},
        {"\xC3\xA9\xC3\xA9y", -1, "\xC3\xA9", 0, 4},
        // The last character of a sized text is examined, nothing after it.
        {"ab/", 3, "/", 2, 0},
        {"ab/", 2, "/", -1, 0},
        {"//a", 2, "/", 0, -1},
        {"abc", 0, nullptr, -1, -1},
        {"", -1, nullptr, -1, -1},
        // U+00A0 and U+3000 are white space, U+200B is not.
        {"a\xC2\xA0", -1, nullptr, 1, 0},
        {"\xE3\x80\x80z", -1, nullptr, 0, 3},
        {"\xE2\x80\x8B", -1, nullptr, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const char* firstOf = Strings::FindFirstOf(c.text, c.size, c.delimiters);
        const char* firstNotOf = Strings::FindFirstNotOf(c.text, c.size, c.delimiters);
        EXPECT_EQ(c.firstOf < 0 ? nullptr : c.text + c.firstOf, firstOf);
        EXPECT_EQ(c.firstNotOf < 0 ? nullptr : c.text + c.firstNotOf, firstNotOf);
    }
}

TEST(StringsGetCharacterCount, CountsCodePointsNotBytes)
{
    EXPECT_EQ(5, Strings::GetCharacterCount("h\xC3\xA9llo"));
    EXPECT_EQ(0, Strings::GetCharacterCount(""));
    EXPECT_EQ(0, Strings::GetCharacterCount(nullptr));
    EXPECT_EQ(2, Strings::GetCharacterCount("\xE2\x82\xAC\xF0\x9F\x98\x80"));
    // An undecodable lead byte ends the count.
    EXPECT_EQ(2, Strings::GetCharacterCount("ab\xFF" "cd"));
}

TEST(StringsWhitespace, SkipAndTrailingGiveTheTrimmedRange)
{
    struct Case { const char* text; std::int32_t size; std::int32_t skipped; std::int32_t trailing; };
    const Case cases[] = {
        {"  x ", -1, 2, 3},
        {"x", -1, 0, 1},
        {"   ", -1, 3, 0},
        {"", -1, 0, 0},
        {"\t\r\n a b \n", -1, 4, 7},
        // Within a sized range only.
        {"  x   y", 4, 2, 3},
        {"\xC2\xA0\xE3\x80\x80v\xE2\x80\x8B", -1, 5, 9},
        // U+1680, U+180E, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+0085.
        {"\xE1\x9A\x80\xE1\xA0\x8E\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F\xC2\x85" "q", -1, 26, 27},
        // No character that is not white space before an undecodable byte:
        // the skip ends just past that byte.
        {"  \xFF", -1, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text + c.skipped, Strings::SkipWhitespace(c.text, c.size));
        EXPECT_EQ(c.text + c.trailing, Strings::FindTrailingWhitespace(c.text, c.size));
    }
}
