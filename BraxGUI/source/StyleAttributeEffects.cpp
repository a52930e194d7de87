/*
 * Each effect is the reaction to one changed style attribute on an element. The width, height,
 * position and child position effects invalidate that part of the element's layout and clear the
 * server's hoverValid flag, because the element under the pointer may have changed. Whole-element,
 * visibility, layer and positioning changes are handed to the server, and enabled changes go to
 * the element itself. The font effect queues the element's font command for validation before it
 * invalidates the text.
 */
#include <BraxGUI/StyleAttributeEffects.h>

#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>

namespace BraxGUI
{
    void AttributeEffect_Width::Apply(Element& element)
    {
        element.InvalidateWidth();
        element.server->hoverValid = false;
    }

    void AttributeEffect_Height::Apply(Element& element)
    {
        element.InvalidateHeight();
        element.server->hoverValid = false;
    }

    void AttributeEffect_Position::Apply(Element& element)
    {
        element.InvalidatePosition(true);
        element.server->hoverValid = false;
    }

    void AttributeEffect_ChildPosition::Apply(Element& element)
    {
        // Only the first flow child is invalidated; with no flow child, just the hover flag is
        // cleared.
        Element* firstFlowChild = element.GetFirstFlowChild();
        if (firstFlowChild != nullptr)
            firstFlowChild->InvalidatePosition(true);
        element.server->hoverValid = false;
    }

    void AttributeEffect_WholeElement::Apply(Element& element)
    {
        element.server->InvalidateElement(element);
    }

    void AttributeEffect_Visibility::Apply(Element& element)
    {
        element.server->OnElementVisibilityChanged(element);
    }

    void AttributeEffect_Layer::Apply(Element& element)
    {
        element.server->UpdateElementLayer(element);
    }

    void AttributeEffect_Positioning::Apply(Element& element)
    {
        element.server->OnElementPositioningChanged(element);
    }

    void AttributeEffect_Enabled::Apply(Element& element)
    {
        element.UpdateEnabledState();
    }

    void AttributeEffect_Font::Apply(Element& element)
    {
        element.server->validationQueue.Enqueue(&element.fontCommand);
        element.InvalidateText(true);
    }
}
