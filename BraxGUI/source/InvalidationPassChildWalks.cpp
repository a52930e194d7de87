/*
 * Records and replays the walks that size propagation makes over a parent's children, with one
 * memo per axis on the parent and one record per axis on each child. WalkChildren sizes the
 * children from the last to the first, each under a ChildWalkRecording, and collects the longest
 * contiguous run of children whose walks queued only their own nodes. KeepWalk stores that run in
 * the parent's memo and gives each child in it an id and an index. In a later pass, MoveKeptBlocks
 * moves the run's queued nodes as one block when the parent's marks match. MarksFromChildWalks
 * then credits each moved child with the marks its walk left, or marks the memo touched so it
 * cannot move.
 */
#include "InvalidationPass.h"

// The pass's part in keeping walks over many children (see ChildWalks.h).

namespace BraxGUI
{
    namespace Invalidation
    {
        // Runs when a child's marks are first read in the pass. A child whose block the parent's
        // kept walk on an axis moved in this pass gets the marks its walk ended with, so those
        // steps are not taken again. A child of a kept walk that has not moved marks the walk
        // touched, and MoveKeptBlocks then refuses it for the rest of the pass.
        void InvalidationPass::MarksFromChildWalks(Element& parent, Element& child, Element::InvalidationMarks& marks)
        {
            if (!IsInAnyChildWalk(child))
                return;
            for (int axis = 0; axis < 2; ++axis)
            {
                if (MovedInPass(parent, axis, child))
                    marks.done |= child.childWalkRecords[axis].marksAfter;
                else if (IsInChildWalk(parent, axis, child))
                    parent.childWalks[axis].touchedInPass = this->pass;
            }
        }

        bool InvalidationPass::MovedInPass(const Element& parent, int axis, const Element& child) const
        {
            const Element::ChildWalkRecord& record = child.childWalkRecords[axis];
            if (record.memo == 0)
                return false;
            const Element::ChildWalkMemo& memo = parent.childWalks[axis];
            // The record must carry the moved walk's id and an index inside the moved range; a
            // record left by an older walk with another id does not count.
            return memo.movedInPass == this->pass && record.memo == memo.movedId
                   && record.index >= memo.movedFirstIndex && record.index <= memo.movedLastIndex;
        }

        int InvalidationPass::AxisIndex(const InvalidationAxis& axis)
        {
            return axis.sizeStep == Step_Width ? 0 : 1;
        }

        std::uint8_t InvalidationPass::Shape(Element& element)
        {
            // Bit 1 is auto width, bit 2 auto height and bit 4 visible; a kept walk is reused only
            // while the parent's shape equals the one stored with it.
            std::uint8_t shape = 0;
            if (IsAutoSize(widthAxis, element))
                shape |= 1;
            if (IsAutoSize(heightAxis, element))
                shape |= 2;
            if (IsVisible(element))
                shape |= 4;
            return shape;
        }

        void InvalidationPass::WalkChildren(const InvalidationAxis& axis, Element& element)
        {
            if (element.firstChild == nullptr)
                return;
            const int index = AxisIndex(axis);
            Element::ChildWalkMemo& memo = element.childWalks[index];
            const std::uint8_t shape = Shape(element);
            // A kept walk can move only if it exists and was kept under the queue's current
            // childWalkEpoch and under the same parent shape.
            bool movable = memo.id != 0 && memo.epoch == this->queue.childWalkEpoch && memo.shape == shape;
            const std::uint64_t movedId = memo.id;
            Element* movedFirst = nullptr;
            Element* movedLast = nullptr;
            ChildRange range;
            ChildRange best;
            // Ends the current run and keeps it as best when it is longer than every earlier run;
            // on a tie the run found first, nearer the end of the sibling list, stays.
            auto closeRange = [&]() {
                if (range.count > best.count)
                    best = range;
                range = ChildRange();
            };

            Element* child = element.lastChild;
            while (child != nullptr)
            {
                // Walked with the percentage children before.
                if (IsPercentSize(axis, *child))
                {
                    // Clearing the record keeps a percentage child out of any kept run, and the
                    // run breaks there.
                    child->childWalkRecords[index].memo = 0;
                    closeRange();
                    child = child->prevSibling;
                    continue;
                }
                // The loop meets the kept run at its last child, which was walked first; after a
                // successful move it jumps to the sibling before the run's first child.
                if (movable && child == memo.last)
                {
                    movable = false;
                    if (MoveKeptBlocks(element, index))
                    {
                        movedFirst = memo.first;
                        movedLast = memo.last;
                        // A range holds children of one kind only.
                        if (range.count != 0 && range.afterOther != memo.afterOther)
                            closeRange();
                        if (range.count == 0)
                            range.last = movedLast;
                        range.first = movedFirst;
                        range.count += memo.lastIndex - memo.firstIndex + 1;
                        range.holdsMoved = true;
                        range.afterOther = memo.afterOther;
                        child = movedFirst->prevSibling;
                        continue;
                    }
                }
                // Untouched in this pass, but for what the other axis's
                // moved walk left.
                const bool fresh = child->invalidationMarks.pass != this->pass;
                // The other axis's walk counts only for a child that was fresh and whose
                // other-axis block moved in this pass; the run stores this kind, and
                // MoveKeptBlocks checks it.
                const bool afterOther = fresh && MovedInPass(element, 1 - index, *child);
                // A kept walk of the other axis that came after this one's
                // counts on the block this walk is about to replace.
                if (element.childWalks[1 - index].afterOther && IsInChildWalk(element, 1 - index, *child))
                    SplitChildWalk(element, 1 - index, *child);
                // The parent's marks before and after each child's walk are stored, so that a
                // later move starts only from the same parent state and can restore the state that
                // follows it.
                const std::uint32_t parentBefore = WithoutVisibility(Marks(element).done);
                ValidateCommand* frontBefore = this->front;
                // The recording starts clean only for a fresh child; Begin clears it when the walk
                // takes a step on the parent.
                ChildWalkRecording recording{&element, child, fresh, false, 0};
                this->recording = &recording;
                Size(axis, *child);
                this->recording = nullptr;
                Element::ChildWalkRecord& record = child->childWalkRecords[index];
                record.memo = 0;
                if (recording.parentWork)
                {
                    // Blocks walked or moved before may have lost nodes.
                    range = ChildRange();
                    best = ChildRange();
                    movedFirst = nullptr;
                    movedLast = nullptr;
                }
                else if (recording.clean && this->front != frontBefore)
                {
                    // A clean walk that queued something forms a block from the new front back to
                    // the node before the old front; if the pass had queued nothing before, the
                    // block reaches the queue's tail.
                    record.first = this->front;
                    record.last = frontBefore != nullptr ? frontBefore->prev : this->queue.tail;
                    record.nodes = recording.nodes;
                    record.marksAfter = child->invalidationMarks.done;
                    record.parentBefore = parentBefore;
                    record.parentAfter = WithoutVisibility(element.invalidationMarks.done);
                    if (range.count != 0 && range.afterOther != afterOther)
                        closeRange();
                    range.afterOther = afterOther;
                    if (range.count == 0)
                        range.last = child;
                    range.first = child;
                    ++range.count;
                    child = child->prevSibling;
                    continue;
                }
                closeRange();
                child = child->prevSibling;
            }
            closeRange();
            // The longest run found, which may include the moved blocks, becomes the next kept
            // walk; an empty run clears the memo.
            KeepWalk(element, index, shape, best, movedId, movedFirst, movedLast);
        }

        bool InvalidationPass::MoveKeptBlocks(Element& element, int index)
        {
            Element::ChildWalkMemo& memo = element.childWalks[index];
            // A split may have emptied it on the way.
            if (memo.id == 0 || memo.touchedInPass == this->pass || memo.first->parent != &element
                || memo.last->parent != &element)
                return false;
            const Element::ChildWalkMemo& other = element.childWalks[1 - index];
            // A run kept after the other axis's moved walk holds only if that walk moved again in
            // this pass, under the same id, and still covers the run's indices. A run kept without
            // it is refused once the other axis has moved.
            if (memo.afterOther)
            {
                if (other.movedInPass != this->pass || other.movedId != memo.otherId
                    || memo.otherFirstIndex < other.movedFirstIndex
                    || memo.otherLastIndex > other.movedLastIndex)
                    return false;
            }
            else if (other.movedInPass == this->pass)
            {
                return false;
            }
            Element::InvalidationMarks& marks = Marks(element);
            // The children were walked from the last one, so memo.last's record holds the parent's
            // marks from the start of the recorded walk, and memo.first's record holds them at its
            // end.
            if (WithoutVisibility(marks.done) != memo.last->childWalkRecords[index].parentBefore)
                return false;
            // memo.first's block was queued last and so is frontmost, and memo.last's block is
            // hindmost; together their ends span the whole run.
            ValidateCommand* first = memo.first->childWalkRecords[index].first;
            ValidateCommand* last = memo.last->childWalkRecords[index].last;
            this->queue.MoveBlockBefore(first, last, this->front);
            this->front = first;
            marks.done = (marks.done & VisibilityMarks) | memo.first->childWalkRecords[index].parentAfter;
            memo.movedInPass = this->pass;
            memo.movedId = memo.id;
            memo.movedFirstIndex = memo.firstIndex;
            memo.movedLastIndex = memo.lastIndex;
            return true;
        }

        void InvalidationPass::KeepWalk(Element& element, int index, std::uint8_t shape, const ChildRange& range,
                                        std::uint64_t movedId, Element* movedFirst, Element* movedLast)
        {
            Element::ChildWalkMemo& memo = element.childWalks[index];
            // The moved blocks must still be whole.
            const bool keepMoved = range.holdsMoved && movedFirst != nullptr && memo.id == movedId
                                   && memo.first == movedFirst && memo.last == movedLast;
            if (range.count == 0 || (range.holdsMoved && !keepMoved))
            {
                memo.id = 0;
                return;
            }
            const std::uint64_t id = keepMoved ? movedId : ++this->queue.childWalkIds;
            std::uint64_t firstIndex = 0;
            std::uint64_t lastIndex = 0;
            std::uint8_t nodes = keepMoved ? memo.nodes : 0;
            if (keepMoved)
            {
                // Walked children after the moved run count up from lastIndex, and those before it
                // count down from firstIndex. With moved indices 10 to 12, one later child gets 13
                // and two earlier ones get 9 and 8.
                lastIndex = memo.lastIndex;
                for (Element* child = movedLast->nextSibling; child != range.last->nextSibling;
                     child = child->nextSibling)
                    Assign(*child, index, id, ++lastIndex, nodes);
                firstIndex = memo.firstIndex;
                for (Element* child = movedFirst->prevSibling; child != range.first->prevSibling;
                     child = child->prevSibling)
                    Assign(*child, index, id, --firstIndex, nodes);
            }
            else
            {
                // A new run starts at 2^62 so that later extensions can count down or up without
                // wrapping: three children get 2^62, 2^62+1 and 2^62+2.
                firstIndex = std::uint64_t{1} << 62;
                lastIndex = firstIndex - 1;
                for (Element* child = range.first; child != range.last->nextSibling; child = child->nextSibling)
                    Assign(*child, index, id, ++lastIndex, nodes);
            }
            memo.id = id;
            memo.epoch = this->queue.childWalkEpoch;
            memo.first = range.first;
            memo.last = range.last;
            memo.firstIndex = firstIndex;
            memo.lastIndex = lastIndex;
            memo.shape = shape;
            memo.nodes = nodes;
            memo.touchedInPass = 0;
            memo.afterOther = range.afterOther;
            // For a run walked after the other axis's moved walk, the other walk's id and the
            // run's end indices in it are stored for MoveKeptBlocks to check.
            if (range.afterOther)
            {
                const Element::ChildWalkMemo& other = element.childWalks[1 - index];
                memo.otherId = other.movedId;
                memo.otherFirstIndex = range.first->childWalkRecords[1 - index].index;
                memo.otherLastIndex = range.last->childWalkRecords[1 - index].index;
            }
        }

        // Puts one child into the kept walk and merges its recorded node kinds into the walk's.
        void InvalidationPass::Assign(Element& child, int index, std::uint64_t id, std::uint64_t position, std::uint8_t& nodes)
        {
            Element::ChildWalkRecord& record = child.childWalkRecords[index];
            record.memo = id;
            record.index = position;
            nodes |= record.nodes;
        }
    }
}
