/*
 * Tests String, which owns a copy of its text in data, with lengthInTs as the byte count up to the
 * first NUL. Construction, copying, Assign, Append and operator+ each give the result a buffer of
 * its own, and c_str asserts that data is set.
 */
#include <BraxCore/String.h>

#include <gtest/gtest.h>

#include <string>

using namespace BraxCore;

TEST(String, ConstructionCopiesTheText)
{
    // A size of -1 reads up to the NUL; otherwise that many bytes are copied. A null text gives an
    // empty owned buffer.
    struct Case { const char* text; std::int32_t size; const char* expected; std::uint32_t length; };
    const Case cases[] = {
        {nullptr, -1, "", 0},
        {nullptr, 5, "", 0},
        {"", -1, "", 0},
        {"abcdef", 3, "abc", 3},
        {"abcdef", -1, "abcdef", 6},
        {"h\xC3\xA9llo", -1, "h\xC3\xA9llo", 6},
        // The length stops at the first NUL of the copied bytes.
        {"ab\0cd", 5, "ab", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        String string(c.text, c.size);
        ASSERT_NE(nullptr, string.data);
        // Even an empty result has its own allocation, distinct from the source.
        EXPECT_NE(c.text, string.data);
        EXPECT_STREQ(c.expected, string.c_str());
        EXPECT_EQ(c.length, string.lengthInTs);
    }
}

TEST(String, CopiesOwnTheirText)
{
    String original("value");
    String copy(original);
    EXPECT_NE(original.data, copy.data);
    EXPECT_STREQ("value", copy.c_str());
    EXPECT_EQ(5u, copy.lengthInTs);

    String assigned("other");
    assigned = original;
    EXPECT_NE(original.data, assigned.data);
    EXPECT_STREQ("value", assigned.c_str());
    EXPECT_EQ(5u, assigned.lengthInTs);

    String& self = assigned;
    // Self-assignment through a reference must keep the text.
    assigned = self;
    EXPECT_STREQ("value", assigned.c_str());
}

TEST(String, AssignReplacesTheText)
{
    String string("first");
    // The count takes the first 6 bytes, "second".
    string.Assign("second text", 6);
    EXPECT_STREQ("second", string.c_str());
    EXPECT_EQ(6u, string.lengthInTs);

    string.Assign(nullptr);
    ASSERT_NE(nullptr, string.data);
    EXPECT_STREQ("", string.c_str());
    EXPECT_EQ(0u, string.lengthInTs);

    // A text inside the String's own data is copied before the old data goes.
    string.Assign("prefix-suffix");
    // The new text starts inside the old buffer, 7 bytes into "prefix-suffix".
    string.Assign(string.c_str() + 7);
    EXPECT_STREQ("suffix", string.c_str());
    EXPECT_EQ(6u, string.lengthInTs);
}

TEST(String, AppendMakesANewAllocation)
{
    String string("key");
    string.Append("=");
    string.Append("value;rest", 5);
    EXPECT_STREQ("key=value", string.c_str());
    EXPECT_EQ(9u, string.lengthInTs);

    const char* before = string.data;
    string.Append(nullptr);
    EXPECT_STREQ("key=value", string.c_str());
    EXPECT_EQ(9u, string.lengthInTs);
    // Appending nothing still replaces data with a new allocation.
    EXPECT_NE(before, string.data);

    // Appending the String's own text works, since the join is made first.
    String twice("ab");
    twice.Append(twice.c_str());
    EXPECT_STREQ("abab", twice.c_str());
    EXPECT_EQ(4u, twice.lengthInTs);
}

TEST(String, PlusLeavesItsOperandsUnchanged)
{
    String ab("ab");
    String cd("cd");
    String joined = ab + cd;
    EXPECT_STREQ("abcd", joined.c_str());
    EXPECT_EQ(4u, joined.lengthInTs);
    EXPECT_STREQ("ab", ab.c_str());
    EXPECT_EQ(2u, ab.lengthInTs);
    EXPECT_STREQ("cd", cd.c_str());

    String withText = ab + "xyz";
    EXPECT_STREQ("abxyz", withText.c_str());
    EXPECT_EQ(5u, withText.lengthInTs);
    // A null right operand adds nothing.
    EXPECT_STREQ("ab", (ab + nullptr).c_str());
}

TEST(StringDeathTest, CStrChecksItsData)
{
    String string("x");
    char* data = string.data;
    // data is set to null only to trigger the assertion inside c_str, whose message the death test
    // matches.
    string.data = nullptr;
    EXPECT_DEATH(string.c_str(), "this->data != nullptr");
    // Restored so the destructor releases the original buffer.
    string.data = data;
}
