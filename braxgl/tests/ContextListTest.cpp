/*
 * Checks the global context list's growth, shrinking, removal and per-thread lookup, with the list
 * reset before each test and freed after it.
 */
#include "ContextList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct ContextListFixture : ::testing::Test
    {
        std::vector<BraxGLcontext> contexts = std::vector<BraxGLcontext>(40);

        void SetUp() override
        {
            ASSERT_TRUE(BraxGLContextList_Reset());
        }
        void TearDown() override
        {
            braxglCurrentContext = nullptr;
            BraxGLContextList_Free();
        }
        void Append(unsigned count)
        {
            for (unsigned i = 0; i < count; ++i)
            {
                // Indexed by the current count, so contexts[i] is always the i-th context
                // appended.
                braxglCurrentContext = &contexts[braxglContextList.count];
                ASSERT_TRUE(BraxGLContextList_AppendCurrent());
            }
        }
    };
}

TEST_F(ContextListFixture, GrowsByDoublingAndShrinksToNoLessThanSixteen)
{
    EXPECT_EQ(braxglContextList.capacity, 16u);
    Append(16);
    EXPECT_EQ(braxglContextList.capacity, 16u);
    Append(1);
    EXPECT_EQ(braxglContextList.capacity, 32u);
    Append(16);
    EXPECT_EQ(braxglContextList.capacity, 64u);
    EXPECT_EQ(braxglContextList.count, 33u);

    // Removing keeps the order of the others; the storage shrinks once it is less than half used.
    BraxGLContextList_Remove(&contexts[0]);
    EXPECT_EQ(braxglContextList.contexts[0], &contexts[1]);
    EXPECT_EQ(braxglContextList.capacity, 64u);
    BraxGLContextList_Remove(&contexts[1]);
    EXPECT_EQ(braxglContextList.count, 31u);
    // 31 entries in 64 slots is under half, so the capacity drops to the count itself.
    EXPECT_EQ(braxglContextList.capacity, 31u);
    for (unsigned i = 2; i < 33; ++i)
        BraxGLContextList_Remove(&contexts[i]);
    EXPECT_EQ(braxglContextList.count, 0u);
    // Never shrinks below 16, even when empty.
    EXPECT_EQ(braxglContextList.capacity, 16u);

    BraxGLContextList_Remove(&contexts[39]);  // absent: nothing happens
    EXPECT_EQ(braxglContextList.count, 0u);
    BraxGLContextList_Free();
    EXPECT_EQ(braxglContextList.capacity, 0u);
    EXPECT_EQ(braxglContextList.contexts, nullptr);
}

TEST_F(ContextListFixture, FindsTheFirstContextTheCallingThreadOwns)
{
    Append(3);
    EXPECT_EQ(braxglGetThreadContext(), nullptr);
    contexts[2].ownerThread = braxglCurrentThreadId();
    // Another thread's id does not match.
    contexts[1].ownerThread = braxglCurrentThreadId() + 1;
    EXPECT_EQ(braxglGetThreadContext(), &contexts[2]);
    contexts[0].ownerThread = braxglCurrentThreadId();
    // The first match in list order wins, not the one appended last.
    EXPECT_EQ(braxglGetThreadContext(), &contexts[0]);
}
