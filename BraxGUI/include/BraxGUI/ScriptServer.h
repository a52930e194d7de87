#pragma once

#include <BraxGUI/ScriptServerEventHandler.h>

#include <BraxCore/Map.h>
#include <BraxCore/Script.h>

#include <cstdint>
#include <unordered_set>

namespace BraxGUI
{
    class Element;

    // The GUI's one Lua state, with the table System of C functions over
    // elements and the built-in library Server with its element class
    // Server.Element. Scripts reach it through the global "_ScriptServer".
    class ScriptServer
    {
    public:
        // Loads the defaults; a failure is reported through the default handler.
        ScriptServer();

        ScriptServer(const ScriptServer&) = delete;
        ScriptServer& operator=(const ScriptServer&) = delete;

        bool LoadDefaults();

        // Runs a Lua file; a missing file or a Lua error is reported.
        bool ExecuteFile(const char* path);

        // Compiles and runs one chunk of Lua text; a Lua error is reported.
        // The stack is left as it was found.
        bool ExecuteChunk(const char* text);

        // Reports the error value on top of the stack through the handler; a
        // value that is not a text is reported as an error without a message.
        void ReportError(const char* operation);

        // Raising an element's Lua events. A missing object, method or table
        // skips the call, errors of the handlers are dropped, and the stack is
        // left as it was found.
        void OnMouseEnter(Element* element);
        void OnMouseLeave(Element* element);
        void OnPush(Element* element);
        void OnRelease(Element* element);
        void OnPressed(Element* element);
        void OnSize(Element* element);
        void OnKeyPressed(Element* element, std::int32_t key);
        // False only when the handlers' result is the boolean false.
        bool OnKeyDown(Element* element, std::int32_t key);
        void OnKeyUp(Element* element, std::int32_t key);
        void OnMouseMove(Element* element, std::int32_t x, std::int32_t y);
        void OnMouseWheel(Element* element, std::int32_t delta, std::int32_t x, std::int32_t y);
        void OnLMBDown(Element* element);
        void OnRMBDown(Element* element);
        void OnMMBDown(Element* element);
        void OnLMBUp(Element* element);
        void OnRMBUp(Element* element);
        void OnMMBUp(Element* element);
        void OnLMBDoubleClick(Element* element);
        void OnRMBDoubleClick(Element* element);
        void OnMMBDoubleClick(Element* element);
        // Called for every element that the GUI server deletes; from then on
        // Lua can no longer reach the element.
        void RemoveElementByID(Element* element);

        // Lua hands elements to C as light userdata; only those that came
        // from OnCreateElement and were not deleted since are taken.
        void RegisterElement(Element* element);
        void UnregisterElement(Element* element);
        bool IsRegisteredElement(const void* pointer) const;

        BraxCore::Script script;
        ScriptServerEventHandler* eventHandler;
        std::unordered_set<const void*> elements;
    };
}
