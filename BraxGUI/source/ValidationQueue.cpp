/*
 * Keeps the element validation commands in an intrusive doubly linked list, made of head, tail and
 * each node's prev and next, and lets callers append, insert, remove or move single nodes and
 * whole blocks. Between BeginCollecting and EndCollecting, enqueues may be buffered as
 * CollectedInvalidation records that RunInvalidations replays when the outermost collection ends,
 * or earlier when a removal needs the queue up to date. Removing a node, or putting anything in
 * front of one, also clears the cached child walks that hold it and splits a parent's flow
 * position run when the node lies inside one.
 */
#include <BraxGUI/ValidationQueue.h>

#include <BraxGUI/Element.h>

#include "ChildWalks.h"
#include "CollectedInvalidations.h"


namespace BraxGUI
{
    namespace
    {
        // The element whose flow position run the node may belong to: the
        // parent of the node's element, when the node is a position node and
        // the parent knows a run.
        Element* RunOwner(const ValidateCommand* node)
        {
            Element* element = node->element;
            // Only a position command counts, and only while its element's parent records a run.
            if (element == nullptr || node != &element->updatePositionCommand)
                return nullptr;
            Element* parent = element->parent;
            return parent != nullptr && parent->flowPositionRun.first != nullptr ? parent : nullptr;
        }

        // Anything put in front of a node inside a run splits the run.
        void BreakRunAt(const ValidateCommand* anchor)
        {
            if (anchor == nullptr)
                return;
            Element* owner = RunOwner(anchor);
            // A node put in front of the run's first node leaves the run whole; an anchor further
            // inside resets the record.
            if (owner != nullptr && owner->flowPositionRun.first != anchor)
                owner->flowPositionRun = Element::FlowPositionRun();
        }
    }

    bool ValidationQueue::IsQueued(const ValidateCommand* node) const
    {
        // An unlinked node counts as queued only when it is the head, which is the case of a
        // one-node queue; this relies on unlinked nodes having null links, as Remove leaves them.
        return node->prev != nullptr || node->next != nullptr || this->head == node;
    }

    void ValidationQueue::BeginCollecting()
    {
        ++this->collecting;
    }

    void ValidationQueue::EndCollecting()
    {
        // Collections nest, and only the outermost End replays; an End with no Begin is ignored.
        if (this->collecting > 0 && --this->collecting == 0)
            RunCollected();
    }

    bool ValidationQueue::Collect(CollectedInvalidation::Kind kind, void* target)
    {
        // A false result tells the caller to act at once: nothing is being collected, a replay is
        // already running, or collection is switched off.
        if (this->collecting == 0 || this->running || !this->collectInvalidations)
            return false;
        this->collected.push_back(CollectedInvalidation{kind, target});
        return true;
    }

    void ValidationQueue::RunCollected()
    {
        if (this->running || this->collected.empty())
            return;
        // The records are swapped out so the replay works on its own copy; while running is set,
        // Collect refuses and a nested RunCollected returns at once.
        std::vector<CollectedInvalidation> invalidations;
        invalidations.swap(this->collected);
        this->running = true;
        RunInvalidations(*this, invalidations.data(), invalidations.size());
        this->running = false;
        // The buffer is kept for the next collection.
        invalidations.clear();
        // The emptied buffer is handed back only when nothing was collected meanwhile, so no
        // record is lost.
        if (this->collected.empty())
            this->collected.swap(invalidations);
    }

    void ValidationQueue::Remove(ValidateCommand* node)
    {
        // Whatever was collected comes before this removal.
        RunCollected();
        // Removing a node that is not queued does nothing, so a second removal is harmless.
        if (!IsQueued(node))
            return;
        ForgetChildWalksHolding(*node, false);
        // Taking out any position node of a run drops the parent's whole run record.
        if (Element* owner = RunOwner(node))
            owner->flowPositionRun = Element::FlowPositionRun();
        if (node->prev != nullptr)
            node->prev->next = node->next;
        else
            this->head = node->next;
        if (node->next != nullptr)
            node->next->prev = node->prev;
        else
            this->tail = node->prev;
        node->prev = nullptr;
        node->next = nullptr;
    }

    void ValidationQueue::Enqueue(ValidateCommand* node)
    {
        if (Collect(CollectedInvalidation::Enqueue, node))
            return;
        InsertBefore(node, nullptr);
    }

    void ValidationQueue::InsertBefore(ValidateCommand* node, ValidateCommand* anchor)
    {
        // The node is unlinked first, so re-inserting a queued node moves it instead of linking it
        // twice; a null anchor appends at the tail.
        Remove(node);
        BreakRunAt(anchor);
        if (anchor != nullptr)
            ForgetChildWalksHolding(*anchor, true);
        if (anchor == nullptr)
        {
            node->prev = this->tail;
            if (this->tail != nullptr)
                this->tail->next = node;
            else
                this->head = node;
            this->tail = node;
            return;
        }
        node->next = anchor;
        node->prev = anchor->prev;
        if (anchor->prev != nullptr)
            anchor->prev->next = node;
        else
            this->head = node;
        anchor->prev = node;
    }

    void ValidationQueue::MoveRunBefore(ValidateCommand* first, ValidateCommand* last, ValidateCommand* anchor)
    {
        // A run of flow positions lies in one block of the grandparent's
        // walk, or spans the blocks of the parent's.
        ForgetChildWalksHolding(*first, false);
        // Each of the parent's memos whose walk covered position nodes gets id 0.
        if (first->element != nullptr && first->element->parent != nullptr)
        {
            for (Element::ChildWalkMemo& memo : first->element->parent->childWalks)
            {
                if ((memo.nodes & ChildWalk_Position) != 0)
                    memo.id = 0;
            }
        }
        MoveBlockBefore(first, last, anchor);
    }

    void ValidationQueue::MoveBlockBefore(ValidateCommand* first, ValidateCommand* last, ValidateCommand* anchor)
    {
        BreakRunAt(anchor);
        if (anchor != nullptr)
            ForgetChildWalksHolding(*anchor, true);
        // The block first..last is unlinked as one piece: its outer neighbours are joined to each
        // other, and its inner links are kept.
        if (first->prev != nullptr)
            first->prev->next = last->next;
        else
            this->head = last->next;
        if (last->next != nullptr)
            last->next->prev = first->prev;
        else
            this->tail = first->prev;
        // A null anchor appends the whole block after the current tail, or makes it the whole
        // queue when the queue is empty.
        if (anchor == nullptr)
        {
            first->prev = this->tail;
            last->next = nullptr;
            if (this->tail != nullptr)
                this->tail->next = first;
            else
                this->head = first;
            this->tail = last;
            return;
        }
        first->prev = anchor->prev;
        last->next = anchor;
        if (anchor->prev != nullptr)
            anchor->prev->next = first;
        else
            this->head = first;
        anchor->prev = last;
    }
}
