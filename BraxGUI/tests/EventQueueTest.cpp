#include <BraxGUI/ServerEvent.h>

#include <gtest/gtest.h>

#include <vector>

using BraxGUI::EventQueue;
using BraxGUI::ServerEvent;

namespace
{
    BraxGUI::Element* const first = reinterpret_cast<BraxGUI::Element*>(0x10);
    BraxGUI::Element* const second = reinterpret_cast<BraxGUI::Element*>(0x20);

    std::vector<std::int32_t> Drain(EventQueue& queue)
    {
        std::vector<std::int32_t> values;
        ServerEvent event;
        while (queue.Pop(event))
            values.push_back(event.type == BraxGUI::ServerEvent_Cancelled ? -1 : event.a);
        return values;
    }
}

TEST(EventQueue, GrowsOneThreeSevenAndKeepsOrderAcrossTheWrap)
{
    EventQueue queue;
    queue.Push({nullptr, BraxGUI::ServerEvent_MouseMove, 1, 0, 0});
    EXPECT_EQ(queue.capacity, 1u);
    queue.Push({nullptr, BraxGUI::ServerEvent_MouseMove, 2, 0, 0});
    queue.Push({nullptr, BraxGUI::ServerEvent_MouseMove, 3, 0, 0});
    EXPECT_EQ(queue.capacity, 3u);

    // Move the head off 0 so that the pending events wrap around the buffer's end.
    ServerEvent event;
    ASSERT_TRUE(queue.Pop(event));
    ASSERT_TRUE(queue.Pop(event));
    queue.Push({nullptr, BraxGUI::ServerEvent_MouseMove, 4, 0, 0});
    queue.Push({nullptr, BraxGUI::ServerEvent_MouseMove, 5, 0, 0});
    EXPECT_EQ(queue.head, 2u);
    EXPECT_EQ(queue.capacity, 3u);

    queue.Push({nullptr, BraxGUI::ServerEvent_MouseMove, 6, 0, 0});
    EXPECT_EQ(queue.capacity, 7u);
    EXPECT_EQ(queue.head, 0u);
    EXPECT_EQ(queue.buffer[6].target, nullptr);
    EXPECT_EQ(queue.buffer[6].type, BraxGUI::ServerEvent_Cancelled);
    EXPECT_EQ(Drain(queue), (std::vector<std::int32_t>{3, 4, 5, 6}));
}

TEST(EventQueue, ANewEventOfAnElementCancelsItsOldestPendingSizeEvent)
{
    EventQueue queue;
    queue.Push({first, BraxGUI::ServerEvent_Size, 10, 0, 0});
    queue.Push({second, BraxGUI::ServerEvent_Size, 20, 0, 0});
    queue.Push({first, BraxGUI::ServerEvent_Size, 11, 0, 0});
    EXPECT_EQ(Drain(queue), (std::vector<std::int32_t>{-1, 20, 11}));

    // A key for the element cancels its size event too, and only one.
    queue.Push({first, BraxGUI::ServerEvent_Size, 10, 0, 0});
    queue.Push({first, BraxGUI::ServerEvent_Size, 11, 0, 0});
    queue.Push({first, BraxGUI::ServerEvent_KeyDown, 65, 0, 0});
    EXPECT_EQ(Drain(queue), (std::vector<std::int32_t>{-1, -1, 65}));
}

// The pending size event is found wherever it stands: after the ring wrapped,
// after it grew and moved its events, and not at all once it was taken off.
TEST(EventQueue, SizeEventsAreCancelledAcrossTheWrapAndTheGrowth)
{
    BraxGUI::Element* const third = reinterpret_cast<BraxGUI::Element*>(0x30);
    EventQueue queue;
    queue.Push({nullptr, BraxGUI::ServerEvent_MouseMove, 1, 0, 0});
    queue.Push({nullptr, BraxGUI::ServerEvent_MouseMove, 2, 0, 0});
    queue.Push({nullptr, BraxGUI::ServerEvent_MouseMove, 3, 0, 0});
    ServerEvent event;
    ASSERT_TRUE(queue.Pop(event));
    ASSERT_TRUE(queue.Pop(event));
    // Capacity 3, head 2: the size events wrap to slots 0 and 1.
    queue.Push({first, BraxGUI::ServerEvent_Size, 10, 0, 0});
    queue.Push({second, BraxGUI::ServerEvent_Size, 20, 0, 0});
    ASSERT_EQ(queue.capacity, 3u);
    // Full: this push grows the ring to 7 and moves both size events.
    queue.Push({third, BraxGUI::ServerEvent_Size, 30, 0, 0});
    ASSERT_EQ(queue.capacity, 7u);
    queue.Push({second, BraxGUI::ServerEvent_KeyUp, 21, 0, 0});
    queue.Push({first, BraxGUI::ServerEvent_Size, 11, 0, 0});
    EXPECT_EQ(Drain(queue), (std::vector<std::int32_t>{3, -1, -1, 30, 21, 11}));

    // A size event taken off is no longer pending: a later event of its
    // element cancels nothing.
    queue.Push({first, BraxGUI::ServerEvent_Size, 12, 0, 0});
    ASSERT_TRUE(queue.Pop(event));
    queue.Push({first, BraxGUI::ServerEvent_Size, 13, 0, 0});
    queue.Push({second, BraxGUI::ServerEvent_Size, 22, 0, 0});
    EXPECT_EQ(Drain(queue), (std::vector<std::int32_t>{13, 22}));
}
