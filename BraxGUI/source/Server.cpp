#include <BraxGUI/Server.h>

#include <BraxGUI/Element.h>

namespace BraxGUI
{
    void Server::InvalidateElement(Element& element)
    {
        element.InvalidateWidth();
        element.InvalidateHeight();
        element.InvalidatePosition(true);
        this->validationQueue.Enqueue(&element.textCommand);
        UpdateElementLayer(element);
    }

    void Server::OnElementVisibilityChanged(Element& element)
    {
        bool hidden = !element.styleStack.resolved.visible->value
                      || (element.parent != nullptr && !element.parent->IsVisible());
        if (hidden && this->focusedElement == &element)
            FocusElement(nullptr);
        element.InvalidateWidth();
        element.InvalidateHeight();
        element.InvalidatePosition(true);
        this->hoverValid = false;
    }

    void Server::UpdateElementLayer(Element&)
    {
        this->hoverValid = false;
    }

    void Server::OnElementPositioningChanged(Element& element)
    {
        element.InvalidatePosition(true);
        this->hoverValid = false;
    }

    void Server::FocusElement(Element* element)
    {
        if (this->focusedElement != nullptr)
        {
            Element* previous = this->focusedElement;
            this->focusedElement = nullptr;
            previous->styleStack.DeactivateEventClass(StyleEvent_Focused);
        }
        if (element == nullptr)
            return;
        this->focusedElement = element;
        element->styleStack.ActivateEventClass(StyleEvent_Focused);
    }
}
