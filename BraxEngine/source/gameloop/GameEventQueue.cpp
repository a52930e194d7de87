/*
 * A growable ring buffer of GameEvents: Push writes at (head + count) % capacity and Pop reads at
 * head, so events leave in the order they came. A size event that arrives while the newest queued
 * event is also a size event overwrites it, so only the latest size waits.
 */
#include <BraxEngine/GameEventQueue.h>

#include <BraxCore/Assert.h>

#include <cstdlib>

namespace BraxEngine
{
    GameEventQueue::~GameEventQueue()
    {
        std::free(this->buffer);
    }

    void GameEventQueue::Push(const GameEvent& event)
    {
        if (event.code == GameEvent_Size && this->count > 0)
        {
            GameEvent& newest = this->buffer[(this->head + this->count - 1) % this->capacity];
            if (newest.code == GameEvent_Size)
            {
                newest = event;
                return;
            }
        }
        if (this->count == this->capacity)
        {
            // 2 * capacity + 1 also works from a capacity of 0, growing 0, 1, 3, 7.
            uint32_t grown = 2 * this->capacity + 1;
            GameEvent* buffer = static_cast<GameEvent*>(std::malloc(sizeof(GameEvent) * grown));
            BRAXCORE_ASSERT(buffer != nullptr);
            // Unwraps the ring oldest first, which is why head restarts at 0.
            for (uint32_t i = 0; i < this->count; ++i)
                buffer[i] = this->buffer[(this->head + i) % this->capacity];
            std::free(this->buffer);
            this->buffer = buffer;
            this->capacity = grown;
            this->head = 0;
        }
        this->buffer[(this->head + this->count) % this->capacity] = event;
        ++this->count;
    }

    bool GameEventQueue::Pop(GameEvent& event)
    {
        if (this->count == 0)
            return false;
        event = this->buffer[this->head];
        --this->count;
        this->head = (this->head + 1) % this->capacity;
        return true;
    }
}
