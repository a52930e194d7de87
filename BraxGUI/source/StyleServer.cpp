/*
 * Keeps the style classes, attribute handlers and variables of one GUI server, loads style scripts
 * into them, and frees classes without leaving style stacks pointing into freed memory. Each
 * attribute handler is owned here and looked up by its attribute name. Variables are stored as
 * private copies and resolved through chains of names. Stacks register here on creation, and each
 * class knows the stacks whose resolved pointers fall inside it. Deleting a class therefore takes
 * it off the stacks that hold it, repoints the referring stacks at a fallback class, and only then
 * frees it. Between BeginDeletionBatch and the outermost EndDeletionBatch, the repair and the
 * freeing wait.
 */
#include <BraxGUI/StyleServer.h>

#include "DefaultStyleSheet.h"
#include "StyleScriptReader.h"

#include <BraxGUI/AttributeHandlers.h>
#include <BraxGUI/ShorthandAttributeHandlers.h>
#include <BraxGUI/Element.h>
#include <BraxGUI/StyleStack.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Format.h>
#include <BraxCore/IO.h>
#include <BraxCore/Path.h>
#include <BraxCore/Strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace BraxGUI
{
    // Maps an event name of the given length to its place in the fixed order hovered, pushed,
    // focused, disabled, so "focused" gives 2; a null text or any other name gives -2.
    std::int32_t GetEventClassIndex(const char* text, std::int32_t length)
    {
        static const char* const events[StyleEventCount] = {"hovered", "pushed", "focused", "disabled"};
        for (std::int32_t index = 0; index < StyleEventCount; ++index)
        {
            if (text != nullptr && BraxCore::Strings::Compare(text, length, events[index], -1) == 0)
                return index;
        }
        return -2;
    }

    // Handlers are loaded before the defaults because the default sheet's declarations are set
    // through them. undefinedClass is a nameless class kept outside the class map as the last
    // fallback.
    StyleServer::StyleServer()
        : eventHandler(StyleServerEventHandler::GetDefault()), undefinedClass(new StyleClass(this, nullptr))
    {
        LoadStyleAttributeHandlers();
        if (!LoadDefaults())
            ReportError("StyleServer::StyleServer() - Error loading defaults.");
    }

    StyleServer::~StyleServer()
    {
        // Nothing may hold a class any more; taking each off the stacks only
        // keeps a late stack destructor away from freed classes.
        while (this->classes.count > 0)
        {
            // Popped from the end, so each removal leaves the indices of the remaining entries
            // valid.
            StyleClass* styleClass = this->classes.buffer[this->classes.count - 1]->value;
            this->classes.RemoveByIndex(this->classes.count - 1);
            DestroyClassAndEventClasses(styleClass);
        }
        // undefinedClass, the handlers and the variable copies are owned here; the copies are
        // released with std::free, matching how SetVariable stores them.
        delete this->undefinedClass;
        for (std::uint32_t index = 0; index < this->handlers.count; ++index)
            delete this->handlers.buffer[index]->value;
        for (std::uint32_t index = 0; index < this->variables.count; ++index)
            std::free(this->variables.buffer[index]->value);
    }

    void StyleServer::ReportError(const char* message)
    {
        this->eventHandler->OnError(message);
    }

    // A null text fails without a report; otherwise the reader's result is returned.
    bool StyleServer::Load(const char* baseDirectory, const char* text)
    {
        if (text == nullptr)
            return false;
        StyleScriptReader reader(*this, baseDirectory, text);
        return reader.Read();
    }

    bool StyleServer::LoadFromFile(const char* path)
    {
        std::FILE* file = BraxCore::IO::Open(BraxCore::IO::OpenRead, path);
        if (file == nullptr)
        {
            char message[256];
            BraxCore::Strings::Format(message, sizeof(message), "Could not find file: %s", path != nullptr ? path : "");
            ReportError(message);
            return false;
        }
        std::int64_t size = BraxCore::IO::GetFileSize(file);
        // A negative size is refused, and the upper bound keeps size + 1 for the terminator within
        // range.
        if (size < 0 || size >= INT32_MAX)
        {
            std::fclose(file);
            ReportError("StyleServer::LoadFromFile() - Could not read the file.");
            return false;
        }
        char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
        if (text == nullptr)
        {
            std::fclose(file);
            ReportError("StyleServer::LoadFromFile() - Out of memory.");
            return false;
        }
        // Fewer bytes than the size may arrive; the text ends after those actually read.
        std::size_t read = std::fread(text, 1, static_cast<std::size_t>(size), file);
        text[read] = '\0';
        std::fclose(file);

        // The file's path is made absolute against the current directory and loses its last
        // segment; the result is the base directory given to the reader.
        BraxCore::Path directory;
        directory.Set(path);
        directory.MakeAbsolute(BraxCore::IO::GetCurrentDirectory());
        directory.RemoveLastSegment();
        bool loaded = Load(directory.c_str(), text);
        std::free(text);
        return loaded;
    }

    // The value is copied, so the caller's buffer may go away. Setting an existing name frees its
    // old copy and keeps its slot, so a name is never stored twice.
    void StyleServer::SetVariable(const char* name, std::int32_t nameLength, const char* value, std::int32_t valueLength)
    {
        char* copy = BraxCore::Strings::Create(value, valueLength);
        BRAXCORE_ASSERT(copy != nullptr);
        BraxCore::SearchResult found = this->variables.Find(name, nameLength);
        if (found.exists)
        {
            std::free(this->variables.buffer[found.index]->value);
            this->variables.buffer[found.index]->value = copy;
            return;
        }
        this->variables.Add(name, nameLength, copy);
    }

    // A value that is itself a variable's name is followed until it is not: with accent set to
    // red, accent gives #ff0000. With a set to b and b set to a (two variables), the third lookup
    // in the loop reaches the count, so the circle is reported and null returned. An unknown name
    // gives null without a report.
    const char* StyleServer::GetVariable(const char* name, std::int32_t nameLength)
    {
        BraxCore::SearchResult found = this->variables.Find(name, nameLength);
        if (!found.exists)
            return nullptr;
        const char* value = this->variables.buffer[found.index]->value;
        // A chain longer than the number of variables has come round to one of them again.
        for (std::uint32_t steps = 0;; ++steps)
        {
            found = this->variables.Find(value, -1);
            if (!found.exists)
                return value;
            if (steps >= this->variables.count)
            {
                BraxCore::String message("StyleServer::GetVariable() - The variables refer to each other in a circle: ");
                message.Append(name, nameLength);
                ReportError(message.c_str());
                return nullptr;
            }
            value = this->variables.buffer[found.index]->value;
        }
    }

    // Returns false for an unknown attribute, a null value, or a value the handler refuses.
    // "inherit" is matched exactly and never reaches the handler's Set.
    bool StyleServer::SetStyleAttribute(StyleClass& styleClass, const char* name, std::int32_t nameLength, const char* value)
    {
        BraxCore::SearchResult found = this->handlers.Find(name, nameLength);
        if (!found.exists || value == nullptr)
            return false;
        StyleAttributeHandler* handler = this->handlers.buffer[found.index]->value;
        if (BraxCore::Strings::Compare(value, -1, "inherit", -1) == 0)
        {
            handler->SetInherit(styleClass, true, true);
            return true;
        }
        handler->SetInherit(styleClass, false, false);
        if (handler->Set(styleClass, value, -1))
            return true;
        // The refused value left the class not deciding the attribute, and
        // may have half-written its record: the stacks that resolved to it
        // must resolve again.
        handler->SetInherit(styleClass, false, true);
        return false;
    }

    // Unknown names give an empty string; otherwise the text is whatever the handler's Get makes
    // of the class.
    BraxCore::String StyleServer::GetStyleAttribute(StyleClass& styleClass, const char* name)
    {
        BraxCore::SearchResult found = this->handlers.Find(name, -1);
        if (!found.exists)
            return BraxCore::String();
        return this->handlers.buffer[found.index]->value->Get(styleClass);
    }

    // Both handler sets go into one map keyed by attribute name, and the server deletes them in
    // its destructor.
    void StyleServer::LoadStyleAttributeHandlers()
    {
        StyleAttributeHandler* stored[StoredStyleAttributeCount];
        AttributeHandlers::CreateStoredHandlers(stored);
        for (StyleAttributeHandler* handler : stored)
            this->handlers.Add(handler->GetAttributeName(), handler);
        StyleAttributeHandler* shorthands[ShorthandStyleAttributeCount];
        AttributeHandlers::CreateShorthandHandlers(shorthands);
        for (StyleAttributeHandler* handler : shorthands)
            this->handlers.Add(handler->GetAttributeName(), handler);
    }

    // The colour variables go in first so that the default sheet can use them; the sheet gets no
    // base directory.
    bool StyleServer::LoadDefaults()
    {
        SetVariable("white", -1, "#ffffff", -1);
        SetVariable("black", -1, "#000000", -1);
        SetVariable("red", -1, "#ff0000", -1);
        SetVariable("green", -1, "#00ff00", -1);
        SetVariable("blue", -1, "#0000ff", -1);
        return Load(nullptr, GetDefaultStyleSheet());
    }

    // The map's result goes through unfiledClasses, which also tracks the entries that
    // DeleteStyleClass unfiles during a batch and that RegisterStyleClass refiles.
    StyleClass* StyleServer::FindStyleClass(const char* name, std::int32_t nameLength) const
    {
        return this->unfiledClasses.Value(this->classes, this->classes.Find(name, nameLength));
    }

    void StyleServer::RegisterStyleClass(StyleClass* styleClass)
    {
        this->unfiledClasses.Refile(this->classes.Add(styleClass->name, styleClass));
    }

    // Gives the "*" class when one is registered, else undefinedClass, so the result is never
    // null.
    StyleClass* StyleServer::GetBaseClass() const
    {
        StyleClass* everyElement = FindStyleClass("*");
        return everyElement != nullptr ? everyElement : this->undefinedClass;
    }

    // The event class is nameless and not in the class map. Only an index from 0 to
    // StyleEventCount - 1 attaches it to the base; otherwise the caller keeps the only pointer.
    StyleClass* StyleServer::CreateEventClass(std::int32_t eventIndex, StyleClass& baseClass)
    {
        StyleClass* eventClass = new StyleClass(this, nullptr);
        eventClass->eventIndex = eventIndex;
        if (eventIndex >= 0 && eventIndex < StyleEventCount)
            baseClass.eventClasses[eventIndex] = StyleEventClassEntry{true, eventClass};
        return eventClass;
    }

    // Freeing waits until after the repair, because the repair still compares the stacks' pointers
    // against these classes. Each entry is reset afterwards, so a second call finds nothing to do.
    void StyleServer::DeleteEventClasses(StyleClass& styleClass)
    {
        StyleClass* deleted[StyleEventCount] = {};
        int deletedCount = 0;
        for (StyleEventClassEntry& entry : styleClass.eventClasses)
        {
            if (entry.present)
            {
                deleted[deletedCount++] = entry.eventClass;
                TakeOffStacks(entry.eventClass);
            }
        }
        RepairResolvedPointers(deleted, deletedCount);
        for (StyleEventClassEntry& entry : styleClass.eventClasses)
        {
            if (entry.present)
                delete entry.eventClass;
            entry = StyleEventClassEntry{false, nullptr};
        }
    }

    // The map entry is dropped only when it is this very class, so another class filed under the
    // same name stays findable.
    void StyleServer::DeleteStyleClass(StyleClass* styleClass)
    {
        if (styleClass == nullptr)
            return;
        BraxCore::SearchResult found = this->classes.Find(styleClass->name);
        if (found.exists && this->classes.buffer[found.index]->value == styleClass)
        {
            if (this->deletionBatchDepth > 0)
                this->unfiledClasses.Unfile(this->classes.buffer[found.index]);
            else
                this->classes.RemoveByIndex(found.index);
        }

        // Holds the class plus each present event class, at most 1 + StyleEventCount entries.
        StyleClass* deleted[1 + StyleEventCount] = {};
        int deletedCount = 0;
        deleted[deletedCount++] = styleClass;
        for (StyleEventClassEntry& entry : styleClass->eventClasses)
        {
            if (entry.present)
                deleted[deletedCount++] = entry.eventClass;
        }
        for (int position = 0; position < deletedCount; ++position)
            TakeOffStacks(deleted[position]);
        // Inside a batch, the classes stay allocated but off every stack until the outermost
        // EndDeletionBatch repairs and frees them.
        if (this->deletionBatchDepth > 0)
        {
            this->batchedDeletions.insert(this->batchedDeletions.end(), deleted, deleted + deletedCount);
            return;
        }
        RepairResolvedPointers(deleted, deletedCount);
        DestroyClassAndEventClasses(styleClass);
    }

    // Batches nest; only the end that matches the first begin does the work.
    void StyleServer::BeginDeletionBatch()
    {
        ++this->deletionBatchDepth;
    }

    void StyleServer::EndDeletionBatch()
    {
        // An end without a matching begin is ignored.
        if (this->deletionBatchDepth == 0 || --this->deletionBatchDepth > 0)
            return;
        // Entries unfiled during the batch leave the map now.
        this->unfiledClasses.TakeOut(this->classes);
        if (this->batchedDeletions.empty())
            return;
        RepairBatchedPointers();
        std::vector<StyleClass*> deleted;
        // Swapped out first, so batchedDeletions is empty again before any class is freed.
        deleted.swap(this->batchedDeletions);
        // Event classes go with their base class, so the bases are picked
        // out before anything is freed.
        std::vector<StyleClass*> bases;
        for (StyleClass* styleClass : deleted)
        {
            if (styleClass->eventIndex == StyleEvent_None)
                bases.push_back(styleClass);
        }
        for (StyleClass* styleClass : bases)
            DestroyClassAndEventClasses(styleClass);
    }

    // Stacks are matched here by address: a resolved pointer anywhere inside a deleted class's
    // object counts. Each stack is then repaired against the deleted classes that it or any of its
    // ancestors points into.
    void StyleServer::RepairBatchedPointers()
    {
        std::vector<StyleClass*> deleted = this->batchedDeletions;
        std::less<const void*> before;
        std::sort(deleted.begin(), deleted.end(), before);
        // The deleted class whose records hold the address, if any.
        auto containing = [&](const void* address) -> StyleClass* {
            std::vector<StyleClass*>::iterator next =
                std::upper_bound(deleted.begin(), deleted.end(), address, before);
            if (next == deleted.begin())
                return nullptr;
            StyleClass* candidate = *(next - 1);
            const char* start = reinterpret_cast<const char*>(candidate);
            const char* at = static_cast<const char*>(address);
            return at < start + sizeof(StyleClass) ? candidate : nullptr;
        };
        auto collect = [&](const StyleStack& stack, std::vector<StyleClass*>& found) {
#define BRAXGUI_BATCH_ROW(handler, name, record, kind, effect)                      \
            if (StyleClass* styleClass = containing(stack.resolved.handler))         \
            {                                                                         \
                if (std::find(found.begin(), found.end(), styleClass) == found.end()) \
                    found.push_back(styleClass);                                      \
            }
            BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_BATCH_ROW)
#undef BRAXGUI_BATCH_ROW
        };

        // The fallback is the base class, unless that class is itself among the deleted; then it
        // is undefinedClass.
        const StyleClass* fallback = GetBaseClass();
        if (containing(fallback) == fallback)
            fallback = this->undefinedClass;
        // Cleared and reused for each stack to keep its allocation.
        std::vector<StyleClass*> referred;
        for (StyleStack* referring : ReferringStacks(this->batchedDeletions.data(),
                                                     static_cast<int>(this->batchedDeletions.size())))
        {
            StyleStack& stack = *referring;
            referred.clear();
            collect(stack, referred);
            if (referred.empty())
                continue;
            // A repair may re-inherit from the ancestors, repairing them first:
            // they are repaired against every deleted class they refer to.
            for (const Element* ancestor = stack.element->parent; ancestor != nullptr; ancestor = ancestor->parent)
                collect(ancestor->styleStack, referred);
            for (int index = 0; index < StoredStyleAttributeCount; ++index)
                AttributeHandlers::repairStyleStackFunctions[index](stack, referred.data(),
                                                                    static_cast<int>(referred.size()), *fallback);
        }
    }

    // Each user stack is unlinked from the class and loses every copy of it from its class list;
    // the loop ends when the class has no users left. Resolved pointers are left for the repair.
    void StyleServer::TakeOffStacks(StyleClass* styleClass)
    {
        while (styleClass->users.root != nullptr)
        {
            StyleStack* stack = styleClass->users.root->value;
            styleClass->RemoveUser(stack);
            while (stack->RemoveClass(styleClass))
            {
            }
        }
    }

    // Only stacks whose resolved pointers hit a deleted class's own records are repaired, each
    // against the whole deleted list. A deleted base class makes undefinedClass the fallback.
    void StyleServer::RepairResolvedPointers(StyleClass* const* deleted, int deletedCount)
    {
        if (deletedCount == 0)
            return;
        const StyleClass* fallback = GetBaseClass();
        for (int position = 0; position < deletedCount; ++position)
        {
            if (deleted[position] == fallback)
                fallback = this->undefinedClass;
        }
        // Any stack may point into the classes, even one that never held them:
        // an inherited pointer stays when its element moves to another parent.
        // The classes know which.
        for (StyleStack* referring : ReferringStacks(deleted, deletedCount))
        {
            StyleStack& stack = *referring;
            bool refers = false;
            for (int position = 0; position < deletedCount && !refers; ++position)
                refers = stack.RefersTo(*deleted[position]);
            if (!refers)
                continue;
            for (int index = 0; index < StoredStyleAttributeCount; ++index)
                AttributeHandlers::repairStyleStackFunctions[index](stack, deleted, deletedCount, *fallback);
        }
    }

    std::vector<StyleStack*> StyleServer::ReferringStacks(StyleClass* const* deleted, int deletedCount) const
    {
        // In the order of the list of live stacks, which repairs walked whole
        // before the classes counted their referrers: a repair may run the
        // collected invalidations, whose order follows the stacks'.
        std::vector<StyleStack*> referring;
        for (int position = 0; position < deletedCount; ++position)
        {
            for (BraxCore::ListItem<StyleStack*>* item = deleted[position]->referrers.root; item != nullptr;
                 item = item->next)
                referring.push_back(item->value);
        }
        std::sort(referring.begin(), referring.end(), [](const StyleStack* first, const StyleStack* second) {
            return first->registrationOrder < second->registrationOrder;
        });
        // registrationOrder differs for each stack, so a stack that refers to several deleted
        // classes sorts into one run, and unique keeps one copy of it.
        referring.erase(std::unique(referring.begin(), referring.end()), referring.end());
        return referring;
    }

    // Frees without repairing any pointers, so callers that leave stacks pointing into the class
    // repair them first.
    void StyleServer::DestroyClassAndEventClasses(StyleClass* styleClass)
    {
        for (StyleEventClassEntry& entry : styleClass->eventClasses)
        {
            if (entry.present)
            {
                TakeOffStacks(entry.eventClass);
                delete entry.eventClass;
            }
            entry = StyleEventClassEntry{false, nullptr};
        }
        TakeOffStacks(styleClass);
        delete styleClass;
    }

    // The list item is kept on the stack so it can be removed directly. The order counter starts
    // at 1 and grows with each registration, so 0 marks a stack that was never registered.
    void StyleServer::RegisterStack(StyleStack* stack)
    {
        stack->registration = this->stacks.Append(stack);
        stack->registrationOrder = ++this->registeredStacks;
    }

    void StyleServer::UnregisterStack(StyleStack* stack)
    {
        delete this->stacks.Remove(stack->registration);
        stack->registration = nullptr;
    }
}
