/*
 * Keeps each parent's remembered range of child walk blocks correct when the queue changes. A
 * parent's memo holds an id and a first and last child with their indices. A child belongs to the
 * range when its record carries that id and its index lies between them. Queue changes reach
 * ForgetKeptChildWalksHolding. That function checks the node's element against its parent and, for
 * a position node, the parent against the grandparent, because the grandparent's blocks hold its
 * children's flow child positions.
 */
#include "ChildWalks.h"

#include <BraxGUI/Server.h>
#include <BraxGUI/ValidationQueue.h>

namespace BraxGUI
{
    ChildWalkNode ChildWalkNodeOf(const ValidateCommand& node)
    {
        const Element& element = *node.element;
        if (&node == &element.updateWidthCommand)
            return ChildWalk_Width;
        if (&node == &element.updateHeightCommand)
            return ChildWalk_Height;
        if (&node == &element.updatePositionCommand)
            return ChildWalk_Position;
        if (&node == &element.textCommand)
            return ChildWalk_Text;
        // Any node that is not one of the first four commands maps to Font.
        return ChildWalk_Font;
    }

    ValidateCommand* FirstNodeOfChildWalk(const Element& parent, int axis)
    {
        // Assumes the range is live: memo.first is the range's first child, and its record's first
        // is that child's first queued node.
        return parent.childWalks[axis].first->childWalkRecords[axis].first;
    }

    void SplitChildWalk(Element& parent, int axis, Element& child)
    {
        Element::ChildWalkMemo& memo = parent.childWalks[axis];
        const std::uint64_t index = child.childWalkRecords[axis].index;
        // For a range 3..7, a child at 5 gives before 2 and after 2, so the range keeps 3..4. A
        // child at 4 gives before 1 and after 3, so it keeps 5..7. Children on the dropped side
        // fall outside the indices even though their records still carry the id.
        const std::uint64_t before = index - memo.firstIndex;
        const std::uint64_t after = memo.lastIndex - index;
        if (before == 0 && after == 0)
        {
            // Sole member: a zero id matches no record, because IsInChildWalk rejects a record
            // memo of 0 and no nonzero record equals 0.
            memo.id = 0;
            return;
        }
        // The members are consecutive siblings with consecutive indices.
        if (before >= after)
        {
            memo.last = child.prevSibling;
            memo.lastIndex = index - 1;
        }
        else
        {
            memo.first = child.nextSibling;
            memo.firstIndex = index + 1;
        }
    }

    void TakeOutOfChildWalks(Element& parent, Element& child)
    {
        for (int axis = 0; axis < 2; ++axis)
        {
            if (IsInChildWalk(parent, axis, child))
                SplitChildWalk(parent, axis, child);
        }
    }

    namespace
    {
        void ForgetIfHeld(Element& parent, Element& child, std::uint8_t node, const ValidateCommand& at,
                          bool asAnchor)
        {
            for (int axis = 0; axis < 2; ++axis)
            {
                // Only a block that holds this kind of node is affected by the change.
                if (!IsInChildWalk(parent, axis, child) || (child.childWalkRecords[axis].nodes & node) == 0)
                    continue;
                // In front of the whole range the blocks stay one block.
                if (asAnchor && &at == FirstNodeOfChildWalk(parent, axis))
                    continue;
                SplitChildWalk(parent, axis, child);
            }
        }
    }

    void ForgetKeptChildWalksHolding(const ValidateCommand& node, bool asAnchor)
    {
        Element* element = node.element;
        if (IsInAnyChildWalk(*element))
            ForgetIfHeld(*element->parent, *element, ChildWalkNodeOf(node), node, asAnchor);
        // element->parent is non-null here, because ForgetChildWalksHolding returns early without
        // a parent.
        Element* grandparent = element->parent->parent;
        if (grandparent != nullptr && &node == &element->updatePositionCommand && IsInAnyChildWalk(*element->parent))
            ForgetIfHeld(*grandparent, *element->parent, ChildWalk_ChildPositions, node, asAnchor);
    }

    void Element::ForgetOwnChildWalks()
    {
        // Zeroing the ids drops both ranges at once; no child record has to be visited.
        this->childWalks[0].id = 0;
        this->childWalks[1].id = 0;
    }

    void Element::ForgetChildWalks()
    {
        Element* parent = this->parent;
        // Without a parent the element belongs to no kept range.
        if (parent == nullptr)
            return;
        TakeOutOfChildWalks(*parent, *this);
        // A grandparent's walk read whether this element is in its parent's flow.
        if (parent->parent != nullptr)
            TakeOutOfChildWalks(*parent->parent, *parent);
    }
}
