#pragma once

#include <BraxGUI/StyleAttributeTable.h>
#include <BraxGUI/StyleAttributeValues.h>

#include <BraxCore/List.h>

#include <cstdint>
#include <vector>

namespace BraxGUI
{
    class Element;
    class StyleClass;

    // For every stored attribute, the record that decides it for one element:
    // a record of a class on the element's stack, or the parent's resolved
    // record for an inherited attribute.
    struct ResolvedStyle
    {
#define BRAXGUI_RESOLVED_ROW(handler, name, record, kind, effect) const StyleAttribute_##record* handler;
        BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_RESOLVED_ROW)
#undef BRAXGUI_RESOLVED_ROW
    };

    // The classes attached to one element, top (highest priority, the list's
    // root) to bottom, and the cascade's result for that element.
    class StyleStack
    {
    public:
        // Every attribute starts at the record of the class "*".
        explicit StyleStack(Element* element);
        // Takes the stack off the users of every class it holds.
        ~StyleStack();

        StyleStack(const StyleStack&) = delete;
        StyleStack& operator=(const StyleStack&) = delete;

        // Puts the class on top (moving it there when it is held already) and refreshes.
        void Push(StyleClass* styleClass);
        // Event classes of the event go above all base classes, in base order.
        void ActivateEventClass(std::int32_t eventIndex);
        void DeactivateEventClass(std::int32_t eventIndex);
        // Re-resolves every attribute with its side effect, unless locked.
        void Refresh();
        void ResolveAnchors();

        // Unlinks the first node holding the class; false when there is none.
        bool RemoveClass(StyleClass* styleClass);
        // Takes the stack off every class it holds, event classes included,
        // and empties it: no later change of those classes reaches the element.
        void ReleaseClasses();
        bool HoldsClass(const StyleClass* styleClass) const;
        // Some resolved pointer designates a record of the class.
        bool RefersTo(const StyleClass& styleClass) const;

        // To be called before the attribute's resolved pointer moves from one
        // record to another: keeps the count of pointers per class.
        void NoteRepointed(int attributeIndex, const void* before, const void* after);
        // Drops the class from the counts (it is being freed).
        void ForgetReferredClass(StyleClass* styleClass);

        // A class that resolved pointers of this stack designate, how many of
        // them, and this stack's entry in the class's referrers.
        struct ReferredClass
        {
            StyleClass* styleClass;
            std::int32_t pointers;
            BraxCore::ListItem<StyleStack*>* referrer;
        };

        Element* element;
        BraxCore::List<StyleClass*> classes;
        ResolvedStyle resolved;
        bool anchoredRight;
        bool anchoredBottom;
        std::int32_t refreshLock;

        // This stack's entry in the style server's list of live stacks, and
        // its place in that list's order (later registrations count higher).
        BraxCore::ListItem<StyleStack*>* registration;
        std::uint64_t registrationOrder;

        // A stack designates records of a handful of classes at most.
        std::vector<ReferredClass> referredClasses;

    private:
        void InsertOnTop(StyleClass* styleClass);
        void Refer(StyleClass* styleClass, std::int32_t pointers);
        void Unrefer(StyleClass* styleClass);
    };
}
