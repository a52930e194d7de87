/*
 * Runs the GUI. It owns the elements and the script and style servers with their event handlers,
 * as well as fonts, images, layers and per-frame render caches. Elements are tracked twice: by id
 * in elementsByID, and in the aliveElements list with aliveItems mapping each element to its list
 * item. Deletion detaches an element from every structure at once but only marks it, and the
 * garbage collector frees marked elements in SwapRCBuffers or in the destructor. Step runs one
 * frame in a fixed order: timer, events, validation, mouse, validation, drawing and cursor blink.
 */
#include <BraxGUI/Server.h>

#include "ListSearch.h"
#include "ScriptingEventHandler.h"
#include "StylingEventHandler.h"
#include "WatchedElement.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/StyleKeywords.h>

#include <BraxCore/FontDirectories.h>
#include <BraxCore/Format.h>
#include <BraxCore/Strings.h>

#include <BraxImage/Image.h>

#include <BraxType/FontInfo.h>
#include <BraxType/FontServer.h>

namespace BraxGUI
{
    // A null font server makes the Server create and own one, filled from the platform font
    // directories.
    Server::Server(BraxType::FontServer* fontServer)
        : eventHandler(ServerEventHandler::GetDefault()),
          rcBufferIndex(0),
          viewportWidth(0),
          viewportHeight(0),
          fontServer(nullptr),
          defaultFont(nullptr),
          pushedElement(nullptr),
          pushedMouseX(0),
          pushedMouseY(0),
          focusedElement(nullptr),
          isDragging(false),
          dragClickX(0),
          dragClickY(0),
          isResizing(false),
          overLeftGripper(false),
          overRightGripper(false),
          overTopGripper(false),
          overBottomGripper(false),
          resizeLeft(false),
          resizeRight(false),
          resizeTop(false),
          resizeBottom(false),
          resizeOffsetX(0),
          resizeOffsetY(0),
          isHandlingEvents(false),
          hoverValid(false),
          mouseMoved(false),
          mouseX(0),
          mouseY(0),
          currentCursor(1),
          scriptingEventHandler(nullptr),
          stylingEventHandler(nullptr),
          ownFontServer(nullptr)
    {
        // Handlers are installed before the root element is loaded, so the first load already
        // reaches this Server.
        this->scriptingEventHandler = new ScriptingEventHandler(this);
        this->scriptServer.eventHandler = this->scriptingEventHandler;
        this->stylingEventHandler = new StylingEventHandler(this);
        this->styleServer.eventHandler = this->stylingEventHandler;

        if (fontServer == nullptr)
        {
            this->ownFontServer = new BraxType::FontServer("fonts.cache");
            const BraxCore::Vector<char*>* directories = BraxCore::GetFontDirectories();
            // A null directory list skips the loop; the owned font server then has only what its
            // cache file gives.
            for (std::uint32_t index = 0; directories != nullptr && index < directories->count; ++index)
                this->ownFontServer->cache.LoadDirectory((*directories)[index]);
            fontServer = this->ownFontServer;
        }
        this->fontServer = fontServer;

        BraxType::FontInfo request;
        request.family = "dejavu sans";
        request.sizeInPoints = 9.0f;
        // Every Server asks for this default font, 9-point "dejavu sans", whether or not it owns
        // the font server.
        this->defaultFont = this->fontServer->AcquireFont(request);

        // The root element with id _Root is created through mark-up. SetViewportSize later writes
        // the viewport size into its style class.
        LoadFromXML("<div id='_Root' />");
    }

    Server::~Server()
    {
        // Elements are deleted while this Server's handlers are still installed, so their removal
        // still reaches the scripts. Collect(true) then frees every marked element.
        DeleteAliveElements();
        this->styleServer.BeginDeletionBatch();
        this->garbageCollector.Collect(true);
        this->styleServer.EndDeletionBatch();

        // The defaults are restored before the handlers are deleted, so neither server keeps a
        // pointer to a freed handler.
        this->scriptServer.eventHandler = ScriptServerEventHandler::GetDefault();
        this->styleServer.eventHandler = StyleServerEventHandler::GetDefault();
        delete this->scriptingEventHandler;
        delete this->stylingEventHandler;

        // The cache owns its images and deletes them here.
        for (std::uint32_t index = 0; index < this->imageCache.count; ++index)
            delete this->imageCache.buffer[index]->value;
        this->imageCache.Clear(true);

        this->textCursor.owner = nullptr;
        this->hoveredElements.Clear();
        this->eventQueue.Release();
        this->loadedFiles.Clear(true);
        for (std::uint32_t index = 0; index < this->layers.count; ++index)
            delete this->layers.buffer[index]->value;
        this->layers.Clear();
        this->layerEntries.clear();
        this->absoluteElements.Clear();
        this->absoluteItems.clear();
        this->elementsByID.Clear(true);
        this->unfiledElements.Clear();

        // Null when the font server was passed in, and deleting null does nothing.
        delete this->ownFontServer;
    }

    // Each pass climbs from the first alive element to its highest ancestor that is still alive.
    // Deleting that ancestor removes the whole subtree, so for A > B > C with C first in the list,
    // one pass removes all three. The loop ends when the list is empty.
    void Server::DeleteAliveElements()
    {
        // Deleting a tree's top deletes the whole tree, and every deletion
        // takes the element out of aliveElements. An element that lost its id
        // to another and was never attached is found here only.
        while (this->aliveElements.root != nullptr)
        {
            Element* top = this->aliveElements.root->value;
            while (top->parent != nullptr && this->aliveItems.count(top->parent) != 0)
                top = top->parent;
            DeleteElement(top, false);
        }
    }

    // The list item is stored in aliveItems, so deletion can remove it without walking the list.
    Element* Server::CreateElement(const char* id)
    {
        Element* element = new Element(id, this);
        this->unfiledElements.Refile(this->elementsByID.Add(element->id, element));
        this->aliveItems[element] = this->aliveElements.Append(element);
        return element;
    }

    Element* Server::GetElementByID(const char* id) const
    {
        // A null id finds nothing.
        if (id == nullptr)
            return nullptr;
        return this->unfiledElements.Value(this->elementsByID, this->elementsByID.Find(id));
    }

    void Server::DeleteElement(Element* element, bool invalidateParent)
    {
        // A second deletion of an element still waiting for collection would
        // free it twice.
        if (element == nullptr || this->garbageCollector.IsMarked(element))
            return;
        // Subtree deletion comes back through DeleteElement, so the depth counts nested calls.
        // Deleting a parent with two children goes 1, 2, 1, 2, 1, 0, and TakeOut runs once, at the
        // outermost return.
        ++this->deletionDepth;
        DeleteElementAndSubtree(element, invalidateParent);
        if (--this->deletionDepth == 0)
            this->unfiledElements.TakeOut(this->elementsByID);
    }

    void Server::DeleteElementAndSubtree(Element* element, bool invalidateParent)
    {
        // Released before the children go.
        if (element == this->pushedElement)
            ReleasePushedElement();
        // Each child is detached from this element as it is deleted, so firstChild moves on until
        // none remain. The parent is not invalidated for each child.
        while (element->firstChild != nullptr)
            DeleteElement(element->firstChild, false);
        if (element->parent != nullptr)
            element->parent->DetachChild(element, invalidateParent);
        element->eventHandlers.Clear();

        // Another element filed under the same id keeps its entry.
        const BraxCore::SearchResult filed = this->elementsByID.Find(element->id);
        if (this->unfiledElements.Value(this->elementsByID, filed) == element)
            this->unfiledElements.Unfile(this->elementsByID.buffer[filed.index]);

        // Dropping the focus refreshes the element's look, whose z-index and
        // positioning effects file it in the layers again: drop it first.
        if (element == this->focusedElement)
            FocusElement(nullptr);
        RemoveFromLayers(*element);
        RemoveFromAbsoluteElements(*element);
        RemoveValue(this->hoveredElements, element);
        if (this->textCursor.owner == element)
            this->textCursor.owner = nullptr;
        if (element == this->pushedElement)
            this->pushedElement = nullptr;
        // Watchers of this element hear of its deletion before it is freed.
        WatchedElement::OnElementDeleted(*this, element);
        this->hoverValid = false;

        // Pending commands of the element are taken out so the queue never runs one for a freed
        // element.
        this->validationQueue.Remove(&element->updateWidthCommand);
        this->validationQueue.Remove(&element->updateHeightCommand);
        this->validationQueue.Remove(&element->updatePositionCommand);
        this->validationQueue.Remove(&element->textCommand);
        this->validationQueue.Remove(&element->fontCommand);

        this->scriptServer.RemoveElementByID(element);
        std::unordered_map<const Element*, BraxCore::ListItem<Element*>*>::iterator alive =
            this->aliveItems.find(element);
        // An element created outside CreateElement has no entry, and only then is this skipped.
        if (alive != this->aliveItems.end())
        {
            delete this->aliveElements.Remove(alive->second);
            this->aliveItems.erase(alive);
        }
        // The memory is freed later by the collector. Until then the IsMarked check keeps repeat
        // deletions out.
        this->garbageCollector.MarkForCollection(element);
    }

    void Server::SetViewportSize(std::uint32_t width, std::uint32_t height)
    {
        this->viewportWidth = width;
        this->viewportHeight = height;

        StyleClass* rootClass = this->styleServer.FindStyleClass("#_Root");
        if (GetElementByID("_Root") != nullptr && rootClass != nullptr)
        {
            char text[16];
            // The size is written as text into the #_Root style class, for example width 1280 as
            // "1280". Sixteen bytes hold any 32-bit value.
            BraxCore::Strings::Format(text, sizeof(text), "%u", width);
            this->styleServer.SetStyleAttribute(*rootClass, "width", -1, text);
            BraxCore::Strings::Format(text, sizeof(text), "%u", height);
            this->styleServer.SetStyleAttribute(*rootClass, "height", -1, text);
        }

        for (BraxCore::ListItem<Element*>* item = this->absoluteElements.root; item != nullptr; item = item->next)
        {
            Element* element = item->value;
            const ResolvedStyle& style = element->styleStack.resolved;
            // A horizontal change moves only elements anchored right or placed by a percentage
            // left. The vertical test below does the same for bottom and top.
            if (element->styleStack.anchoredRight || style.left->format == Percent)
            {
                element->InvalidatePosition(true);
                this->hoverValid = false;
            }
            if (element->styleStack.anchoredBottom || style.top->format == Percent)
            {
                element->InvalidatePosition(true);
                this->hoverValid = false;
            }
        }
    }

    void Server::Step(double deltaTime)
    {
        this->timer.Update();
        HandleEvents();
        // The queue is drained before and after UpdateMouse, so Draw starts with no pending
        // validation.
        RunValidationQueue();
        UpdateMouse();
        RunValidationQueue();
        Draw();
        BlinkTextCursor(deltaTime);
    }

    void Server::RunValidationQueue()
    {
        // A size change reaches handlers at once only while events are
        // handled; they may change styles, and then nothing is remembered.
        this->layoutVisibility = this->isHandlingEvents ? 0 : ++this->layoutRuns;
        while (this->validationQueue.head != nullptr)
        {
            // The head is re-read each time because Execute may add or remove commands. The
            // executed command is removed only after it runs.
            ValidateCommand* command = this->validationQueue.head;
            command->Execute();
            this->validationQueue.Remove(command);
        }
        this->layoutVisibility = 0;
    }

    void Server::BlinkTextCursor(double deltaTime)
    {
        if (this->textCursor.owner == nullptr)
            return;
        // With an interval of 0.5 and steps of 0.3, the time goes 0.3, then 0.6, which toggles the
        // cursor and resets to 0; any overshoot is dropped.
        this->textCursor.blinkTime += deltaTime;
        if (this->textCursor.blinkTime > this->textCursor.blinkInterval)
        {
            this->textCursor.blinkTime = 0.0;
            this->textCursor.visible = !this->textCursor.visible;
        }
    }

    void Server::SwapRCBuffers()
    {
        // Alternates between 0 and 1. Only the caches of the newly chosen index are reset.
        this->rcBufferIndex = 1 - this->rcBufferIndex;
        std::int32_t index = this->rcBufferIndex;
        this->scissorRectCaches[index].Reset();
        this->quadCaches[index].Reset();
        this->textCaches[index].Reset();
        this->shadowCaches[index].Reset();
        this->onDrawCaches[index].Reset();
        // Elements marked by deletions are freed on every swap.
        CollectGarbage();
    }

    void Server::CollectGarbage()
    {
        // Each freed element deletes its own class: one repair walk for all.
        this->styleServer.BeginDeletionBatch();
        this->garbageCollector.Collect(false);
        this->styleServer.EndDeletionBatch();
    }

    void Server::UpdateElementFont(Element& element)
    {
        const ResolvedStyle& style = element.styleStack.resolved;
        BraxType::FontInfo request;
        request.family = style.fontFamily->text;
        BraxType::ClearStyles(request.styles);
        BraxType::AddStyles(request.styles, style.fontStyle->text);
        switch (style.fontSize->format)
        {
        case Points:
            request.sizeInPoints = style.fontSize->value;
            request.sizeInPixels = 0.0f;
            break;
        case Pixels:
            request.sizeInPoints = 0.0f;
            request.sizeInPixels = style.fontSize->value;
            break;
        case Percent:
            request.sizeInPoints = 0.0f;
            // A percentage is taken of the element's height: 50 with a height of 20 gives 10
            // pixels. Auto leaves the request's own sizes.
            request.sizeInPixels = style.fontSize->value / 100.0f * static_cast<float>(element.height);
            break;
        case Auto:
            break;
        }
        element.textManager.SetDefaultFont(this->fontServer->AcquireFont(request));
    }

    BraxImage::Image* Server::AcquireImage(const char* fileName)
    {
        BraxCore::SearchResult found = this->imageCache.Find(fileName);
        // An entry whose image is null is loaded again.
        if (found.exists && this->imageCache.buffer[found.index]->value != nullptr)
            return this->imageCache.buffer[found.index]->value;
        BraxImage::Image* image = new BraxImage::Image(fileName);
        image->LoadMipmaps();
        image->GenerateMipmaps();
        this->imageCache.Add(fileName, image);
        return image;
    }

    std::int32_t Server::GetCursorFromName(const char* name)
    {
        static const struct
        {
            const char* name;
            std::int32_t cursor;
        } cursors[] = {
            {"arrow", 1}, {"beam", 2}, {"hand", 3}, {"cross", 4},
            {"size-ns", 5}, {"size-we", 6}, {"size-nesw", 7}, {"size-nwse", 8},
        };
        // The match ignores case, so "HAND" gives 3. A null or unknown name gives 1, the same
        // value as "arrow".
        if (name == nullptr)
            return 1;
        for (const auto& entry : cursors)
        {
            if (BraxCore::Strings::EqualsIgnoreCase(name, -1, entry.name, -1))
                return entry.cursor;
        }
        return 1;
    }
}
