/*
 * Checks that ToString turns signed and unsigned integers, doubles and floats into the expected
 * decimal text. Floating values always carry six decimals, so -0.0000004 rounds to a signed zero.
 */
#include <BraxCore/ToString.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace BraxCore;

TEST(ToString, FormatsEachNumberKind)
{
    struct Case { String text; const char* expected; };
    const Case cases[] = {
        {ToString(-7), "-7"},
        {ToString(0), "0"},
        {ToString(static_cast<std::int32_t>(-2147483647 - 1)), "-2147483648"},
        {ToString(4294967295u), "4294967295"},
        {ToString(1.5), "1.500000"},
        {ToString(0.1f), "0.100000"},
        {ToString(-0.0000004), "-0.000000"},
        // The 64-byte buffer cuts what does not fit to 63 characters.
        {ToString(1e100), "100000000000000001590289110975991804683608085639452813897813275"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // The length must match too, so a result padded or cut inside the buffer fails even when
        // its text compares equal.
        EXPECT_STREQ(c.expected, c.text.c_str());
        EXPECT_EQ(std::strlen(c.expected), c.text.lengthInTs);
    }
}
