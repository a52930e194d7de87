#pragma once

namespace BraxCore
{
    class Script;
}

namespace BraxGUI
{
    class Element;

    // What the scripting server asks of whoever owns the elements. The
    // defaults report errors and warnings as core errors and create nothing;
    // the GUI server installs a handler of its own.
    class ScriptServerEventHandler
    {
    public:
        virtual void OnError(const char* message);
        virtual void OnWarning(const char* message);
        virtual void OnLog(const char* message);
        virtual Element* OnCreateElement(BraxCore::Script& script, const char* id);
        virtual void OnDeleteElement(BraxCore::Script& script, Element* element);
        // Loads the mark-up and pushes exactly one value: the id of the
        // document's first element as a string, or nil.
        virtual void OnNewXML(BraxCore::Script& script, const char* markup);
        virtual void OnAttachStyleClass(BraxCore::Script& script, Element* element, const char* className);
        virtual void OnDetachStyleClass(BraxCore::Script& script, Element* element, const char* className);
        virtual ~ScriptServerEventHandler();

        // The process-wide handler that every scripting server starts with.
        static ScriptServerEventHandler* GetDefault();
    };
}
