#pragma once

#include <BraxGUI/StyleAttributeHandler.h>
#include <BraxGUI/StyleClass.h>
#include <BraxGUI/StyleServerEventHandler.h>
#include <BraxGUI/UnfiledEntries.h>

#include <BraxCore/Dictionary.h>
#include <BraxCore/List.h>
#include <BraxCore/String.h>

#include <cstdint>
#include <vector>

namespace BraxGUI
{
    class StyleStack;

    // Everything the GUI knows about styles: the variables of the style
    // scripts, the style classes by name and one handler per attribute name.
    class StyleServer
    {
    public:
        // Registers the handlers and loads the default sheet.
        StyleServer();
        // Deletes the classes still registered, their event classes and the handlers.
        ~StyleServer();

        StyleServer(const StyleServer&) = delete;
        StyleServer& operator=(const StyleServer&) = delete;

        // Reads a style script; url(...) values are made absolute against the
        // base directory (the current directory for null). False after a fatal
        // error; what was read before it stays.
        bool Load(const char* baseDirectory, const char* text);
        bool LoadFromFile(const char* path);

        void SetVariable(const char* name, std::int32_t nameLength, const char* value, std::int32_t valueLength);
        // The value at the end of the name's chain of variables; null for a
        // name that is no variable or whose chain runs in a circle.
        const char* GetVariable(const char* name, std::int32_t nameLength);

        // "inherit" makes the class inherit the attribute; anything else goes
        // to the attribute's handler. False for an unknown attribute or a
        // refused value.
        bool SetStyleAttribute(StyleClass& styleClass, const char* name, std::int32_t nameLength, const char* value);
        // Empty for an unknown attribute.
        BraxCore::String GetStyleAttribute(StyleClass& styleClass, const char* name);

        void LoadStyleAttributeHandlers();
        bool LoadDefaults();

        // The registered base class of that name, or null.
        StyleClass* FindStyleClass(const char* name, std::int32_t nameLength = -1) const;

        StyleClass* CreateEventClass(std::int32_t eventIndex, StyleClass& baseClass);
        void DeleteEventClasses(StyleClass& styleClass);
        // Takes the class and its event classes off every stack and out of
        // every resolved pointer, then frees them.
        void DeleteStyleClass(StyleClass* styleClass);
        // Between these two, deleted classes leave the registry and their
        // stacks at once, but stay allocated and are repaired away from in
        // one walk over the stacks at the end: freeing many elements, each
        // deleting its own class, then costs one walk instead of one per
        // element. Batches nest; the outermost end does the work.
        void BeginDeletionBatch();
        void EndDeletionBatch();

        // Stacks register themselves while they live, so that no resolved
        // pointer outlives the class that holds its record.
        void RegisterStack(StyleStack* stack);
        void UnregisterStack(StyleStack* stack);

        // The records that stacks start from: those of "*", or of a class that
        // defines nothing when there is no "*".
        StyleClass* GetBaseClass() const;

        BraxCore::Dictionary<char*> variables;
        BraxCore::Dictionary<StyleClass*> classes;
        BraxCore::Dictionary<StyleAttributeHandler*> handlers;
        StyleServerEventHandler* eventHandler;

        BraxCore::List<StyleStack*> stacks;
        StyleClass* undefinedClass;

    private:
        void ReportError(const char* message);
        void TakeOffStacks(StyleClass* styleClass);
        void RepairResolvedPointers(StyleClass* const* deleted, int deletedCount);
        void DestroyClassAndEventClasses(StyleClass* styleClass);
        void RepairBatchedPointers();
        // The live stacks with a resolved pointer into any of the classes, in
        // the order of the list of live stacks.
        std::vector<StyleStack*> ReferringStacks(StyleClass* const* deleted, int deletedCount) const;

        // Files the class under its name, in place of whatever was filed there.
        void RegisterStyleClass(StyleClass* styleClass);

        std::int32_t deletionBatchDepth = 0;
        std::vector<StyleClass*> batchedDeletions;
        // Registry entries of classes deleted in the batch, taken out when
        // the batch ends.
        UnfiledEntries<StyleClass*> unfiledClasses;
        std::uint64_t registeredStacks = 0;

        friend class StyleScriptReader;
    };

    // "hovered" 0, "pushed" 1, "focused" 2, "disabled" 3, anything else -2.
    std::int32_t GetEventClassIndex(const char* text, std::int32_t length);
}
