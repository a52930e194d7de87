#include <BraxGUI/Element.h>

#include <BraxGUI/Server.h>
#include <BraxGUI/StyleClass.h>
#include <BraxGUI/StyleKeywords.h>
#include <BraxGUI/StyleServer.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Strings.h>
#include <BraxCore/Tokenizer.h>

#include <cstdlib>
#include <cstring>

namespace BraxGUI
{
    namespace
    {
        bool Contains(const BraxCore::Vector<StyleClass*>& visited, const StyleClass* styleClass)
        {
            for (std::uint32_t index = 0; index < visited.count; ++index)
            {
                if (visited[index] == styleClass)
                    return true;
            }
            return false;
        }
    }

    Element::Element(const char* id, Server* server)
        : id(BraxCore::Strings::Create(id)),
          server(server),
          parent(nullptr),
          firstChild(nullptr),
          lastChild(nullptr),
          prevSibling(nullptr),
          nextSibling(nullptr),
          styleStack(this),
          primaryStyleClass(nullptr),
          updateWidthCommand(this),
          updateHeightCommand(this),
          updatePositionCommand(this),
          textCommand(this),
          fontCommand(this)
    {
        BRAXCORE_ASSERT(this->id != nullptr);
    }

    Element::~Element()
    {
        // The server's deletion will unlink the element and its queued nodes
        // before destroying it; until it exists, do it here so that nothing
        // keeps pointing at a destroyed element.
        ValidationQueue& queue = this->server->validationQueue;
        queue.Remove(&this->updateWidthCommand);
        queue.Remove(&this->updateHeightCommand);
        queue.Remove(&this->updatePositionCommand);
        queue.Remove(&this->textCommand);
        queue.Remove(&this->fontCommand);
        if (this->parent != nullptr)
            this->parent->Unlink(this);
        while (this->firstChild != nullptr)
            Unlink(this->firstChild);
        if (this->server->focusedElement == this)
            this->server->focusedElement = nullptr;

        StyleClass* ownClass = GetPrimaryStyleClass();
        if (ownClass != nullptr)
            this->server->styleServer.DeleteStyleClass(ownClass);
        std::free(this->id);
    }

    void Element::Unlink(Element* child)
    {
        if (child->prevSibling != nullptr)
            child->prevSibling->nextSibling = child->nextSibling;
        else
            this->firstChild = child->nextSibling;
        if (child->nextSibling != nullptr)
            child->nextSibling->prevSibling = child->prevSibling;
        else
            this->lastChild = child->prevSibling;
        child->parent = nullptr;
        child->prevSibling = nullptr;
        child->nextSibling = nullptr;
    }

    void Element::AttachChild(Element* child)
    {
        if (child->parent != nullptr)
        {
            Element* oldParent = child->parent;
            oldParent->Unlink(child);
            this->server->InvalidateElement(*oldParent);
        }
        child->parent = this;
        child->prevSibling = this->lastChild;
        if (this->lastChild != nullptr)
            this->lastChild->nextSibling = child;
        else
            this->firstChild = child;
        this->lastChild = child;
        this->server->InvalidateElement(*this);
        this->server->InvalidateElement(*child);
    }

    void Element::DetachChild(Element* child, bool invalidateParent)
    {
        if (child->parent != this)
            return;
        Unlink(child);
        if (invalidateParent)
            this->server->InvalidateElement(*this);
    }

    StyleClass* Element::GetPrimaryStyleClass()
    {
        if (this->primaryStyleClass == nullptr)
        {
            std::size_t idLength = std::strlen(this->id);
            char* name = static_cast<char*>(std::malloc(idLength + 2));
            BRAXCORE_ASSERT(name != nullptr);
            name[0] = '#';
            std::memcpy(name + 1, this->id, idLength + 1);
            this->primaryStyleClass = this->server->styleServer.FindStyleClass(name);
            std::free(name);
        }
        return this->primaryStyleClass;
    }

    void Element::AttachStyleClass(StyleClass* styleClass, BraxCore::Vector<StyleClass*>& visited)
    {
        visited.PushBack(styleClass);
        for (BraxCore::Strings::Tokenizer word(styleClass->includes); word.start != nullptr; word.Next())
        {
            StyleClass* included = this->server->styleServer.FindStyleClass(
                word.start, static_cast<std::int32_t>(word.end - word.start));
            if (included != nullptr && !Contains(visited, included))
                AttachStyleClass(included, visited);
        }
        this->styleStack.Push(styleClass);
    }

    void Element::DetachStyleClass(StyleClass* styleClass, BraxCore::Vector<StyleClass*>& visited)
    {
        visited.PushBack(styleClass);
        for (BraxCore::Strings::Tokenizer word(styleClass->includes); word.start != nullptr; word.Next())
        {
            StyleClass* included = this->server->styleServer.FindStyleClass(
                word.start, static_cast<std::int32_t>(word.end - word.start));
            if (included != nullptr && !Contains(visited, included))
                DetachStyleClass(included, visited);
        }
        styleClass->RemoveUser(&this->styleStack);
        this->styleStack.RemoveClass(styleClass);
        this->styleStack.Refresh();
    }

    bool Element::IsVisible() const
    {
        for (const Element* element = this; element != nullptr; element = element->parent)
        {
            if (!element->styleStack.resolved.visible->value)
                return false;
        }
        return true;
    }

    bool Element::IsEnabled() const
    {
        if (this->parent != nullptr && !this->parent->IsEnabled())
            return false;
        return this->styleStack.resolved.enabled->value;
    }

    void Element::InvalidateWidth()
    {
        this->server->validationQueue.Enqueue(&this->updateWidthCommand);
    }

    void Element::InvalidateHeight()
    {
        this->server->validationQueue.Enqueue(&this->updateHeightCommand);
    }

    void Element::InvalidatePosition(bool)
    {
        this->server->validationQueue.Enqueue(&this->updatePositionCommand);
    }

    void Element::InvalidateText(bool)
    {
        this->server->validationQueue.Enqueue(&this->textCommand);
    }

    Element* Element::GetFirstFlowChild() const
    {
        for (Element* child = this->firstChild; child != nullptr; child = child->nextSibling)
        {
            if (child->styleStack.resolved.positioning->value == Positioning_Auto && child->IsVisible())
                return child;
        }
        return nullptr;
    }

    void Element::UpdateEnabledState()
    {
        bool enabled = this->styleStack.resolved.enabled->value;
        if (enabled)
            this->styleStack.DeactivateEventClass(StyleEvent_Disabled);
        else
            this->styleStack.ActivateEventClass(StyleEvent_Disabled);
        if (!enabled && this->server->focusedElement == this)
            this->server->FocusElement(nullptr);
        this->server->hoverValid = false;
    }
}
