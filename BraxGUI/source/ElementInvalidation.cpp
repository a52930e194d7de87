#include <BraxGUI/Element.h>

#include "ChildWalks.h"
#include "CollectedInvalidations.h"
#include "LayoutAxis.h"

#include <BraxGUI/Server.h>
#include <BraxGUI/StyleKeywords.h>
#include <BraxGUI/ValidationQueue.h>

// The propagation rules call each other freely: a child's width invalidates
// the parent's width both through the child's position and directly, and so
// on up a chain of auto-sized ancestors, so a plain recursion does work that
// doubles with every level. Yet a rule applied to the same element with the
// same arguments always queues the same nodes in the same order, and since a
// queued node moves to the tail, only the last application of a rule shows in
// the queue. A pass therefore walks the rules backwards (last step first),
// applies each rule once per element, keeps only the first sighting of every
// node, and links the sighted nodes in front of one another at the tail. The
// queue ends exactly as the forward recursion would leave it.

namespace BraxGUI
{
    namespace
    {
        enum InvalidationStep : std::uint32_t
        {
            Step_Width = 1u << 0,
            Step_Height = 1u << 1,
            Step_PositionWithSiblings = 1u << 2,
            Step_TextWithAutoSize = 1u << 3,
            Step_ChildrenWidth = 1u << 4,
            Step_ChildrenHeight = 1u << 5,
            Step_FlowChildrenPositions = 1u << 6,
            Node_Width = 1u << 7,
            Node_Height = 1u << 8,
            Node_Position = 1u << 9,
            Node_Text = 1u << 10,
            Node_Font = 1u << 11,
            // Whether the element and its ancestors are visible, once known
            // in the pass: nothing a pass does changes a style.
            Visibility_Known = 1u << 12,
            Visibility_Visible = 1u << 13,
            // Some child's position node was sighted in the pass.
            Child_Position_Sighted = 1u << 14,
            // The element's flow position run was placed as a whole: every
            // flow child's position node counts as sighted.
            Flow_Run_Sighted = 1u << 15,
            // Every child with a percentage size on the axis was walked in
            // the pass: walking them again does nothing.
            Percent_Children_Width = 1u << 16,
            Percent_Children_Height = 1u << 17
        };

        // Visibility marks only cache what the style says.
        constexpr std::uint32_t VisibilityMarks = Visibility_Known | Visibility_Visible;

        std::uint32_t WithoutVisibility(std::uint32_t marks)
        {
            return marks & ~VisibilityMarks;
        }

        ChildWalkNode ChildWalkNodeOfStep(std::uint32_t step)
        {
            switch (step)
            {
            case Node_Width:
                return ChildWalk_Width;
            case Node_Height:
                return ChildWalk_Height;
            case Node_Position:
                return ChildWalk_Position;
            case Node_Text:
                return ChildWalk_Text;
            default:
                return ChildWalk_Font;
            }
        }

        bool IsAutoPositioned(const Element& element)
        {
            return element.styleStack.resolved.positioning->value == Positioning_Auto;
        }

        // One direction of the size propagation. Width and height spread
        // through the tree by the same rules, each with its own attribute,
        // marks and command, so the walk is written once against an axis.
        struct InvalidationAxis
        {
            LayoutAxis::NumberField size;
            std::uint32_t sizeStep;
            std::uint32_t childrenStep;
            std::uint32_t percentChildrenStep;
            std::uint32_t sizeNode;
            ValidateCommand& (*sizeCommand)(Element& element);
            // A font size in percent is a share of the height, so only a
            // height change reloads the font.
            bool fontSizeFollows;
        };

        const InvalidationAxis widthAxis{&ResolvedStyle::width,
                                         Step_Width,
                                         Step_ChildrenWidth,
                                         Percent_Children_Width,
                                         Node_Width,
                                         [](Element& element) -> ValidateCommand& { return element.updateWidthCommand; },
                                         false};

        const InvalidationAxis heightAxis{&ResolvedStyle::height,
                                          Step_Height,
                                          Step_ChildrenHeight,
                                          Percent_Children_Height,
                                          Node_Height,
                                          [](Element& element) -> ValidateCommand& { return element.updateHeightCommand; },
                                          true};

        bool IsPercentSize(const InvalidationAxis& axis, const Element& element)
        {
            return (element.styleStack.resolved.*axis.size)->format == Percent;
        }

        std::uint32_t PercentChildren(const InvalidationAxis& axis, const Element& element)
        {
            return axis.sizeStep == Step_Width ? element.childCounts.percentWidth : element.childCounts.percentHeight;
        }

        bool IsAutoSize(const InvalidationAxis& axis, const Element& element)
        {
            return (element.styleStack.resolved.*axis.size)->format == Auto;
        }

        bool IsPercentFontSize(const Element& element)
        {
            return element.styleStack.resolved.fontSize->format == Percent;
        }

        bool HasText(const Element& element)
        {
            return element.textManager.HasContent() || element.styleStack.resolved.editableText->value;
        }

        class InvalidationPass
        {
        public:
            explicit InvalidationPass(ValidationQueue& queue) : queue(queue), pass(++queue.invalidationPass) {}

            void Width(Element& element)
            {
                Size(widthAxis, element);
            }

            void Height(Element& element)
            {
                Size(heightAxis, element);
            }

            void Size(const InvalidationAxis& axis, Element& element)
            {
                if (!Begin(element, axis.sizeStep))
                    return;
                Element* parent = element.parent;
                if (parent != nullptr && IsAutoSize(axis, *parent) && !IsPercentSize(axis, element)
                    && IsAutoPositioned(element))
                    Size(axis, *parent);
                if (!IsAutoSize(axis, element))
                {
                    if (element.firstChild != nullptr)
                    {
                        // Touched before any walk of the children: it cannot
                        // be part of one.
                        LeaveChildWalks(element, *element.firstChild);
                        PositionWithSiblings(*element.firstChild);
                    }
                    ChildrenSize(axis, element);
                }
                else
                {
                    // Flow children are placed with the final auto size,
                    // which is derived only after their own positions were
                    // queued.
                    FlowChildrenPositions(element);
                    for (Element* child = element.childCounts.positioned > 0 ? element.lastChild : nullptr;
                         child != nullptr; child = child->prevSibling)
                    {
                        if (IsAutoPositioned(*child))
                            continue;
                        PositionWithSiblings(*child);
                        Size(axis, *child);
                    }
                }
                if (parent != nullptr && IsAutoPositioned(element) && !IsPercentSize(axis, element)
                    && PercentChildren(axis, *parent) > 0)
                    PercentChildrenSize(axis, *parent);
                PositionWithSiblings(element);
                // The font is loaded again before the text is laid out with it.
                if (axis.fontSizeFollows && IsPercentFontSize(element))
                {
                    TextWithAutoSize(element);
                    Queue(element.fontCommand, element, Node_Font);
                }
                else if (HasText(element))
                {
                    Text(element);
                }
                Queue(axis.sizeCommand(element), element, axis.sizeNode);
            }

            void Position(Element& element)
            {
                if (Element* parent = element.parent)
                {
                    Element::InvalidationMarks& parentMarks = Marks(*parent);
                    if ((parentMarks.done & Flow_Run_Sighted) != 0 && element.IsFlowChild())
                        return;
                    parentMarks.done |= Child_Position_Sighted;
                }
                Queue(element.updatePositionCommand, element, Node_Position);
            }

            void PositionWithSiblings(Element& element)
            {
                Element* parent = element.parent;
                if (!IsAutoPositioned(element) || parent == nullptr)
                {
                    Position(element);
                    return;
                }
                if (!Begin(element, Step_PositionWithSiblings))
                    return;
                if (IsAutoSize(heightAxis, *parent) && !IsPercentSize(heightAxis, element))
                    Height(*parent);
                if (IsAutoSize(widthAxis, *parent) && !IsPercentSize(widthAxis, element))
                    Width(*parent);
                FlowChildrenPositions(*parent);
                Position(element);
            }

            void Text(Element& element)
            {
                Queue(element.textCommand, element, Node_Text);
            }

            // One node queued on its own.
            void Node(ValidateCommand& node)
            {
                Element& element = *node.element;
                if (&node == &element.updateWidthCommand)
                    Queue(node, element, Node_Width);
                else if (&node == &element.updateHeightCommand)
                    Queue(node, element, Node_Height);
                else if (&node == &element.updatePositionCommand)
                    Position(element);
                else if (&node == &element.textCommand)
                    Queue(node, element, Node_Text);
                else
                    Queue(node, element, Node_Font);
            }

            void TextWithAutoSize(Element& element)
            {
                if (!Begin(element, Step_TextWithAutoSize))
                    return;
                if (IsAutoSize(heightAxis, element) && !IsPercentFontSize(element))
                    Height(element);
                if (IsAutoSize(widthAxis, element))
                    Width(element);
                Text(element);
            }

            void ChildrenWidth(Element& element)
            {
                ChildrenSize(widthAxis, element);
            }

            void ChildrenHeight(Element& element)
            {
                ChildrenSize(heightAxis, element);
            }

            // Percentage children come after the fixed ones whose sizes their
            // shares depend on.
            void ChildrenSize(const InvalidationAxis& axis, Element& element)
            {
                if (!Begin(element, axis.childrenStep))
                    return;
                if (PercentChildren(axis, element) > 0)
                    PercentChildrenSize(axis, element);
                if (this->queue.reuseChildWalks)
                {
                    // A walk inside a child's walk reaches the grandchildren.
                    ChildWalkRecording* outer = this->recording;
                    if (outer != nullptr && element.firstChild != nullptr)
                        outer->clean = false;
                    this->recording = nullptr;
                    WalkChildren(axis, element);
                    this->recording = outer;
                    return;
                }
                for (Element* child = element.lastChild; child != nullptr; child = child->prevSibling)
                {
                    if (!IsPercentSize(axis, *child))
                        Size(axis, *child);
                }
            }

            // Each child's walk asks for its percentage siblings; once they
            // were all walked in the pass, asking again does nothing.
            void PercentChildrenSize(const InvalidationAxis& axis, Element& element)
            {
                if (!Begin(element, axis.percentChildrenStep))
                    return;
                for (Element* child = element.lastChild; child != nullptr; child = child->prevSibling)
                {
                    if (IsPercentSize(axis, *child))
                        Size(axis, *child);
                }
            }

            // A row of many siblings is placed again by every invalidation
            // that reaches one of them. When the queue still holds the row's
            // position nodes as the run an earlier pass left, and none of them
            // was sighted in this pass yet, the run moves as one block: the
            // same order the walk over the children would give. Children
            // attached behind the run since are placed one by one and join it.
            void FlowChildrenPositions(Element& element)
            {
                if (!Begin(element, Step_FlowChildrenPositions) || !IsVisible(element))
                    return;
                Element::InvalidationMarks& marks = Marks(element);
                const bool noneSighted = (marks.done & Child_Position_Sighted) == 0;
                const Element::FlowPositionRun run = element.flowPositionRun;
                const bool runStartsTheFlow = noneSighted && RunStartsTheFlow(element);
                const Element* runEnd = runStartsTheFlow ? run.last->element : nullptr;
                ValidateCommand* last = nullptr;
                for (Element* child = element.lastChild; child != runEnd; child = child->prevSibling)
                {
                    if (!child->IsFlowChild())
                        continue;
                    Position(*child);
                    if (last == nullptr)
                        last = &child->updatePositionCommand;
                }
                if (runStartsTheFlow)
                {
                    if (this->recording != nullptr && &element == this->recording->child)
                        this->recording->nodes |= ChildWalk_ChildPositions;
                    this->queue.MoveRunBefore(run.first, run.last, this->front);
                    this->front = run.first;
                    marks.done |= Flow_Run_Sighted;
                    if (last == nullptr)
                        last = run.last;
                }
                // Placed one after another in front of what the pass placed
                // before: from here on they form the run.
                if (noneSighted && last != nullptr)
                {
                    element.flowPositionRun.first = this->front;
                    element.flowPositionRun.last = last;
                }
            }

        private:
            // The run must still start at the first flow child and end at a
            // flow child: a cheap guard on top of the queue and the tree
            // clearing it. Children attached later come behind its end.
            static bool RunStartsTheFlow(const Element& element)
            {
                const Element::FlowPositionRun& run = element.flowPositionRun;
                if (run.first == nullptr || run.last == nullptr)
                    return false;
                const Element* first = element.firstChild;
                while (first != nullptr && !first->IsFlowChild())
                    first = first->nextSibling;
                const Element* end = run.last->element;
                return first != nullptr && run.first == &first->updatePositionCommand && end != nullptr
                       && run.last == &end->updatePositionCommand && end->parent == &element && end->IsFlowChild();
            }

            Element::InvalidationMarks& Marks(Element& element)
            {
                if (this->recording != nullptr && !this->inVisibility && &element != this->recording->child
                    && &element != this->recording->parent)
                    this->recording->clean = false;
                Element::InvalidationMarks& marks = element.invalidationMarks;
                if (marks.pass != this->pass)
                {
                    marks.pass = this->pass;
                    marks.done = 0;
                    if (element.parent != nullptr)
                        MarksFromChildWalks(*element.parent, element, marks);
                }
                return marks;
            }

            // A child whose block a kept walk moved in this pass has done
            // what its walk did; one touched before the move keeps the walk
            // from moving.
            void MarksFromChildWalks(Element& parent, Element& child, Element::InvalidationMarks& marks)
            {
                for (int axis = 0; axis < 2; ++axis)
                {
                    if (MovedInPass(parent, axis, child))
                        marks.done |= child.childWalkRecords[axis].marksAfter;
                    else if (IsInChildWalk(parent, axis, child))
                        parent.childWalks[axis].touchedInPass = this->pass;
                }
            }

            static void LeaveChildWalks(Element& parent, Element& child)
            {
                for (int axis = 0; axis < 2; ++axis)
                {
                    if (IsInChildWalk(parent, axis, child))
                        SplitChildWalk(parent, axis, child);
                }
            }

            bool MovedInPass(const Element& parent, int axis, const Element& child) const
            {
                const Element::ChildWalkMemo& memo = parent.childWalks[axis];
                const Element::ChildWalkRecord& record = child.childWalkRecords[axis];
                return memo.movedInPass == this->pass && memo.movedId != 0 && record.memo == memo.movedId
                       && record.index >= memo.movedFirstIndex && record.index <= memo.movedLastIndex;
            }

            // Element::IsVisible, remembered for the pass: a pass climbs a
            // deep tree level by level, and a walk to the root at every
            // level would make it quadratic in the depth.
            bool IsVisible(Element& element)
            {
                const bool outer = this->inVisibility;
                this->inVisibility = true;
                Element::InvalidationMarks& marks = Marks(element);
                this->inVisibility = outer;
                if ((marks.done & Visibility_Known) == 0)
                {
                    const bool visible = element.styleStack.resolved.visible->value
                                         && (element.parent == nullptr || IsVisible(*element.parent));
                    // The parent's marks may have been reset by the recursion;
                    // this element's are its own.
                    marks.done |= Visibility_Known | (visible ? Visibility_Visible : 0u);
                }
                return (marks.done & Visibility_Visible) != 0;
            }

            // False when the step was taken for the element in this pass already.
            bool Begin(Element& element, std::uint32_t step)
            {
                Element::InvalidationMarks& marks = Marks(element);
                if ((marks.done & step) != 0)
                    return false;
                marks.done |= step;
                // Work on the parent may move any sibling's nodes.
                if (this->recording != nullptr && &element == this->recording->parent)
                {
                    this->recording->clean = false;
                    this->recording->parentWork = true;
                }
                return true;
            }

            // Walking backwards, a node's first sighting is its last queueing:
            // it goes in front of the nodes sighted before it.
            void Queue(ValidateCommand& node, Element& element, std::uint32_t step)
            {
                if (!Begin(element, step))
                    return;
                if (this->recording != nullptr && &element == this->recording->child)
                    this->recording->nodes |= ChildWalkNodeOfStep(step);
                this->queue.InsertBefore(&node, this->front);
                this->front = &node;
            }

            // What one child's walk did, watched while it runs.
            struct ChildWalkRecording
            {
                Element* parent;
                Element* child;
                // Only the child's own nodes and marks were touched (and the
                // parent's marks read), so the walk can be replayed as a block.
                bool clean;
                bool parentWork;
                std::uint8_t nodes;
            };

            // The range of children, last walked first, whose blocks can be
            // kept; nothing between them in the queue.
            struct ChildRange
            {
                Element* first = nullptr;
                Element* last = nullptr;
                std::uint64_t count = 0;
                // Whether the blocks moved in this walk are part of it.
                bool holdsMoved = false;
                // Whether its children were walked after the other axis's
                // kept walk moved them (all or none are).
                bool afterOther = false;
            };

            static int AxisIndex(const InvalidationAxis& axis)
            {
                return axis.sizeStep == Step_Width ? 0 : 1;
            }

            // What the children's walks read of the parent.
            std::uint8_t Shape(Element& element)
            {
                std::uint8_t shape = 0;
                if (IsAutoSize(widthAxis, element))
                    shape |= 1;
                if (IsAutoSize(heightAxis, element))
                    shape |= 2;
                if (IsVisible(element))
                    shape |= 4;
                return shape;
            }

            // The walk over the children without a percentage size on the
            // axis, from the last child to the first. The blocks a
            // kept walk left are moved as one when the walk reaches them and
            // they still hold; the walked children that only touched their
            // own nodes are kept for the next walk.
            void WalkChildren(const InvalidationAxis& axis, Element& element)
            {
                if (element.firstChild == nullptr)
                    return;
                const int index = AxisIndex(axis);
                Element::ChildWalkMemo& memo = element.childWalks[index];
                const std::uint8_t shape = Shape(element);
                bool movable = memo.id != 0 && memo.epoch == this->queue.childWalkEpoch && memo.shape == shape;
                bool rewalkedMember = false;
                const std::uint64_t movedId = memo.id;
                Element* movedFirst = nullptr;
                Element* movedLast = nullptr;
                ChildRange range;
                ChildRange best;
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
                        child->childWalkRecords[index].memo = 0;
                        closeRange();
                        child = child->prevSibling;
                        continue;
                    }
                    if (movable && child == memo.last)
                    {
                        movable = false;
                        if (MoveKeptBlocks(element, index))
                        {
                            movedFirst = memo.first;
                            movedLast = memo.last;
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
                    const bool afterOther = fresh && MovedInPass(element, 1 - index, *child);
                    if (IsInChildWalk(element, index, *child))
                        rewalkedMember = true;
                    const std::uint32_t parentBefore = WithoutVisibility(Marks(element).done);
                    ValidateCommand* frontBefore = this->front;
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
                if (rewalkedMember)
                    ++memo.generation;
                KeepWalk(element, index, shape, best, movedId, movedFirst, movedLast);
            }

            // Moves the blocks of the kept walk in front of what the pass
            // placed, when the parent's marks are as when they were walked
            // and no child of the range was touched in this pass.
            bool MoveKeptBlocks(Element& element, int index)
            {
                Element::ChildWalkMemo& memo = element.childWalks[index];
                // A split may have emptied it on the way.
                if (memo.id == 0 || memo.touchedInPass == this->pass || memo.first->parent != &element
                    || memo.last->parent != &element)
                    return false;
                const Element::ChildWalkMemo& other = element.childWalks[1 - index];
                if (memo.afterOther)
                {
                    if (other.movedInPass != this->pass || other.movedId != memo.otherId
                        || other.generation != memo.otherGeneration || memo.otherFirstIndex < other.movedFirstIndex
                        || memo.otherLastIndex > other.movedLastIndex)
                        return false;
                }
                else if (other.movedInPass == this->pass)
                {
                    return false;
                }
                Element::InvalidationMarks& marks = Marks(element);
                if (WithoutVisibility(marks.done) != memo.last->childWalkRecords[index].parentBefore)
                    return false;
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

            // Keeps the range for the next walk: the moved blocks keep their
            // indices, walked children take the ones next to them.
            void KeepWalk(Element& element, int index, std::uint8_t shape, const ChildRange& range,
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
                if (range.afterOther)
                {
                    const Element::ChildWalkMemo& other = element.childWalks[1 - index];
                    memo.otherId = other.movedId;
                    memo.otherGeneration = other.generation;
                    memo.otherFirstIndex = range.first->childWalkRecords[1 - index].index;
                    memo.otherLastIndex = range.last->childWalkRecords[1 - index].index;
                }
            }

            static void Assign(Element& child, int index, std::uint64_t id, std::uint64_t position, std::uint8_t& nodes)
            {
                Element::ChildWalkRecord& record = child.childWalkRecords[index];
                record.memo = id;
                record.index = position;
                nodes |= record.nodes;
            }

            ValidationQueue& queue;
            std::uint64_t pass;
            ValidateCommand* front = nullptr;
            ChildWalkRecording* recording = nullptr;
            bool inVisibility = false;
        };
    }

    namespace
    {
        void Apply(InvalidationPass& pass, const CollectedInvalidation& invalidation)
        {
            if (invalidation.kind == CollectedInvalidation::Enqueue)
            {
                ValidateCommand& node = *static_cast<ValidateCommand*>(invalidation.target);
                pass.Node(node);
                return;
            }
            Element& element = *static_cast<Element*>(invalidation.target);
            switch (invalidation.kind)
            {
            case CollectedInvalidation::Width:
                pass.Width(element);
                break;
            case CollectedInvalidation::Height:
                pass.Height(element);
                break;
            case CollectedInvalidation::Position:
                pass.Position(element);
                break;
            case CollectedInvalidation::PositionWithSiblings:
                pass.PositionWithSiblings(element);
                break;
            case CollectedInvalidation::Text:
                pass.Text(element);
                break;
            case CollectedInvalidation::TextWithAutoSize:
                pass.TextWithAutoSize(element);
                break;
            case CollectedInvalidation::ChildrenWidth:
                pass.ChildrenWidth(element);
                break;
            case CollectedInvalidation::ChildrenHeight:
                pass.ChildrenHeight(element);
                break;
            case CollectedInvalidation::Enqueue:
                break;
            }
        }
    }

    // Invalidations asked for one after another with nothing they read
    // changed in between leave the queue as one pass that takes them from
    // the last to the first: each node ends where the last invalidation that
    // queues it puts it, and a rule applied again adds nothing. A chain of
    // auto-sized ancestors is then climbed once for all of them.
    void RunInvalidations(ValidationQueue& queue, const CollectedInvalidation* invalidations, std::size_t count)
    {
        InvalidationPass pass(queue);
        for (std::size_t index = count; index-- > 0;)
            Apply(pass, invalidations[index]);
    }

    namespace
    {
        void Invalidate(Element& element, CollectedInvalidation::Kind kind)
        {
            ValidationQueue& queue = element.server->validationQueue;
            const CollectedInvalidation invalidation{kind, &element};
            if (!queue.Collect(kind, &element))
                RunInvalidations(queue, &invalidation, 1);
        }
    }

    void Element::InvalidateWidth()
    {
        Invalidate(*this, CollectedInvalidation::Width);
    }

    void Element::InvalidateHeight()
    {
        Invalidate(*this, CollectedInvalidation::Height);
    }

    void Element::InvalidatePosition(bool siblings)
    {
        Invalidate(*this, siblings ? CollectedInvalidation::PositionWithSiblings : CollectedInvalidation::Position);
    }

    void Element::InvalidateText(bool checkAutoSize)
    {
        Invalidate(*this, checkAutoSize ? CollectedInvalidation::TextWithAutoSize : CollectedInvalidation::Text);
    }

    void Element::InvalidateChildrenWidth()
    {
        Invalidate(*this, CollectedInvalidation::ChildrenWidth);
    }

    void Element::InvalidateChildrenHeight()
    {
        Invalidate(*this, CollectedInvalidation::ChildrenHeight);
    }
}
