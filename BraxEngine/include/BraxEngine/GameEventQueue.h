#pragma once

#include <BraxEngine/GameEvent.h>

#include <cstdint>

namespace BraxEngine
{
    // A ring of game events that grows (1, 3, 7, 15, ...) and never shrinks. A
    // size event right behind another replaces it: only the last size of a run
    // of resizes matters. The owner locks the pushes.
    class GameEventQueue
    {
    public:
        GameEventQueue() = default;
        GameEventQueue(const GameEventQueue&) = delete;
        GameEventQueue& operator=(const GameEventQueue&) = delete;
        ~GameEventQueue();

        void Push(const GameEvent& event);
        // The oldest event; false when the queue is empty.
        bool Pop(GameEvent& event);

        GameEvent* buffer = nullptr;
        std::uint32_t capacity = 0;
        std::uint32_t count = 0;
        std::uint32_t head = 0;  // the oldest event
    };
}
