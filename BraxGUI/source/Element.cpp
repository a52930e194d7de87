#include <BraxGUI/Element.h>

#include <BraxGUI/Server.h>
#include <BraxGUI/StyleClass.h>
#include <BraxGUI/StyleKeywords.h>
#include <BraxGUI/StyleServer.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Strings.h>
#include <BraxCore/ToString.h>
#include <BraxCore/Tokenizer.h>
#include <BraxType/FontServer.h>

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
          x(0),
          y(0),
          width(0),
          height(0),
          minWidth(0),
          maxWidth(0),
          minHeight(0),
          maxHeight(0),
          textRenderingInfo(nullptr),
          textManager(server->defaultFont),
          textEventHandler(this),
          updateWidthCommand(this),
          updateHeightCommand(this),
          updatePositionCommand(this),
          textCommand(this),
          fontCommand(this),
          holdsFontReference(false)
    {
        BRAXCORE_ASSERT(this->id != nullptr);
        this->textManager.eventHandler = &this->textEventHandler;
        ++server->liveElementIds[this->id];
        UpdateLayoutCounts();
    }

    void Element::UpdateLayoutCounts()
    {
        const ResolvedStyle& style = this->styleStack.resolved;
        std::uint8_t counts = 0;
        if (style.width->format == Percent)
            counts |= Counted_PercentWidth;
        if (style.height->format == Percent)
            counts |= Counted_PercentHeight;
        if (style.positioning->value != Positioning_Auto)
            counts |= Counted_Positioned;
        if (IsFlowChild())
            counts |= Counted_Flow;
        if (counts == this->countedAs)
            return;
        // A child that joins or leaves the flow changes the parent's run.
        if (((counts ^ this->countedAs) & Counted_Flow) != 0 && this->parent != nullptr)
            this->parent->flowPositionRun = FlowPositionRun();
        AddToParentCounts(-1);
        this->countedAs = counts;
        AddToParentCounts(1);
    }

    bool Element::IsFlowChild() const
    {
        const ResolvedStyle& style = this->styleStack.resolved;
        return style.positioning->value == Positioning_Auto && style.visible->value;
    }

    void Element::AddToParentCounts(std::int32_t sign)
    {
        if (this->parent == nullptr)
            return;
        ChildCounts& counts = this->parent->childCounts;
        const std::uint32_t step = static_cast<std::uint32_t>(sign);
        const bool hadPercentChildren[] = {counts.percentWidth != 0, counts.percentHeight != 0};
        if ((this->countedAs & Counted_PercentWidth) != 0)
            counts.percentWidth += step;
        if ((this->countedAs & Counted_PercentHeight) != 0)
            counts.percentHeight += step;
        // Every child's size walk asks whether its parent has children with
        // a percentage size (and then walks them): the blocks the parent's
        // kept walks hold were left by walks that asked.
        if (hadPercentChildren[0] != (counts.percentWidth != 0) || hadPercentChildren[1] != (counts.percentHeight != 0))
            this->parent->ForgetOwnChildWalks();
        if ((this->countedAs & Counted_Positioned) != 0)
            counts.positioned += step;
        const std::uint32_t positionedHere =
            this->childCounts.positionedDescendants + ((this->countedAs & Counted_Positioned) != 0 ? 1u : 0u);
        if (positionedHere != 0)
            this->parent->AddToAncestorCounts(sign * static_cast<std::int32_t>(positionedHere));
    }

    void Element::AddToAncestorCounts(std::int32_t amount)
    {
        for (Element* element = this; element != nullptr; element = element->parent)
            element->childCounts.positionedDescendants += static_cast<std::uint32_t>(amount);
    }

    Element::~Element()
    {
        // The server's deletion has unlinked the element and its queued nodes
        // already; an element destroyed any other way must not leave pointers
        // to itself behind either.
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

        // Ids are unique by convention only: elements of the same id share
        // one own class, which must outlive all of them.
        StyleClass* ownClass = GetPrimaryStyleClass();
        if (ownClass != nullptr && !SharesIdWithAnotherElement())
            this->server->styleServer.DeleteStyleClass(ownClass);
        std::unordered_map<std::string, std::uint32_t>::iterator live = this->server->liveElementIds.find(this->id);
        if (live != this->server->liveElementIds.end() && --live->second == 0)
            this->server->liveElementIds.erase(live);

        if (this->textRenderingInfo != nullptr)
            this->server->garbageCollector.MarkForCollection(this->textRenderingInfo);
        this->textRenderingInfo = nullptr;
        // Nothing draws this element any more. Until its font command ran,
        // its font is the server's reference, not its own.
        for (BraxCore::ListItem<RetiredFont>* item = this->retiredFonts.root; item != nullptr; item = item->next)
            this->server->fontServer->UnacquireFont(item->value.font);
        this->retiredFonts.Clear();
        if (this->holdsFontReference)
            this->server->fontServer->UnacquireFont(this->textManager.defaultFont);
        this->textManager.eventHandler = nullptr;
        std::free(this->id);
    }

    bool Element::SharesIdWithAnotherElement() const
    {
        std::unordered_map<std::string, std::uint32_t>::const_iterator found =
            this->server->liveElementIds.find(this->id);
        return found != this->server->liveElementIds.end() && found->second > 1;
    }

    void Element::Unlink(Element* child)
    {
        // Collected invalidations were asked for on the tree as it was.
        this->server->validationQueue.RunCollected();
        child->ForgetChildWalks();
        ForgetChildWalks();
        child->AddToParentCounts(-1);
        this->flowPositionRun = FlowPositionRun();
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

    bool Element::CanJoinCollectedInvalidations(const Element& child)
    {
        // Attached under the invalidated parent, such a child adds its own
        // nodes to the walks over the parent's children and adds climbs into
        // the parent; InvalidateElement of the parent and of the child then
        // take every one of those rules again, later. A child with children
        // would change what its subtree counts as visible, and one with
        // classes is refreshed in between.
        return child.parent == nullptr && child.firstChild == nullptr && child.styleStack.classes.root == nullptr;
    }

    void Element::AttachChild(Element* child)
    {
        if (!CanAttachChild(child))
            return;
        ValidationQueue& queue = this->server->validationQueue;
        queue.BeginCollecting();
        const bool joinsCollected = CanJoinCollectedInvalidations(*child);
        Element* oldParent = child->parent;
        if (oldParent != nullptr)
        {
            oldParent->Unlink(child);
            this->server->InvalidateElement(*oldParent);
        }
        // What was collected may run on the grown tree, later, with the
        // invalidations below (see CanJoinCollectedInvalidations).
        if (!joinsCollected)
            queue.RunCollected();
        ForgetChildWalks();
        // Blocks of an earlier stay under this parent are no longer there.
        for (ChildWalkRecord& record : child->childWalkRecords)
            record.memo = 0;
        child->parent = this;
        // Appended behind the run of the flow positions: the run stays.
        child->AddToParentCounts(1);
        child->prevSibling = this->lastChild;
        if (this->lastChild != nullptr)
            this->lastChild->nextSibling = child;
        else
            this->firstChild = child;
        this->lastChild = child;
        // What the child and its subtree inherit must come from the new
        // ancestors, not from records of the old ones, which may go away.
        if (oldParent != this && child->styleStack.classes.root != nullptr)
            child->styleStack.Refresh();
        this->server->InvalidateElement(*this);
        this->server->InvalidateElement(*child);
        queue.EndCollecting();
    }

    void Element::DetachChild(Element* child, bool invalidateParent)
    {
        if (child == nullptr || child->parent != this)
            return;
        Unlink(child);
        if (invalidateParent)
            this->server->InvalidateElement(*this);
    }

    bool Element::CanAttachChild(const Element* child) const
    {
        // A childless child is no one's ancestor; a deep tree is not climbed
        // for each new leaf.
        return child != nullptr && child != this && (child->firstChild == nullptr || !IsAncestor(child));
    }

    bool Element::IsAncestor(const Element* candidate) const
    {
        for (const Element* ancestor = this->parent; ancestor != nullptr; ancestor = ancestor->parent)
        {
            if (ancestor == candidate)
                return true;
        }
        return false;
    }

    bool Element::IsChild(const Element* candidate) const
    {
        for (const Element* child = this->firstChild; child != nullptr; child = child->nextSibling)
        {
            if (child == candidate || child->IsChild(candidate))
                return true;
        }
        return false;
    }

    void Element::GetAncestors(BraxCore::List<Element*>& ancestors) const
    {
        for (Element* ancestor = this->parent; ancestor != nullptr; ancestor = ancestor->parent)
            ancestors.Append(ancestor);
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

    void Element::SetStyle(const char* name, const char* value)
    {
        StyleClass* ownClass = GetPrimaryStyleClass();
        if (ownClass != nullptr)
            this->server->styleServer.SetStyleAttribute(*ownClass, name, -1, value);
    }

    void Element::Show()
    {
        SetStyle("visible", "true");
    }

    void Element::Hide()
    {
        SetStyle("visible", "false");
    }

    void Element::SetPosition(std::int32_t x, std::int32_t y)
    {
        StyleClass* ownClass = GetPrimaryStyleClass();
        if (ownClass == nullptr)
            return;
        StyleServer& styles = this->server->styleServer;
        if (this->styleStack.resolved.positioning->value == Positioning_Auto)
            styles.SetStyleAttribute(*ownClass, "positioning", -1, "relative");
        styles.SetStyleAttribute(*ownClass, "left", -1, BraxCore::ToString(x).c_str());
        styles.SetStyleAttribute(*ownClass, "top", -1, BraxCore::ToString(y).c_str());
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
