/*
 * Translates invalidations into validate-command nodes in the validation queue, each placed in
 * front of the node the pass placed before it. Every step is gated by Begin for its element and is
 * skipped when Begin refuses it. Size steps climb to auto-sized parents and descend to children.
 * Position steps bring the parent's flow siblings along and keep a run of their nodes that a later
 * pass can move as one block. Per-element marks are reset when a new pass first touches the
 * element.
 */
#include "InvalidationPass.h"

namespace BraxGUI
{
    namespace Invalidation
    {
        void InvalidationPass::Width(Element& element)
        {
            Size(widthAxis, element);
        }

        void InvalidationPass::Height(Element& element)
        {
            Size(heightAxis, element);
        }

        void InvalidationPass::Size(const InvalidationAxis& axis, Element& element)
        {
            if (!Begin(element, axis.sizeStep))
                return;
            Element* parent = element.parent;
            // An auto-sized parent that this flow element feeds is invalidated first, so the
            // parent's nodes end behind this element's in the queue. Percent-sized and positioned
            // elements leave the parent alone here.
            if (parent != nullptr && IsAutoSize(axis, *parent) && !IsPercentSize(axis, element)
                && IsAutoPositioned(element))
                Size(axis, *parent);
            if (!IsAutoSize(axis, element))
            {
                if (element.firstChild != nullptr)
                {
                    // Touched before any walk of the children: it cannot
                    // be part of one.
                    TakeOutOfChildWalks(element, *element.firstChild);
                    // A fixed-size element re-places its children from the first child, which
                    // brings in all flow children, then re-sizes them.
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
                // The backward walk runs only when the counter says some child is positioned; each
                // such child is re-placed and re-sized on this axis.
                for (Element* child = element.childCounts.positioned > 0 ? element.lastChild : nullptr;
                     child != nullptr; child = child->prevSibling)
                {
                    if (IsAutoPositioned(*child))
                        continue;
                    PositionWithSiblings(*child);
                    Size(axis, *child);
                }
            }
            // Siblings sized in percent are re-sized when this flow element's size changes.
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
            // Queued last, the size node sits in front of everything this step queued. Example:
            // with the parent's nodes, then position, then text queued before it, the queue reads
            // own size, text, position, then the parent's nodes.
            Queue(axis.sizeCommand(element), element, axis.sizeNode);
        }

        void InvalidationPass::Position(Element& element)
        {
            if (Element* parent = element.parent)
            {
                Element::InvalidationMarks& parentMarks = Marks(*parent);
                // Once the parent's flow run was moved as a block in this pass, a flow child's
                // node is already inside it and is not queued again.
                if ((parentMarks.done & Flow_Run_Sighted) != 0 && element.IsFlowChild())
                    return;
                // A sighted child stops later FlowChildrenPositions calls on the parent in this
                // pass from reusing or rewriting the stored run.
                parentMarks.done |= Child_Position_Sighted;
            }
            Queue(element.updatePositionCommand, element, Node_Position);
        }

        void InvalidationPass::PositionWithSiblings(Element& element)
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

        void InvalidationPass::Text(Element& element)
        {
            Queue(element.textCommand, element, Node_Text);
        }

        void InvalidationPass::Node(ValidateCommand& node)
        {
            Element& element = *node.element;
            // The command's kind is found by comparing its address with each command the element
            // owns. A position command goes through Position so a moved flow run is respected, and
            // any other command is taken as the font command.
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

        void InvalidationPass::TextWithAutoSize(Element& element)
        {
            if (!Begin(element, Step_TextWithAutoSize))
                return;
            // The height is left alone when the font size is in percent; the width follows the
            // text either way.
            if (IsAutoSize(heightAxis, element) && !IsPercentFontSize(element))
                Height(element);
            if (IsAutoSize(widthAxis, element))
                Width(element);
            Text(element);
        }

        void InvalidationPass::ChildrenWidth(Element& element)
        {
            ChildrenSize(widthAxis, element);
        }

        void InvalidationPass::ChildrenHeight(Element& element)
        {
            ChildrenSize(heightAxis, element);
        }

        void InvalidationPass::ChildrenSize(const InvalidationAxis& axis, Element& element)
        {
            if (!Begin(element, axis.childrenStep))
                return;
            // Percent children are handled by their own step first, so the plain walk below skips
            // them.
            if (PercentChildren(axis, element) > 0)
                PercentChildrenSize(axis, element);
            if (this->queue.reuseChildWalks)
            {
                // A walk inside a child's walk reaches the grandchildren.
                ChildWalkRecording* outer = this->recording;
                // With recording set to null the inner walk records nothing. The outer recording
                // turns unclean whenever this element has children, since they are the
                // grandchildren of its walk.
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

        void InvalidationPass::PercentChildrenSize(const InvalidationAxis& axis, Element& element)
        {
            if (!Begin(element, axis.percentChildrenStep))
                return;
            // Often the only one is the last child, just attached with the
            // default width: the walk stops once all were found.
            std::uint32_t remaining = PercentChildren(axis, element);
            for (Element* child = element.lastChild; child != nullptr && remaining > 0; child = child->prevSibling)
            {
                if (!IsPercentSize(axis, *child))
                    continue;
                --remaining;
                Size(axis, *child);
            }
        }

        void InvalidationPass::FlowChildrenPositions(Element& element)
        {
            // An invisible element gets no flow positions queued for its children.
            if (!Begin(element, Step_FlowChildrenPositions) || !IsVisible(element))
                return;
            Element::InvalidationMarks& marks = Marks(element);
            const bool noneSighted = (marks.done & Child_Position_Sighted) == 0;
            const Element::FlowPositionRun run = element.flowPositionRun;
            // The stored run is reused only when no child position was sighted this pass and the
            // run still starts at the first flow child.
            const bool runStartsTheFlow = noneSighted && RunStartsTheFlow(element);
            const Element* runEnd = runStartsTheFlow ? run.last->element : nullptr;
            ValidateCommand* last = nullptr;
            // Children after the run's last element are queued one by one from the last child
            // back. With no usable run, runEnd is null and every flow child is queued.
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
                // The run moves as one block in front of the children just queued, which keeps the
                // flow order without visiting any child inside it.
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

        bool InvalidationPass::RunStartsTheFlow(const Element& element)
        {
            const Element::FlowPositionRun& run = element.flowPositionRun;
            if (run.first == nullptr || run.last == nullptr)
                return false;
            const Element* first = element.firstChild;
            while (first != nullptr && !first->IsFlowChild())
                first = first->nextSibling;
            const Element* end = run.last->element;
            // The run is trusted only if its first node is the first flow child's position command
            // and its last node's element is still a flow child of this element.
            return first != nullptr && run.first == &first->updatePositionCommand && end != nullptr
                   && run.last == &end->updatePositionCommand && end->parent == &element && end->IsFlowChild();
        }

        Element::InvalidationMarks& InvalidationPass::MarksWhileRecordingOrFirst(Element& element)
        {
            // While a child walk is recorded, touching any element other than its child and parent
            // makes the recording unclean, except inside visibility checks.
            if (this->recording != nullptr && !this->inVisibility && &element != this->recording->child
                && &element != this->recording->parent)
                this->recording->clean = false;
            Element::InvalidationMarks& marks = element.invalidationMarks;
            // Marks from an earlier pass are stale. They are cleared on first touch in this pass
            // and seeded from the parent's recorded child walks.
            if (marks.pass != this->pass)
            {
                marks.pass = this->pass;
                marks.done = 0;
                if (element.parent != nullptr)
                    MarksFromChildWalks(*element.parent, element, marks);
            }
            return marks;
        }

        bool InvalidationPass::IsVisible(Element& element)
        {
            const bool outer = this->inVisibility;
            this->inVisibility = true;
            Element::InvalidationMarks& marks = Marks(element);
            this->inVisibility = outer;
            if ((marks.done & Visibility_Known) == 0)
            {
                // Example: under a hidden grandparent, the parent caches not visible and so does
                // this element, each once per pass.
                const bool visible = element.styleStack.resolved.visible->value
                                     && (element.parent == nullptr || IsVisible(*element.parent));
                // The parent's marks may have been reset by the recursion;
                // this element's are its own.
                marks.done |= Visibility_Known | (visible ? Visibility_Visible : 0u);
            }
            return (marks.done & Visibility_Visible) != 0;
        }

        void InvalidationPass::Queue(ValidateCommand& node, Element& element, std::uint32_t step)
        {
            if (!Begin(element, step))
                return;
            // The step's node bit is noted when the element is the recorded walk's child.
            if (this->recording != nullptr && &element == this->recording->child)
                this->recording->nodes |= ChildWalkNodeOfStep(step);
            this->queue.InsertBefore(&node, this->front);
            this->front = &node;
        }
    }
}
