/*
 * Checks that BRAXCORE_ASSERT passes quietly on a true condition and, on a false one, aborts
 * quoting the condition's text.
 */
#include <BraxCore/Assert.h>

#include <gtest/gtest.h>

TEST(Assert, PassingConditionDoesNothing)
{
    int count = 1;
    BRAXCORE_ASSERT(count == 1);
    SUCCEED();
}

TEST(AssertDeathTest, FailingConditionQuotesItsTextAndAborts)
{
    unsigned index = 3, count = 3;
    EXPECT_DEATH(BRAXCORE_ASSERT(index < count), "Assertion failed: index < count");
}
