/*
 * Keeps, for one element, an ordered list of style classes (top first) and one resolved pointer
 * per stored attribute into some class's record. It turns changes to that list into a refresh of
 * the element. It also counts how many resolved pointers fall in each class and registers itself
 * as that class's referrer, so the style server can find and repair it when a class is freed. Push
 * and the event-class calls change the list and then call Refresh. Refresh re-resolves every
 * attribute, "enabled" first, works out the anchors, and queues the element's invalidations inside
 * one collecting pass.
 */
#include <BraxGUI/StyleStack.h>

#include <BraxGUI/AttributeHandlers.h>
#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/StyleClass.h>
#include <BraxGUI/StyleNumber.h>
#include <BraxGUI/StyleServer.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Vector.h>

namespace BraxGUI
{
    // Every resolved pointer starts at the base class's own record, so the base is referred with
    // one pointer per stored attribute; this keeps the counts that NoteRepointed moves in step.
    StyleStack::StyleStack(Element* element)
        : element(element), anchoredRight(false), anchoredBottom(false), refreshLock(0), registration(nullptr),
          registrationOrder(0)
    {
        StyleServer& styleServer = element->server->styleServer;
        StyleClass& base = *styleServer.GetBaseClass();
#define BRAXGUI_START_ROW(handler, name, record, kind, effect) this->resolved.handler = &base.handler;
        BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_START_ROW)
#undef BRAXGUI_START_ROW
        Refer(&base, StoredStyleAttributeCount);
        styleServer.RegisterStack(this);
    }

    // Undoes both links, as a user of each held class and as a referrer of each class its pointers
    // fall in, so the server's walks never reach a destroyed stack.
    StyleStack::~StyleStack()
    {
        for (BraxCore::ListItem<StyleClass*>* item = this->classes.root; item != nullptr; item = item->next)
            item->value->RemoveUser(this);
        for (const ReferredClass& referred : this->referredClasses)
            delete referred.styleClass->referrers.Remove(referred.referrer);
        this->element->server->styleServer.UnregisterStack(this);
    }

    // Moves one pointer's count from the class holding the old record to the class holding the new
    // one. For example, a pointer moved from the base class to a button class lowers the base's
    // count by one and gives the button class one, registering the stack as its referrer if that
    // pointer is its first.
    void StyleStack::NoteRepointed(int attributeIndex, const void* before, const void* after)
    {
        if (before == after)
            return;
        StyleClass* from = StyleClass::Holding(before, attributeIndex);
        StyleClass* to = StyleClass::Holding(after, attributeIndex);
        if (from == to)
            return;
        Unrefer(from);
        Refer(to, 1);
    }

    // A first pointer into a class appends this stack to the class's referrers, keeping the list
    // item so it can be removed directly.
    void StyleStack::Refer(StyleClass* styleClass, std::int32_t pointers)
    {
        for (ReferredClass& referred : this->referredClasses)
        {
            if (referred.styleClass == styleClass)
            {
                referred.pointers += pointers;
                return;
            }
        }
        this->referredClasses.push_back(ReferredClass{styleClass, pointers, styleClass->referrers.Append(this)});
    }

    void StyleStack::Unrefer(StyleClass* styleClass)
    {
        // Every pointer is counted from the stack's construction on.
        std::vector<ReferredClass>::iterator referred = this->referredClasses.begin();
        while (referred != this->referredClasses.end() && referred->styleClass != styleClass)
            ++referred;
        BRAXCORE_ASSERT(referred != this->referredClasses.end());
        // When the count reaches zero, the stack leaves the class's referrers.
        if (--referred->pointers == 0)
            ForgetReferredClass(styleClass);
    }

    void StyleStack::ForgetReferredClass(StyleClass* styleClass)
    {
        for (std::size_t position = 0; position < this->referredClasses.size(); ++position)
        {
            ReferredClass& referred = this->referredClasses[position];
            if (referred.styleClass != styleClass)
                continue;
            delete styleClass->referrers.Remove(referred.referrer);
            // The last entry moves into the freed slot, so the order of referredClasses is not
            // kept.
            referred = this->referredClasses.back();
            this->referredClasses.pop_back();
            return;
        }
    }

    // The root is the top of the stack and last is the bottom. Only the list changes: the class's
    // user list is not touched and no refresh runs.
    void StyleStack::InsertOnTop(StyleClass* styleClass)
    {
        BraxCore::ListItem<StyleClass*>* item = new BraxCore::ListItem<StyleClass*>(styleClass);
        item->next = this->classes.root;
        if (this->classes.root != nullptr)
            this->classes.root->prev = item;
        else
            this->classes.last = item;
        this->classes.root = item;
    }

    // Removes the first occurrence only and leaves the user link. The return value tells whether
    // one was found, which lets TakeOffStacks loop until none is left.
    bool StyleStack::RemoveClass(StyleClass* styleClass)
    {
        for (BraxCore::ListItem<StyleClass*>* item = this->classes.root; item != nullptr; item = item->next)
        {
            if (item->value == styleClass)
            {
                delete this->classes.Remove(item);
                return true;
            }
        }
        return false;
    }

    // Drops every class without refreshing; resolved pointers stay where they were.
    void StyleStack::ReleaseClasses()
    {
        for (BraxCore::ListItem<StyleClass*>* item = this->classes.root; item != nullptr; item = item->next)
            item->value->RemoveUser(this);
        this->classes.Clear();
    }

    bool StyleStack::HoldsClass(const StyleClass* styleClass) const
    {
        for (BraxCore::ListItem<StyleClass*>* item = this->classes.root; item != nullptr; item = item->next)
        {
            if (item->value == styleClass)
                return true;
        }
        return false;
    }

    // True when some attribute resolves to this class's own record for that attribute.
    bool StyleStack::RefersTo(const StyleClass& styleClass) const
    {
#define BRAXGUI_REFERS_ROW(handler, name, record, kind, effect) \
        if (this->resolved.handler == &styleClass.handler)      \
            return true;
        BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_REFERS_ROW)
#undef BRAXGUI_REFERS_ROW
        return false;
    }

    // A class already held moves to the top instead of appearing twice.
    void StyleStack::Push(StyleClass* styleClass)
    {
        RemoveClass(styleClass);
        styleClass->AddUser(this);
        InsertOnTop(styleClass);
        Refresh();
    }

    void StyleStack::ActivateEventClass(std::int32_t eventIndex)
    {
        if (eventIndex < 0 || eventIndex >= StyleEventCount)
            return;
        // The lock keeps anything reached while the list changes from refreshing half-way; one
        // refresh follows if an event class went on.
        this->refreshLock += 1;
        // Base classes from the bottom up, so that the event class of the
        // topmost base ends topmost. An event class that is on the stack
        // already moves up instead of being stacked again: a disabled element
        // re-activates "disabled" on every refresh, and copies would pile up.
        BraxCore::Vector<StyleClass*> bases;
        for (BraxCore::ListItem<StyleClass*>* item = this->classes.last; item != nullptr; item = item->prev)
        {
            if (item->value->eventIndex == StyleEvent_None)
                bases.PushBack(item->value);
        }
        bool inserted = false;
        // For example, with base "*" at the bottom and "button" above it, the hovered class of "*"
        // goes on first and the hovered class of "button" lands above it.
        for (std::uint32_t position = 0; position < bases.count; ++position)
        {
            const StyleEventClassEntry& entry = bases[position]->eventClasses[eventIndex];
            if (!entry.present)
                continue;
            RemoveClass(entry.eventClass);
            InsertOnTop(entry.eventClass);
            entry.eventClass->AddUser(this);
            inserted = true;
        }
        if (this->refreshLock > 0)
            this->refreshLock -= 1;
        if (inserted)
            Refresh();
    }

    void StyleStack::DeactivateEventClass(std::int32_t eventIndex)
    {
        // Base classes carry -1: only the four events may be taken off.
        if (eventIndex < 0 || eventIndex >= StyleEventCount)
            return;
        // Every class carrying this index is removed, whichever base it came from.
        bool removed = false;
        BraxCore::ListItem<StyleClass*>* item = this->classes.root;
        while (item != nullptr)
        {
            BraxCore::ListItem<StyleClass*>* next = item->next;
            if (item->value->eventIndex == eventIndex)
            {
                item->value->RemoveUser(this);
                delete this->classes.Remove(item);
                removed = true;
            }
            item = next;
        }
        if (removed)
            Refresh();
    }

    void StyleStack::Refresh()
    {
        // A refresh asked for while locked is dropped, not queued.
        if (this->refreshLock > 0)
            return;
        ValidationQueue& queue = this->element->server->validationQueue;
        queue.BeginCollecting();

        // "enabled" first and locked: its side effect switches the "disabled"
        // event classes, which the other attributes must then resolve with.
        this->refreshLock += 1;
        AttributeHandlers::enabled::RefreshStyleStack(*this);
        if (this->refreshLock > 0)
            this->refreshLock -= 1;

        for (int index = 0; index < StoredStyleAttributeCount; ++index)
        {
            if (index != StyleAttributeIndex_enabled)
                AttributeHandlers::refreshStyleStackFunctions[index](*this);
        }
        ResolveAnchors();

        // The element's invalidation below ends with the same size
        // invalidations as the auto sizes ask for here, with nothing changed
        // in between: they queue the same nodes again, later, so these would
        // decide no node's place (see Server::InvalidateElement).
        Server& server = *this->element->server;
        server.validationQueue.Enqueue(&this->element->fontCommand);
        server.validationQueue.Enqueue(&this->element->textCommand);
        server.InvalidateElement(*this->element);
        queue.EndCollecting();
    }

    // Scans from the top. The first class setting left or right decides anchoredRight, and the
    // first setting top or bottom decides anchoredBottom; when no class sets one, its previous
    // value stays.
    void StyleStack::ResolveAnchors()
    {
        bool horizontalFound = false;
        bool verticalFound = false;
        for (BraxCore::ListItem<StyleClass*>* item = this->classes.root; item != nullptr; item = item->next)
        {
            const StyleClass& styleClass = *item->value;
            if (!horizontalFound && (styleClass.left.isSet || styleClass.right.isSet))
            {
                this->anchoredRight = styleClass.anchoredRight;
                horizontalFound = true;
            }
            if (!verticalFound && (styleClass.top.isSet || styleClass.bottom.isSet))
            {
                this->anchoredBottom = styleClass.anchoredBottom;
                verticalFound = true;
            }
            if (horizontalFound && verticalFound)
                break;
        }
    }
}
