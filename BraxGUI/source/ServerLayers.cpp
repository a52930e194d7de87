#include <BraxGUI/Server.h>

#include <BraxGUI/Element.h>
#include <BraxGUI/StyleKeywords.h>

// Layers of positioned elements, the absolute elements and the invalidation
// that keeps both in step with the style.
namespace BraxGUI
{
    void Server::InvalidateElement(Element& element)
    {
        // A queued node moves to the tail, so each node ends where the last
        // invalidation that queues it puts it. Nothing between the first and
        // the repeated size invalidation changes a style or the tree, so the
        // repeat queues the very same nodes again, after everything the
        // first one queued: the first one then decides no node's place and
        // is left out. Through a deep chain of auto-sized ancestors each
        // invalidation climbs the whole chain.
        const ResolvedStyle& style = element.styleStack.resolved;
        const bool widthAgain = style.width->format == Auto;
        const bool heightAgain = style.height->format == Auto && style.fontSize->format != Percent;
        if (!widthAgain)
            element.InvalidateWidth();
        if (!heightAgain)
            element.InvalidateHeight();
        element.InvalidatePosition(true);
        this->validationQueue.Enqueue(&element.textCommand);
        if (widthAgain)
            element.InvalidateWidth();
        if (heightAgain)
            element.InvalidateHeight();
        UpdateElementLayer(element);
        UpdateAbsoluteElement(element);
    }

    void Server::UpdateAbsoluteElement(Element& element)
    {
        if (element.styleStack.resolved.positioning->value == Positioning_Absolute)
        {
            if (this->absoluteItems.count(&element) == 0)
                this->absoluteItems[&element] = this->absoluteElements.Append(&element);
        }
        else
        {
            RemoveFromAbsoluteElements(element);
        }
    }

    void Server::RemoveFromAbsoluteElements(Element& element)
    {
        std::unordered_map<const Element*, BraxCore::ListItem<Element*>*>::iterator found =
            this->absoluteItems.find(&element);
        if (found == this->absoluteItems.end())
            return;
        delete this->absoluteElements.Remove(found->second);
        this->absoluteItems.erase(found);
    }

    void Server::OnElementVisibilityChanged(Element& element)
    {
        // Asked only of the focused element: a document's new elements all
        // come here, and a deep one would climb to the root each time.
        if (this->focusedElement == &element
            && (!element.styleStack.resolved.visible->value || (element.parent != nullptr && !element.parent->IsVisible())))
            FocusElement(nullptr);
        element.InvalidateWidth();
        element.InvalidateHeight();
        element.InvalidatePosition(true);
        this->hoverValid = false;
    }

    void Server::OnElementPositioningChanged(Element& element)
    {
        element.InvalidatePosition(true);
        this->hoverValid = false;
        if (element.styleStack.resolved.positioning->value == Positioning_Auto)
            RemoveFromLayers(element);
        else
            AddElementToLayer(element);
        UpdateAbsoluteElement(element);
    }

    void Server::UpdateElementLayer(Element& element)
    {
        RemoveFromLayers(element);
        AddElementToLayer(element);
        this->hoverValid = false;
    }

    void Server::AddElementToLayer(Element& element)
    {
        if (element.styleStack.resolved.positioning->value != Positioning_Auto)
        {
            std::int32_t zIndex = element.GetZIndex();
            BraxCore::SearchResult found = this->layers.Find(zIndex);
            LayerList* layer = nullptr;
            if (found.exists)
            {
                layer = this->layers.buffer[found.index]->value;
            }
            else
            {
                layer = new LayerList();
                this->layers.Add(zIndex, layer);
            }
            RemoveFromLayers(element);
            this->layerEntries[&element] = LayerEntry{layer, layer->Append(&element)};
        }
        // Auto children hold no layer of their own: only the positioned
        // elements below need refiling.
        if (element.childCounts.positionedDescendants == 0)
            return;
        for (Element* child = element.firstChild; child != nullptr; child = child->nextSibling)
            AddElementToLayer(*child);
    }

    Server::LayerList* Server::FindElementLayer(const Element& element) const
    {
        std::unordered_map<const Element*, LayerEntry>::const_iterator found = this->layerEntries.find(&element);
        return found != this->layerEntries.end() ? found->second.layer : nullptr;
    }

    void Server::RemoveFromLayers(Element& element)
    {
        std::unordered_map<const Element*, LayerEntry>::iterator found = this->layerEntries.find(&element);
        if (found == this->layerEntries.end())
            return;
        delete found->second.layer->Remove(found->second.item);
        this->layerEntries.erase(found);
    }
}
