#pragma once

#include <BraxGUI/ValidateCommand.h>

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
        bool IsQueued(const ValidateCommand* node) const;

        ValidateCommand* head = nullptr;
        ValidateCommand* tail = nullptr;
    };
}
