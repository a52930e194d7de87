#pragma once

#include <BraxGUI/ValidateCommand.h>

#include <cstdint>

namespace BraxGUI
{
    // First-in-first-out list of command nodes that live in their elements;
    // a node is queued at most once, so queueing never allocates.
    class ValidationQueue
    {
    public:
        // Unlinks the node when it is queued.
        void Remove(ValidateCommand* node);
        // Moves the node to the tail: the last invalidation decides the order.
        void Enqueue(ValidateCommand* node);
        // Moves the node in front of the queued anchor; a null anchor means
        // the tail.
        void InsertBefore(ValidateCommand* node, ValidateCommand* anchor);
        // Moves the queued nodes first..last (first at or before last, none
        // of them the anchor) in front of the anchor as one block, keeping
        // their order.
        void MoveRunBefore(ValidateCommand* first, ValidateCommand* last, ValidateCommand* anchor);
        bool IsQueued(const ValidateCommand* node) const;

        ValidateCommand* head = nullptr;
        ValidateCommand* tail = nullptr;
        // Numbers the invalidation passes, so that an element can tell what
        // the current pass has done to it.
        std::uint64_t invalidationPass = 0;
    };
}
