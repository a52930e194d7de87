#pragma once

namespace BraxGUI
{
    class Element;

    // One of an element's layout command nodes in the server's validation
    // queue. Until the layout commands exist, Execute does nothing: the style
    // system only queues and reorders the nodes.
    class ValidateCommand
    {
    public:
        explicit ValidateCommand(Element* element) : element(element), prev(nullptr), next(nullptr) {}
        virtual ~ValidateCommand() = default;
        virtual void Execute() {}

        ValidateCommand(const ValidateCommand&) = delete;
        ValidateCommand& operator=(const ValidateCommand&) = delete;

        Element* element;
        ValidateCommand* prev;
        ValidateCommand* next;
    };
}
