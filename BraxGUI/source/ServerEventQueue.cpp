/*
 * A growable ring buffer of ServerEvent values that keeps at most one live Size event per target.
 * pendingSizeSlots maps each target to the slot of its queued Size event. When a later event
 * arrives for that target, the older entry is marked Cancelled in place and nothing in the buffer
 * moves. Cancelled entries still come out of Pop, and the consumer is left to ignore them.
 */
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
        // If the target already has a queued Size event, that entry is cancelled and unmapped;
        // only a new Size event maps the target again below.
        std::unordered_map<const Element*, std::uint32_t>::iterator pendingSize =
            this->pendingSizeSlots.find(event.target);
        if (pendingSize != this->pendingSizeSlots.end())
        {
            ServerEvent& pending = this->buffer[pendingSize->second];
            BRAXCORE_ASSERT(pending.target == event.target && pending.type == ServerEvent_Size);
            pending.type = ServerEvent_Cancelled;
            this->pendingSizeSlots.erase(pendingSize);
        }

        if (this->count == this->capacity)
        {
            BRAXCORE_ASSERT(this->capacity < UINT32_MAX / 2);
            // Capacity grows 0, 1, 3, 7 and so on. The ring is unrolled so that the oldest event
            // lands at index 0: with capacity 3 and head 2, slots 2, 0 and 1 become 0, 1 and 2.
            std::uint32_t grownCapacity = 2 * this->capacity + 1;
            ServerEvent* grown = new ServerEvent[grownCapacity];
            for (std::uint32_t index = 0; index < grownCapacity; ++index)
            {
                if (index < this->count)
                    grown[index] = this->buffer[(this->head + index) % this->capacity];
                else
                    grown[index] = ServerEvent{nullptr, ServerEvent_Cancelled, 0, 0, 0};
            }
            for (std::pair<const Element* const, std::uint32_t>& entry : this->pendingSizeSlots)
                entry.second = (entry.second + this->capacity - this->head) % this->capacity;
            delete[] this->buffer;
            this->buffer = grown;
            this->capacity = grownCapacity;
            this->head = 0;
        }

        const std::uint32_t slot = (this->head + this->count) % this->capacity;
        this->buffer[slot] = event;
        ++this->count;
        if (event.type == ServerEvent_Size)
            this->pendingSizeSlots[event.target] = slot;
    }

    bool EventQueue::Pop(ServerEvent& event)
    {
        if (this->count == 0)
            return false;
        event = this->buffer[this->head];
        if (event.type == ServerEvent_Size)
            this->pendingSizeSlots.erase(event.target);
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
        this->pendingSizeSlots.clear();
    }
}
