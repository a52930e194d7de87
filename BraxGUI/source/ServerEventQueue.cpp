#include <BraxGUI/ServerEvent.h>

#include <BraxCore/Assert.h>

#include <cstdint>

namespace BraxGUI
{
    EventQueue::~EventQueue()
    {
        Release();
    }

    void EventQueue::Push(const ServerEvent& event)
    {
        for (std::uint32_t index = 0; index < this->count; ++index)
        {
            ServerEvent& pending = this->buffer[(this->head + index) % this->capacity];
            if (pending.target == event.target && pending.type == ServerEvent_Size)
            {
                pending.type = ServerEvent_Cancelled;
                break;
            }
        }

        if (this->count == this->capacity)
        {
            BRAXCORE_ASSERT(this->capacity < UINT32_MAX / 2);
            std::uint32_t grownCapacity = 2 * this->capacity + 1;
            ServerEvent* grown = new ServerEvent[grownCapacity];
            for (std::uint32_t index = 0; index < grownCapacity; ++index)
            {
                if (index < this->count)
                    grown[index] = this->buffer[(this->head + index) % this->capacity];
                else
                    grown[index] = ServerEvent{nullptr, ServerEvent_Cancelled, 0, 0, 0};
            }
            delete[] this->buffer;
            this->buffer = grown;
            this->capacity = grownCapacity;
            this->head = 0;
        }

        this->buffer[(this->head + this->count) % this->capacity] = event;
        ++this->count;
    }

    bool EventQueue::Pop(ServerEvent& event)
    {
        if (this->count == 0)
            return false;
        event = this->buffer[this->head];
        --this->count;
        this->head = (this->head + 1) % this->capacity;
        return true;
    }

    void EventQueue::Release()
    {
        delete[] this->buffer;
        this->buffer = nullptr;
        this->capacity = 0;
        this->count = 0;
        this->head = 0;
    }
}
