#include <BraxGUI/Element.h>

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
            Flow_Run_Sighted = 1u << 15
        };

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
            std::uint32_t sizeNode;
            ValidateCommand& (*sizeCommand)(Element& element);
            // A font size in percent is a share of the height, so only a
            // height change reloads the font.
            bool fontSizeFollows;
        };

        const InvalidationAxis widthAxis{&ResolvedStyle::width,
                                         Step_Width,
                                         Step_ChildrenWidth,
                                         Node_Width,
                                         [](Element& element) -> ValidateCommand& { return element.updateWidthCommand; },
                                         false};

        const InvalidationAxis heightAxis{&ResolvedStyle::height,
                                          Step_Height,
                                          Step_ChildrenHeight,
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
                        PositionWithSiblings(*element.firstChild);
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
                {
                    for (Element* sibling = parent->lastChild; sibling != nullptr; sibling = sibling->prevSibling)
                    {
                        if (IsPercentSize(axis, *sibling))
                            Size(axis, *sibling);
                    }
                }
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
                for (Element* child = element.lastChild; child != nullptr; child = child->prevSibling)
                {
                    if (IsPercentSize(axis, *child))
                        Size(axis, *child);
                }
                for (Element* child = element.lastChild; child != nullptr; child = child->prevSibling)
                {
                    if (!IsPercentSize(axis, *child))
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
                Element::InvalidationMarks& marks = element.invalidationMarks;
                if (marks.pass != this->pass)
                {
                    marks.pass = this->pass;
                    marks.done = 0;
                }
                return marks;
            }

            // Element::IsVisible, remembered for the pass: a pass climbs a
            // deep tree level by level, and a walk to the root at every
            // level would make it quadratic in the depth.
            bool IsVisible(Element& element)
            {
                Element::InvalidationMarks& marks = Marks(element);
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
                return true;
            }

            // Walking backwards, a node's first sighting is its last queueing:
            // it goes in front of the nodes sighted before it.
            void Queue(ValidateCommand& node, Element& element, std::uint32_t step)
            {
                if (!Begin(element, step))
                    return;
                this->queue.InsertBefore(&node, this->front);
                this->front = &node;
            }

            ValidationQueue& queue;
            std::uint64_t pass;
            ValidateCommand* front = nullptr;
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
