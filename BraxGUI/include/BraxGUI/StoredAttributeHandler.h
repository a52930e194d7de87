#pragma once

#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/StyleAttributeHandler.h>
#include <BraxGUI/StyleAttributeTable.h>
#include <BraxGUI/StyleClass.h>
#include <BraxGUI/StyleStack.h>

#include <BraxCore/Vector.h>

#include <cstdint>

namespace BraxGUI
{
    // The attribute names, in table order.
    extern const char* const StoredStyleAttributeNames[StoredStyleAttributeCount];

    // The handler of one stored attribute: Kind parses and formats the value,
    // record is the attribute's record in a class, resolvedPointer its pointer
    // in a stack, Effect what an element does after re-resolving it.
    template <StyleAttributeIndex index, typename Kind, auto record, auto resolvedPointer, typename Effect>
    class StoredAttributeHandler : public StyleAttributeHandler
    {
    public:
        using Record = typename Kind::Record;
        static constexpr auto recordPointer = record;

        const char* GetAttributeName() const override { return StoredStyleAttributeNames[index]; }

        bool Set(StyleClass& styleClass, const char* value, std::int32_t size) override
        {
            RunCollectedInvalidations(styleClass);
            if (!Kind::Parse(styleClass, styleClass.*record, value, size))
                return false;
            RefreshStyleClass(styleClass);
            return true;
        }

        BraxCore::String Get(const StyleClass& styleClass) const override { return Format(styleClass); }

        static BraxCore::String Format(const StyleClass& styleClass) { return Kind::Format(styleClass.*record); }

        void SetInherit(StyleClass& styleClass, bool inherit, bool refresh) override
        {
            RunCollectedInvalidations(styleClass);
            (styleClass.*record).inherit = inherit;
            (styleClass.*record).isSet = inherit;
            if (refresh)
                RefreshStyleClass(styleClass);
        }

        // Re-resolves the attribute in every stack that holds the class.
        static void RefreshStyleClass(StyleClass& styleClass)
        {
            // Side effects may change who uses the class (focus and event
            // classes), so the stacks are taken from a snapshot.
            BraxCore::Vector<StyleStack*> users;
            for (BraxCore::ListItem<StyleStack*>* item = styleClass.users.root; item != nullptr; item = item->next)
                users.PushBack(item->value);
            for (std::uint32_t position = 0; position < users.count; ++position)
                RefreshStyleStack(*users[position]);
        }

        // The cascade for one stack: the topmost class that sets the attribute
        // decides, an inheriting one hands down the parent's record; only a
        // decision reaches the children, which re-resolve before this element's
        // side effect runs.
        static void RefreshStyleStack(StyleStack& stack)
        {
            for (BraxCore::ListItem<StyleClass*>* item = stack.classes.root; item != nullptr; item = item->next)
            {
                const Record& decided = item->value->*record;
                if (!decided.isSet)
                    continue;
                Resolve(stack, Decide(stack, decided), true);
                for (Element* child = stack.element->firstChild; child != nullptr; child = child->nextSibling)
                    RefreshStyleStack(child->styleStack);
                break;
            }
            stack.element->UpdateLayoutCounts();
            Effect::Apply(*stack.element);
        }

        // Moves the stack's pointer off the records of classes being deleted
        // (they are off every stack already), without side effects: the
        // owning element may itself be on its way out.
        static void RepairStyleStack(StyleStack& stack, StyleClass* const* deleted, int deletedCount,
                                     const StyleClass& fallback)
        {
            if (!PointsInto(stack.resolved.*resolvedPointer, deleted, deletedCount))
                return;
            for (BraxCore::ListItem<StyleClass*>* item = stack.classes.root; item != nullptr; item = item->next)
            {
                const Record& decided = item->value->*record;
                if (!decided.isSet)
                    continue;
                Element* parent = stack.element->parent;
                if (decided.inherit && parent != nullptr)
                    RepairStyleStack(parent->styleStack, deleted, deletedCount, fallback);
                Resolve(stack, Decide(stack, decided), false);
                stack.element->UpdateLayoutCounts();
                return;
            }
            Resolve(stack, &(fallback.*record), false);
            stack.element->UpdateLayoutCounts();
        }

    private:
        // Invalidations collected so far were asked for with what the layout
        // reads before the change: they run first (see ValidationQueue).
        // effectFollows: the attribute's side effect runs after the change.
        static void Resolve(StyleStack& stack, const Record* resolved, bool effectFollows)
        {
            if (ChangesWhatInvalidationReads(*stack.element, stack.resolved.*resolvedPointer, resolved, effectFollows))
            {
                stack.element->server->validationQueue.RunCollected();
                stack.element->ForgetChildWalks();
            }
            stack.NoteRepointed(index, stack.resolved.*resolvedPointer, resolved);
            stack.resolved.*resolvedPointer = resolved;
        }

        static bool ChangesWhatInvalidationReads([[maybe_unused]] const Element& element, const Record* before,
                                                 const Record* after, [[maybe_unused]] bool effectFollows)
        {
            if (before == after)
                return false;
            // Invalidation only asks whether a size is auto or a percentage,
            // and whether a font size is a percentage.
            if constexpr (index == StyleAttributeIndex_width || index == StyleAttributeIndex_height)
            {
                const bool autoChanges = (before->format == Auto) != (after->format == Auto);
                const bool percentChanges = (before->format == Percent) != (after->format == Percent);
                if (!effectFollows || element.firstChild != nullptr)
                    return autoChanges || percentChanges;
                // Every new element of a document is styled without children,
                // from the base class's percentage. Of such an element's
                // size, whether it is auto decides nothing that a walk does,
                // and a size that stops being a percentage only adds climbs
                // to the parent; the size effect and the refresh take the
                // element's own rules again, later, with every climb they
                // add. The collected invalidations may then run after the
                // change.
                return after->format == Percent && before->format != Percent;
            }
            else if constexpr (index == StyleAttributeIndex_fontSize)
                return (before->format == Percent) != (after->format == Percent);
            else if constexpr (index == StyleAttributeIndex_positioning || index == StyleAttributeIndex_visible
                               || index == StyleAttributeIndex_editableText)
                return before->value != after->value;
            else
                return false;
        }

        // A record changed in place reaches the stacks of the class's users.
        static void RunCollectedInvalidations(StyleClass& styleClass)
        {
            if (styleClass.users.root != nullptr)
            {
                ValidationQueue& queue = styleClass.users.root->value->element->server->validationQueue;
                queue.RunCollected();
                // Every element inheriting the record reads it too.
                queue.ForgetAllChildWalks();
            }
        }

        // An element without a parent has nothing to inherit; it keeps the
        // deciding record itself.
        static const Record* Decide(const StyleStack& stack, const Record& decided)
        {
            Element* parent = stack.element->parent;
            if (decided.inherit && parent != nullptr)
                return parent->styleStack.resolved.*resolvedPointer;
            return &decided;
        }

        static bool PointsInto(const Record* resolved, StyleClass* const* deleted, int deletedCount)
        {
            for (int position = 0; position < deletedCount; ++position)
            {
                if (resolved == &(deleted[position]->*record))
                    return true;
            }
            return false;
        }
    };
}
