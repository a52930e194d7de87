/*
 * Exercises GameEventQueue through Push and Pop. Drain pops until Pop returns false and records
 * each event's code, a and b. In the expectations a size event has code 2 and a key event has code
 * 5. One test checks that a size event merges only into a size event right before it. The other
 * checks that the ring grows while keeping first-in first-out order across its end.
 */
#include <BraxEngine/GameEventQueue.h>

#include <gtest/gtest.h>

#include <vector>

using BraxEngine::GameEvent;
using BraxEngine::GameEventQueue;

namespace
{
    std::vector<std::vector<int>> Drain(GameEventQueue& queue)
    {
        std::vector<std::vector<int>> events;
        GameEvent event = {};
        while (queue.Pop(event))
            events.push_back({event.code, event.a, event.b});
        return events;
    }

    GameEvent Size(int width, int height)
    {
        // Field order is code, a, b and two further fields left at 0.
        return {BraxEngine::GameEvent_Size, width, height, 0, 0};
    }

    GameEvent Key(int key)
    {
        return {BraxEngine::GameEvent_KeyDown, key, 0, 0, 0};
    }
}

TEST(GameEventQueueTest, OnlyAdjacentSizeEventsMerge)
{
    struct Case
    {
        const char* what;
        std::vector<GameEvent> pushed;
        std::vector<std::vector<int>> queued;
    };
    // Adjacent size events collapse into one holding the newest dimensions: sizes (1,2), (3,4),
    // (5,6) leave only (5,6). A key in between stops the merge. Identical keys never merge.
    const Case cases[] = {
        {"three sizes", {Size(1, 2), Size(3, 4), Size(5, 6)}, {{2, 5, 6}}},
        {"size, key, size", {Size(1, 2), Key(65), Size(5, 6)}, {{2, 1, 2}, {5, 65, 0}, {2, 5, 6}}},
        {"key, size, size", {Key(65), Size(1, 2), Size(5, 6)}, {{5, 65, 0}, {2, 5, 6}}},
        {"keys stay apart", {Key(65), Key(65)}, {{5, 65, 0}, {5, 65, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameEventQueue queue;
        for (const GameEvent& event : c.pushed)
            queue.Push(event);
        EXPECT_EQ(Drain(queue), c.queued);
    }
}

TEST(GameEventQueueTest, TheRingGrowsAndKeepsTheOrderAcrossItsEnd)
{
    GameEventQueue queue;
    std::vector<std::vector<int>> expected;
    GameEvent event = {};
    // Fill, take some out so the head moves, and fill past the end of the ring.
    for (int i = 0; i < 3; ++i)
        queue.Push(Key(i));
    EXPECT_EQ(queue.capacity, 3u);
    // Two pops move the head to the ring's third entry, so later pushes wrap past the end before
    // the ring grows.
    queue.Pop(event);
    queue.Pop(event);
    for (int i = 3; i < 20; ++i)
        queue.Push(Key(i));
    EXPECT_EQ(queue.capacity, 31u);
    // Keys 0 and 1 were popped, so 2 to 19 remain in push order.
    for (int i = 2; i < 20; ++i)
        expected.push_back({5, i, 0});
    EXPECT_EQ(Drain(queue), expected);
    EXPECT_FALSE(queue.Pop(event));
    // An emptied queue keeps its ring.
    queue.Push(Size(1, 1));
    // Draining does not shrink the ring: a new push still finds capacity 31.
    EXPECT_EQ(queue.capacity, 31u);
}
