#pragma once

#include <cstdint>
#include <unordered_map>

namespace BraxGUI
{
    class Element;

    // The kinds of posted input events.
    enum ServerEventType : std::int32_t
    {
        ServerEvent_Cancelled = 0,
        ServerEvent_Size = 1,          // a width, b height
        ServerEvent_KeyPressed = 2,    // a key
        ServerEvent_KeyDown = 3,       // a key
        ServerEvent_KeyUp = 4,         // a key
        ServerEvent_MouseMove = 5,     // a x, b y
        ServerEvent_MouseWheel = 6,    // a delta, b x, c y
        ServerEvent_ButtonDown = 7,    // a button, b x, c y
        ServerEvent_ButtonUp = 8,      // a button, b x, c y
        ServerEvent_DoubleClick = 9,   // a button, b x, c y
        ServerEvent_ButtonCancel = 10  // a button, b x, c y: up, but no click comes of it
    };

    // One posted input event; target is null for pointer events.
    struct ServerEvent
    {
        Element* target;
        std::int32_t type;
        std::int32_t a;
        std::int32_t b;
        std::int32_t c;
    };

    // A ring of pending events, oldest at head; it grows 1, 3, 7, 15 ...
    // The caller holds the server's event lock.
    class EventQueue
    {
    public:
        EventQueue() = default;
        ~EventQueue();

        EventQueue(const EventQueue&) = delete;
        EventQueue& operator=(const EventQueue&) = delete;

        // Cancels the oldest pending size event of the same target first: a
        // newer event of the element makes an older size report stale.
        void Push(const ServerEvent& event);
        // False when empty.
        bool Pop(ServerEvent& event);
        void Release();

        ServerEvent* buffer = nullptr;
        std::uint32_t capacity = 0;
        std::uint32_t count = 0;
        std::uint32_t head = 0;

    private:
        // The slot of each target's pending size event. A push cancels the
        // target's older one, so a target never has more than one, and
        // finding it does not need a walk over every pending event.
        std::unordered_map<const Element*, std::uint32_t> pendingSizeSlots;
    };
}
