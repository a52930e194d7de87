/*
 * Turns each invalidation of an element into a kind tag. The validation queue either collects the
 * tag for later or has it run at once. Collected tags are replayed through one InvalidationPass,
 * which maps each kind onto the pass step of the same name. Targets are stored untyped: an Enqueue
 * tag carries a ValidateCommand, and every other kind carries an Element.
 */
#include <BraxGUI/Element.h>

#include "CollectedInvalidations.h"
#include "InvalidationPass.h"

#include <BraxGUI/Server.h>
#include <BraxGUI/ValidationQueue.h>

namespace BraxGUI
{
    using Invalidation::InvalidationPass;

    namespace
    {
        void Apply(InvalidationPass& pass, const CollectedInvalidation& invalidation)
        {
            // Enqueue returns before the cast to Element, since its target is a command; the
            // switch's own Enqueue label is never reached.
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
        // Counting down with index-- > 0 visits count-1 through 0 and does nothing for a count of
        // zero, with no unsigned wrap.
        for (std::size_t index = count; index-- > 0;)
            Apply(pass, invalidations[index]);
    }

    namespace
    {
        void Invalidate(Element& element, CollectedInvalidation::Kind kind)
        {
            ValidationQueue& queue = element.server->validationQueue;
            const CollectedInvalidation invalidation{kind, &element};
            // When Collect returns false the queue is not collecting, and the invalidation runs
            // right away as a batch of one.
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
        // With siblings, the parent's auto sizes and the flow siblings' positions are invalidated
        // along with the element's own position.
        Invalidate(*this, siblings ? CollectedInvalidation::PositionWithSiblings : CollectedInvalidation::Position);
    }

    void Element::InvalidateText(bool checkAutoSize)
    {
        // checkAutoSize also invalidates the element's auto-sized width and height before its
        // text.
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
