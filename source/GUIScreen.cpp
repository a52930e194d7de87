/*
 * Shows and hides GUI elements by writing "true" or "false" into the "visible" attribute of each
 * element's primary style class through the server's style server. ShowElement and HideElement
 * first read the element's own resolved visibility, so the attribute is written only when it would
 * change. Hide and ShowRoot apply them to root after asking root's IsVisible.
 * SingleElementScreen::Show finds its root by ID on the first call and then shows it.
 */
#include "GUIScreen.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/StyleClass.h>

#include <cstring>

namespace
{
    void SetOwnVisible(BraxGUI::Server* server, BraxGUI::Element* element, const char* value)
    {
        BraxGUI::StyleClass* styleClass = element->GetPrimaryStyleClass();
        // An element without a primary style class, or a call without a server, is left untouched.
        if (styleClass == nullptr || server == nullptr)
            return;
        server->styleServer.SetStyleAttribute(*styleClass, "visible", static_cast<std::int32_t>(std::strlen("visible")),
                                              value);
    }
}

bool GUIScreen::IsOwnVisible(const BraxGUI::Element* element)
{
    return element->styleStack.resolved.visible->value;
}

void GUIScreen::ShowElement(BraxGUI::Server* server, BraxGUI::Element* element)
{
    if (element != nullptr && !IsOwnVisible(element))
        SetOwnVisible(server, element, "true");
}

void GUIScreen::HideElement(BraxGUI::Server* server, BraxGUI::Element* element)
{
    if (element != nullptr && IsOwnVisible(element))
        SetOwnVisible(server, element, "false");
}

void GUIScreen::Hide()
{
    if (this->root != nullptr && this->root->IsVisible())
        HideElement(this->server, this->root);
}

void GUIScreen::ShowRoot()
{
    if (this->root != nullptr && !this->root->IsVisible())
        ShowElement(this->server, this->root);
}

void SingleElementScreen::Show()
{
    // Looked up once: a document without the element is not searched again.
    if (!this->elementFound)
    {
        this->elementFound = true;
        // elementFound is set before the lookup, so a null result is kept and every later Show
        // finds no root and does nothing.
        this->root = this->server->GetElementByID(this->id);
    }
    ShowRoot();
}
