#pragma once

#include <BraxGUI/GarbageCollector.h>
#include <BraxGUI/RC.h>
#include <BraxGUI/RCCache.h>
#include <BraxGUI/Rect.h>
#include <BraxGUI/ScriptServer.h>
#include <BraxGUI/ServerEvent.h>
#include <BraxGUI/ServerEventHandler.h>
#include <BraxGUI/StyleServer.h>
#include <BraxGUI/TextCursor.h>
#include <BraxGUI/UnfiledEntries.h>
#include <BraxGUI/ValidationQueue.h>

#include <BraxCore/Dictionary.h>
#include <BraxCore/List.h>
#include <BraxCore/Map.h>
#include <BraxCore/Mutex.h>
#include <BraxCore/Timer.h>
#include <BraxCore/Vector.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace BraxImage
{
    class Image;
}

namespace BraxType
{
    class Font;
    class FontServer;
}

namespace BraxGUI
{
    class Element;
    class ScriptingEventHandler;
    class StylingEventHandler;

    // The one object through which an application uses the GUI: it owns the
    // elements, the scripting and style servers, the layout queue, the input
    // queue and state, and the double-buffered drawing commands.
    //
    // Threads: construction, destruction, the input posting, HandleEvents,
    // SwapRCBuffers, SetViewportSize and document loading run on the main
    // thread; Step runs on the update thread, never at the same time as those.
    class Server
    {
    public:
        static constexpr std::uint32_t RCBlockSize = 128;
        using LayerList = BraxCore::List<Element*>;

        // Without a font server the server makes its own over the system fonts.
        explicit Server(BraxType::FontServer* fontServer = nullptr);
        ~Server();

        Server(const Server&) = delete;
        Server& operator=(const Server&) = delete;

        // Documents.
        bool LoadFromFile(const char* path);
        // firstID, when given, receives a malloc'd copy of the document's first id.
        bool LoadFromXML(const char* text, char** firstID = nullptr, const char* baseDirectory = nullptr);
        bool IsFileLoaded(const char* path) const;

        // Elements.
        // Makes an element and files it under its id, replacing (not deleting)
        // an element filed under the same id.
        Element* CreateElement(const char* id);
        Element* GetElementByID(const char* id) const;
        // Deletes the element and its subtree; they are freed two swaps later.
        void DeleteElement(Element* element, bool invalidateParent);

        // The frame.
        void SetViewportSize(std::uint32_t width, std::uint32_t height);
        void Step(double deltaTime);
        void SwapRCBuffers();
        void CollectGarbage();

        // Called by layout, style effects and drawing.
        void UpdateElementFont(Element& element);
        // Cached for the server's life; a file that cannot be read gives an
        // image without levels.
        BraxImage::Image* AcquireImage(const char* fileName);
        static std::int32_t GetCursorFromName(const char* name);
        void InvalidateElement(Element& element);
        void UpdateElementLayer(Element& element);
        void OnElementVisibilityChanged(Element& element);
        void OnElementPositioningChanged(Element& element);
        void AddElementToLayer(Element& element);
        LayerList* FindElementLayer(const Element& element) const;

        // Input posting, main thread. Each takes eventLock for one push, so
        // none may be called from an element or script handler.
        void OnMouseMove(std::int32_t x, std::int32_t y);
        void OnMouseWheel(std::int32_t delta, std::int32_t x, std::int32_t y);
        void OnLMBDown();
        void OnRMBDown();
        void OnMMBDown();
        void OnLMBUp();
        void OnRMBUp();
        void OnMMBUp();
        void OnLMBDoubleClick();
        void OnRMBDoubleClick();
        void OnMMBDoubleClick();
        // The left button went up without the user letting it go over the GUI
        // (the window lost the input): a left release that presses nothing.
        void OnLMBCancel();
        void OnKeyDown(std::int32_t key);
        void OnKeyUp(std::int32_t key);
        // A size change found by layout: delivered at once while events are
        // handled, else queued for the next HandleEvents.
        void OnSize(Element& element);

        // Input handling.
        void HandleEvents();
        // Null clears the focus.
        void FocusElement(Element* element);
        void MoveTextCursorToPoint(std::int32_t x, std::int32_t y);
        void UpdateTextCursorPosition();
        Element* GetElementUnderPoint(std::int32_t x, std::int32_t y) const;
        Element* HitTestElement(std::int32_t x, std::int32_t y, Element* element, const Rect& parentRect,
                                const Rect& parentClip) const;
        // Without pressIfHovered the element is released, never pressed.
        void ReleasePushedElement(bool pressIfHovered = true);
        // The hover set for the pointer's position: once per Step, and before
        // a button event that a move came ahead of in the same batch.
        void UpdateMouse();

        // Drawing.
        void Draw();
        void DrawElement(Element* element, const Rect& parentRect, const Rect& parentClip);

        ServerEventHandler* eventHandler;
        ScriptServer scriptServer;
        StyleServer styleServer;
        BraxCore::Dictionary<Element*> elementsByID;
        BraxCore::List<Element*> absoluteElements;
        BraxCore::Map<std::int32_t, LayerList*> layers;
        ValidationQueue validationQueue;
        BraxCore::Dictionary<bool> loadedFiles;
        BraxCore::Timer timer;
        EventQueue eventQueue;
        BraxCore::Mutex eventLock;
        std::int32_t rcBufferIndex;
        BraxCore::Vector<RC*> rcLists[2];
        RCCache<RCSetScissorRect, RCBlockSize> scissorRectCaches[2];
        RCCache<RCDrawQuad, RCBlockSize> quadCaches[2];
        RCCache<RCDrawText, RCBlockSize> textCaches[2];
        RCCache<RCDrawShadow, RCBlockSize> shadowCaches[2];
        RCCache<RCOnDraw, RCBlockSize> onDrawCaches[2];
        std::uint32_t viewportWidth;
        std::uint32_t viewportHeight;
        BraxType::FontServer* fontServer;
        BraxType::Font* defaultFont;
        BraxCore::List<Element*> hoveredElements;
        Element* pushedElement;
        std::int32_t pushedMouseX;
        std::int32_t pushedMouseY;
        Element* focusedElement;
        bool isDragging;
        std::int32_t dragClickX;
        std::int32_t dragClickY;
        bool isResizing;
        bool overLeftGripper;
        bool overRightGripper;
        bool overTopGripper;
        bool overBottomGripper;
        bool resizeLeft;
        bool resizeRight;
        bool resizeTop;
        bool resizeBottom;
        std::int32_t resizeOffsetX;
        std::int32_t resizeOffsetY;
        GarbageCollector garbageCollector;
        TextCursor textCursor;
        bool isHandlingEvents;
        bool hoverValid;
        bool mouseMoved;
        std::int32_t mouseX;
        std::int32_t mouseY;
        std::int32_t currentCursor;
        BraxCore::Dictionary<BraxImage::Image*> imageCache;
        // How many elements of each id are alive, kept by the elements
        // themselves: an element gives its own class up only when no other
        // element of its id holds it, and asking must not walk every element.
        std::unordered_map<std::string, std::uint32_t> liveElementIds;
        // Numbers the runs of the validation queue; 0 while none runs. A run
        // changes no style and no tree, and each command asks whether
        // elements are visible (a flow child is), so Element::IsVisible
        // remembers its answers for the run instead of climbing to the root
        // each time.
        std::uint64_t layoutVisibility = 0;

    private:
        std::uint64_t layoutRuns = 0;
        // Below an element drawn or hit, the parent and its ancestors are
        // visible and the parent's opacity is known: a deep tree is not
        // walked up again at every level.
        void DrawElementUnder(Element* element, const Rect& parentRect, const Rect& parentClip, float parentOpacity);
        Element* HitTestElementUnder(std::int32_t x, std::int32_t y, Element* element, const Rect& parentRect,
                                     const Rect& parentClip) const;

        void PostEvent(const ServerEvent& event);
        void HandleEvent(const ServerEvent& event);
        void HandleLeftPress(std::int32_t x, std::int32_t y);
        void HandleLeftRelease(std::int32_t x, std::int32_t y, bool pressIfHovered);
        void HandleKeyDown(std::int32_t key);
        Element* GetTopHoveredElement() const;
        void RemoveFromLayers(Element& element);
        void UpdateAbsoluteElement(Element& element);
        void DeleteAliveElements();
        void DeleteElementAndSubtree(Element* element, bool invalidateParent);
        void RunValidationQueue();
        void BlinkTextCursor(double deltaTime);

        // Dragging and resizing.
        void DetectGrippers(Element* element);
        std::int32_t GetGripperCursor(std::int32_t elementCursor) const;
        void StartDragOrResize(Element& element, std::int32_t x, std::int32_t y);
        void UpdateDragging();
        void UpdateResizing();

        // Elements whose handlers are running; DeleteElement clears the
        // entries of the elements it deletes, so that no pointer to a deleted
        // element outlives the handler that deleted it.
        struct ElementWatch
        {
            Element* element;
            ElementWatch* next;
        };
        friend class WatchedElement;
        ElementWatch* elementWatches = nullptr;

        // The id entries of the elements a deletion deleted, taken out when
        // the outermost deletion ends.
        std::uint32_t deletionDepth = 0;
        UnfiledEntries<Element*> unfiledElements;

        // Every element made by CreateElement and not deleted yet, in the
        // order of creation, so that the destructor finds those that no id
        // leads to any more; each with its item, so that a deletion takes it
        // out at once.
        BraxCore::List<Element*> aliveElements;
        std::unordered_map<const Element*, BraxCore::ListItem<Element*>*> aliveItems;
        // Where each element filed in the layers and in absoluteElements
        // stands (each is filed at most once), so that refiling and deleting
        // an element do not search the lists.
        struct LayerEntry
        {
            LayerList* layer;
            BraxCore::ListItem<Element*>* item;
        };
        std::unordered_map<const Element*, LayerEntry> layerEntries;
        std::unordered_map<const Element*, BraxCore::ListItem<Element*>*> absoluteItems;
        void RemoveFromAbsoluteElements(Element& element);

        ScriptingEventHandler* scriptingEventHandler;
        StylingEventHandler* stylingEventHandler;
        // A font server made by this server, deleted with it.
        BraxType::FontServer* ownFontServer;
    };
}
