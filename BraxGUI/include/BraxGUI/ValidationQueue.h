#pragma once

#include <BraxGUI/ValidateCommand.h>

#include <cstdint>
#include <vector>

namespace BraxGUI
{
    // An invalidation asked for while invalidations are collected (see
    // ValidationQueue::BeginCollecting).
    struct CollectedInvalidation
    {
        enum Kind : std::uint8_t
        {
            Enqueue,
            Width,
            Height,
            Position,
            PositionWithSiblings,
            Text,
            TextWithAutoSize,
            ChildrenWidth,
            ChildrenHeight
        };
        Kind kind;
        // The node for Enqueue, else the element's.
        void* target;
    };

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
        // The same for the blocks of a kept child walk, which stay kept.
        void MoveBlockBefore(ValidateCommand* first, ValidateCommand* last, ValidateCommand* anchor);
        bool IsQueued(const ValidateCommand* node) const;

        // A style refresh asks for the same invalidations many times over (one
        // per attribute with a layout effect, then the whole element), and
        // each can climb a deep chain of auto-sized ancestors. Between the two
        // calls the queue collects them instead; they run when the outermost
        // collection ends, or earlier, just before anything they read (the
        // sizes, positioning, visibility, font size and editable text an
        // element resolves, the tree, a text) changes. Run together they make
        // one pass, taken from the last to the first: each node ends where
        // the last invalidation that queues it puts it, as when each runs at
        // once, and what a later one did already is not walked again.
        void BeginCollecting();
        void EndCollecting();
        // Runs what was collected so far; called before such a change.
        void RunCollected();
        // True when the invalidation was collected instead of being run.
        bool Collect(CollectedInvalidation::Kind kind, void* target);

        // Off only in tests, which compare the queue with and without it.
        bool collectInvalidations = true;
        // Whether walks over many children move what an earlier walk left
        // (Element::childWalks) instead of walking again; off only in tests.
        bool reuseChildWalks = true;
        // A kept walk holds only while this is its epoch: raised when a
        // change may reach what any walk read (a style record edited in
        // place, which every element inheriting it reads).
        std::uint64_t childWalkEpoch = 1;
        std::uint64_t childWalkIds = 0;
        void ForgetAllChildWalks() { ++this->childWalkEpoch; }

        ValidateCommand* head = nullptr;
        ValidateCommand* tail = nullptr;
        // Numbers the invalidation passes, so that an element can tell what
        // the current pass has done to it.
        std::uint64_t invalidationPass = 0;

    private:
        std::uint32_t collecting = 0;
        bool running = false;
        std::vector<CollectedInvalidation> collected;
    };
}
