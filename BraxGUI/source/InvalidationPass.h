#pragma once

#include <BraxGUI/Element.h>

#include "ChildWalks.h"
#include "LayoutAxis.h"

#include <BraxGUI/StyleKeywords.h>
#include <BraxGUI/ValidationQueue.h>

#include <cstdint>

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
    namespace Invalidation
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

        inline std::uint32_t WithoutVisibility(std::uint32_t marks)
        {
            return marks & ~VisibilityMarks;
        }

        inline ChildWalkNode ChildWalkNodeOfStep(std::uint32_t step)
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

        inline bool IsAutoPositioned(const Element& element)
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

        inline const InvalidationAxis widthAxis{&ResolvedStyle::width,
                                                Step_Width,
                                                Step_ChildrenWidth,
                                                Percent_Children_Width,
                                                Node_Width,
                                                [](Element& element) -> ValidateCommand& { return element.updateWidthCommand; },
                                                false};

        inline const InvalidationAxis heightAxis{&ResolvedStyle::height,
                                                 Step_Height,
                                                 Step_ChildrenHeight,
                                                 Percent_Children_Height,
                                                 Node_Height,
                                                 [](Element& element) -> ValidateCommand& { return element.updateHeightCommand; },
                                                 true};

        inline bool IsPercentSize(const InvalidationAxis& axis, const Element& element)
        {
            return (element.styleStack.resolved.*axis.size)->format == Percent;
        }

        inline std::uint32_t PercentChildren(const InvalidationAxis& axis, const Element& element)
        {
            return axis.sizeStep == Step_Width ? element.childCounts.percentWidth : element.childCounts.percentHeight;
        }

        inline bool IsAutoSize(const InvalidationAxis& axis, const Element& element)
        {
            return (element.styleStack.resolved.*axis.size)->format == Auto;
        }

        inline bool IsPercentFontSize(const Element& element)
        {
            return element.styleStack.resolved.fontSize->format == Percent;
        }

        inline bool HasText(const Element& element)
        {
            return element.textManager.HasContent() || element.styleStack.resolved.editableText->value;
        }

        // One pass of invalidations (see above), taken from the last to the first.
        class InvalidationPass
        {
        public:
            explicit InvalidationPass(ValidationQueue& queue) : queue(queue), pass(++queue.invalidationPass) {}

            void Width(Element& element);
            void Height(Element& element);
            void Size(const InvalidationAxis& axis, Element& element);
            void Position(Element& element);
            void PositionWithSiblings(Element& element);
            void Text(Element& element);

            // One node queued on its own.
            void Node(ValidateCommand& node);

            void TextWithAutoSize(Element& element);
            void ChildrenWidth(Element& element);
            void ChildrenHeight(Element& element);

            // Percentage children come after the fixed ones whose sizes their
            // shares depend on.
            void ChildrenSize(const InvalidationAxis& axis, Element& element);

            // Each child's walk asks for its percentage siblings; once they
            // were all walked in the pass, asking again does nothing.
            void PercentChildrenSize(const InvalidationAxis& axis, Element& element);

            // A row of many siblings is placed again by every invalidation
            // that reaches one of them. When the queue still holds the row's
            // position nodes as the run an earlier pass left, and none of them
            // was sighted in this pass yet, the run moves as one block: the
            // same order the walk over the children would give. Children
            // attached behind the run since are placed one by one and join it.
            void FlowChildrenPositions(Element& element);

        private:
            // The run must still start at the first flow child and end at a
            // flow child: a cheap guard on top of the queue and the tree
            // clearing it. Children attached later come behind its end.
            static bool RunStartsTheFlow(const Element& element);

            // A climb up a deep chain looks at each ancestor's marks a dozen
            // times: the common case, marks of this pass outside any child
            // walk's recording, stays inline.
            Element::InvalidationMarks& Marks(Element& element)
            {
                Element::InvalidationMarks& marks = element.invalidationMarks;
                if (marks.pass == this->pass && this->recording == nullptr)
                    return marks;
                return MarksWhileRecordingOrFirst(element);
            }
            Element::InvalidationMarks& MarksWhileRecordingOrFirst(Element& element);

            // A child whose block a kept walk moved in this pass has done
            // what its walk did; one touched before the move keeps the walk
            // from moving.
            void MarksFromChildWalks(Element& parent, Element& child, Element::InvalidationMarks& marks);
            bool MovedInPass(const Element& parent, int axis, const Element& child) const;

            // Element::IsVisible, remembered for the pass: a pass climbs a
            // deep tree level by level, and a walk to the root at every
            // level would make it quadratic in the depth.
            bool IsVisible(Element& element);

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
            void Queue(ValidateCommand& node, Element& element, std::uint32_t step);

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
            static int AxisIndex(const InvalidationAxis& axis);

            // What the children's walks read of the parent.
            std::uint8_t Shape(Element& element);

            // The walk over the children without a percentage size on the
            // axis, from the last child to the first. The blocks a
            // kept walk left are moved as one when the walk reaches them and
            // they still hold; the walked children that only touched their
            // own nodes are kept for the next walk.
            void WalkChildren(const InvalidationAxis& axis, Element& element);

            // Moves the blocks of the kept walk in front of what the pass
            // placed, when the parent's marks are as when they were walked
            // and no child of the range was touched in this pass.
            bool MoveKeptBlocks(Element& element, int index);

            // Keeps the range for the next walk: the moved blocks keep their
            // indices, walked children take the ones next to them.
            void KeepWalk(Element& element, int index, std::uint8_t shape, const ChildRange& range,
                          std::uint64_t movedId, Element* movedFirst, Element* movedLast);
            static void Assign(Element& child, int index, std::uint64_t id, std::uint64_t position, std::uint8_t& nodes);
            ValidationQueue& queue;
            std::uint64_t pass;
            ValidateCommand* front = nullptr;
            ChildWalkRecording* recording = nullptr;
            bool inVisibility = false;
        };
    }
}
