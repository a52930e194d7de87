#pragma once

#include <BraxGUI/Element.h>

#include <cstdint>

// A walk over many children of one element for one axis (an invalidation of
// their sizes) leaves each child's nodes as one block at the tail of the
// queue, and the blocks of the children one after another. When the next
// walk comes, the blocks of a range of children are often still there, in
// order and untouched, and nothing the walk read has changed: it then moves
// them as one block and counts each child's part of the walk as done, instead
// of walking every child again. The element keeps the range
// (Element::childWalks), each child its block (Element::childWalkRecords).
// Whatever touches a block in the queue, or changes what a child's walk read,
// takes that child out of the range; the element's own part is compared when
// the range is moved.

namespace BraxGUI
{
    // What a child's block holds.
    enum ChildWalkNode : std::uint8_t
    {
        ChildWalk_Width = 1,
        ChildWalk_Height = 2,
        ChildWalk_Position = 4,
        ChildWalk_Text = 8,
        ChildWalk_Font = 16,
        // The position nodes of the child's own flow children.
        ChildWalk_ChildPositions = 32
    };

    ChildWalkNode ChildWalkNodeOf(const ValidateCommand& node);

    // Whether the child's block belongs to the parent's kept walk.
    inline bool IsInChildWalk(const Element& parent, int axis, const Element& child)
    {
        const Element::ChildWalkRecord& record = child.childWalkRecords[axis];
        if (record.memo == 0)
            return false;
        const Element::ChildWalkMemo& memo = parent.childWalks[axis];
        return record.memo == memo.id && record.index >= memo.firstIndex && record.index <= memo.lastIndex;
    }

    // False when no block of the element is kept by any walk: the cheap test
    // that spares looking at the parent.
    inline bool IsInAnyChildWalk(const Element& child)
    {
        return child.childWalkRecords[0].memo != 0 || child.childWalkRecords[1].memo != 0;
    }

    // The first node of the kept walk's blocks.
    ValidateCommand* FirstNodeOfChildWalk(const Element& parent, int axis);

    // Takes the child out of the parent's kept walk, keeping the larger part
    // of the range on either side of it.
    void SplitChildWalk(Element& parent, int axis, Element& child);

    // The same for the kept walks of both axes that hold the child.
    void TakeOutOfChildWalks(Element& parent, Element& child);

    // The node leaves its place in the queue, or (asAnchor) a node is put in
    // front of it: the walks whose blocks hold it no longer hold.
    void ForgetKeptChildWalksHolding(const ValidateCommand& node, bool asAnchor);

    // Every queue change asks; most nodes belong to no kept walk, which is
    // seen on their own element and, for a position node, on its parent.
    inline void ForgetChildWalksHolding(const ValidateCommand& node, bool asAnchor)
    {
        const Element* element = node.element;
        if (element == nullptr || element->parent == nullptr)
            return;
        if (IsInAnyChildWalk(*element)
            || (&node == &element->updatePositionCommand && IsInAnyChildWalk(*element->parent)))
            ForgetKeptChildWalksHolding(node, asAnchor);
    }
}
