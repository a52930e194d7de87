#pragma once

#include <BraxGUI/StyleStack.h>
#include <BraxGUI/ValidateCommand.h>

#include <BraxCore/Vector.h>

#include <cstdint>

namespace BraxGUI
{
    class Server;
    class StyleClass;

    // A node of the element tree, so far with what the style system touches:
    // tree links, the style stack, the own class and the layout command nodes.
    // Geometry, text and the element's event handlers come with the layout.
    class Element
    {
    public:
        // A null id gives the empty id.
        Element(const char* id, Server* server);
        // Deletes the element's own class "#" + id from the style server.
        ~Element();

        Element(const Element&) = delete;
        Element& operator=(const Element&) = delete;

        // Makes the child the last child, taking it from its old parent first.
        void AttachChild(Element* child);
        void DetachChild(Element* child, bool invalidateParent);

        // The class "#" + id, looked up until it exists.
        StyleClass* GetPrimaryStyleClass();
        // Pushes the included classes (each once) below the class.
        void AttachStyleClass(StyleClass* styleClass, BraxCore::Vector<StyleClass*>& visited);
        void DetachStyleClass(StyleClass* styleClass, BraxCore::Vector<StyleClass*>& visited);

        bool IsVisible() const;
        bool IsEnabled() const;

        // Layout invalidation. For now each queues the element's own node only;
        // the propagation to parents, siblings and children comes with the layout.
        void InvalidateWidth();
        void InvalidateHeight();
        void InvalidatePosition(bool siblings);
        void InvalidateText(bool checkAutoSize);
        Element* GetFirstFlowChild() const;

        // Switches the "disabled" event classes with the resolved "enabled"
        // and drops the focus of a disabled element.
        void UpdateEnabledState();

        char* id;
        Server* server;
        Element* parent;
        Element* firstChild;
        Element* lastChild;
        Element* prevSibling;
        Element* nextSibling;
        StyleStack styleStack;
        StyleClass* primaryStyleClass;

        ValidateCommand updateWidthCommand;
        ValidateCommand updateHeightCommand;
        ValidateCommand updatePositionCommand;
        ValidateCommand textCommand;
        ValidateCommand fontCommand;

    private:
        void Unlink(Element* child);
    };
}
