#pragma once

#include <BraxGUI/Rect.h>
#include <BraxGUI/StyleStack.h>
#include <BraxGUI/ValidateCommand.h>

#include <BraxCore/List.h>
#include <BraxCore/Vector.h>
#include <BraxType/TextManager.h>
#include <BraxType/TextManagerEventHandler.h>

#include <cstdint>

namespace BraxType
{
    class Font;
    class TextManagerRenderingInfo;
}

namespace BraxGUI
{
    class ElementEventHandler;
    class Server;
    class StyleClass;

    // One box of the user interface: its place in the tree, its style cascade,
    // the geometry the layout commands compute, its text, the application's
    // callbacks and the five layout command nodes it is validated through.
    // Created and deleted only by the GUI server, which frees it two buffer
    // swaps after deleting it so that recorded drawing stays valid.
    class Element
    {
    public:
        // Lays the element's text out again whenever the text changes.
        class TextEventHandler : public BraxType::TextManagerEventHandler
        {
        public:
            explicit TextEventHandler(Element* owner) : owner(owner) {}
            void OnTextChanged(BraxType::TextManager* manager) override;

            Element* owner;
        };

        // A font the element used before its current one, kept until the
        // quads drawn with it are collected (recorded drawing may still use
        // its atlas).
        struct RetiredFont
        {
            BraxType::Font* font;
            const BraxType::TextManagerRenderingInfo* drawnBy;
        };

        // What one invalidation pass has already done to this element, so
        // that a change walking a deep chain of auto-sized ancestors reaches
        // each of them once (see ElementInvalidation.cpp).
        struct InvalidationMarks
        {
            std::uint64_t pass = 0;
            std::uint32_t done = 0;
        };

        // A null id gives the empty id. Nothing is queued: the first layout
        // comes from attaching the element and from its style refresh.
        Element(const char* id, Server* server);
        // Deletes the own class "#" + id unless another element of the same id
        // still lives, and gives back the element's font.
        ~Element();

        Element(const Element&) = delete;
        Element& operator=(const Element&) = delete;

        // Tree.
        // Makes the child the last child, taking it from its old parent first,
        // and re-resolves what the child inherits from its new ancestors.
        void AttachChild(Element* child);
        void DetachChild(Element* child, bool invalidateParent);
        bool IsAncestor(const Element* candidate) const;
        // False for no child, this element or one of its ancestors: every
        // walk of the tree assumes it has no cycle.
        bool CanAttachChild(const Element* child) const;
        bool IsChild(const Element* candidate) const;
        // Parent first, root last.
        void GetAncestors(BraxCore::List<Element*>& ancestors) const;

        // Style.
        // The class "#" + id, looked up until it exists.
        StyleClass* GetPrimaryStyleClass();
        // Pushes the included classes (each once) below the class.
        void AttachStyleClass(StyleClass* styleClass, BraxCore::Vector<StyleClass*>& visited);
        void DetachStyleClass(StyleClass* styleClass, BraxCore::Vector<StyleClass*>& visited);
        // Both change the element's own class; nothing happens without one.
        void SetStyle(const char* name, const char* value);
        void SetPosition(std::int32_t x, std::int32_t y);
        // Set the own class's "visible"; an element without an own class is left as it is.
        void Show();
        void Hide();

        // State.
        bool IsVisible() const;
        bool IsEnabled() const;
        float GetOpacity() const;
        // The opacity, given the parent's: a walk down the tree knows it.
        float GetOpacityUnder(float parentOpacity) const;
        float GetShadowOpacity() const;
        float GetShadowOpacityFrom(float opacity) const;
        std::int32_t GetZIndex() const;
        std::int32_t GetInnerWidth() const;
        std::int32_t GetInnerHeight() const;
        // Switches the "disabled" event classes with the resolved "enabled"
        // and drops the focus of a disabled element.
        void UpdateEnabledState();

        // Geometry.
        Rect GetAbsoluteRect() const;
        void AbsoluteToRelative(std::int32_t& x, std::int32_t& y) const;
        // Absolute, clipped and children's clip rectangles for a walk down the
        // tree that passes each child its parent's absolute left-top and
        // children's clip.
        void GetClippedRect(std::int32_t originX, std::int32_t originY, const Rect& parentClip,
                            Rect& absolute, Rect& clipped, Rect& childrenClip) const;

        // Text.
        void SetText(const char* text);
        // Null when there is no text.
        const char* GetText();
        void UpdateTextContainer();
        void UpdateTextAlignment();
        void UpdateTextRenderingInfo();
        // Gives back a reference to a font that the text manager no longer
        // starts from, once no recorded drawing can use it.
        void RetireFont(BraxType::Font* previous);
        // Gives back the retired fonts whose quads are collected.
        void ReleaseRetiredFonts();

        // Layout invalidation: queues the validation commands that a change
        // makes stale, each at most once per call.
        void InvalidateWidth();
        void InvalidateHeight();
        void InvalidatePosition(bool siblings);
        void InvalidateText(bool checkAutoSize);
        void InvalidateChildrenWidth();
        void InvalidateChildrenHeight();

        // Layout queries.
        std::int32_t GetRelativeWidthBase() const;
        std::int32_t GetRelativeHeightBase() const;
        std::int32_t GetChildrenWidth() const;
        std::int32_t GetChildrenHeight() const;
        Element* GetFirstFlowChild() const;
        bool IsFlowElement() const;

        char* id;
        Server* server;
        Element* parent;
        Element* firstChild;
        Element* lastChild;
        Element* prevSibling;
        Element* nextSibling;
        StyleStack styleStack;
        StyleClass* primaryStyleClass;
        BraxCore::List<ElementEventHandler*> eventHandlers;
        std::int32_t x;
        std::int32_t y;
        std::int32_t width;
        std::int32_t height;
        std::int32_t minWidth;
        std::int32_t maxWidth;
        std::int32_t minHeight;
        std::int32_t maxHeight;
        BraxType::TextManagerRenderingInfo* textRenderingInfo;
        BraxType::TextManager textManager;
        TextEventHandler textEventHandler;
        ValidateCommand_UpdateWidth updateWidthCommand;
        ValidateCommand_UpdateHeight updateHeightCommand;
        ValidateCommand_UpdatePosition updatePositionCommand;
        ValidateCommand_Text textCommand;
        ValidateCommand_Font fontCommand;

        InvalidationMarks invalidationMarks;
        // IsVisible as found while the server's step runs its validation
        // queue (Server::layoutVisibility), when visibilityPass is that run.
        mutable std::uint64_t visibilityPass = 0;
        mutable bool visibleInPass = false;
        // The text manager's font is a reference of this element's own once
        // the font command has run; before, it is the server's default font.
        bool holdsFontReference;
        BraxCore::List<RetiredFont> retiredFonts;

        // How many children have a percentage width, a percentage height, or
        // a positioning other than auto: an invalidation that looks for such
        // children among many siblings skips the walk when there are none.
        struct ChildCounts
        {
            std::uint32_t percentWidth = 0;
            std::uint32_t percentHeight = 0;
            std::uint32_t positioned = 0;
            // Positioned elements anywhere below, so that refiling the
            // layers of a large subtree without any skips the walk.
            std::uint32_t positionedDescendants = 0;
        };
        ChildCounts childCounts;
        // The position nodes of this element's flow children (auto-positioned
        // children whose own "visible" is true), from the first up to the one
        // of last, when the validation queue holds exactly them, in child
        // order, one right after another; flow children attached later come
        // behind last. An invalidation that places them all again moves the
        // run as a whole instead of walking the children. Both null when not
        // known; the queue and the tree clear it whenever they might break it.
        struct FlowPositionRun
        {
            ValidateCommand* first = nullptr;
            ValidateCommand* last = nullptr;
        };
        FlowPositionRun flowPositionRun;
        // A walk over this element's children for one axis (index 0 width,
        // 1 height) leaves, for each child, a block of nodes in the queue.
        // The blocks of a range of children, first to last in child order,
        // are kept while they stay one block in the queue and nothing the
        // walk read changes, so that the next walk moves them as a whole
        // instead of walking the children again (see ChildWalks.h).
        struct ChildWalkMemo
        {
            // 0 when there is none.
            std::uint64_t id = 0;
            std::uint64_t epoch = 0;
            Element* first = nullptr;
            Element* last = nullptr;
            std::uint64_t firstIndex = 0;
            std::uint64_t lastIndex = 0;
            // What the walk read of this element.
            std::uint8_t shape = 0;
            // Which nodes the members' blocks hold, together.
            std::uint8_t nodes = 0;
            // Walked right after the other axis's kept walk moved the same
            // children: their blocks hold what that walk left them, and they
            // can move only after it moves again with them (its id and the
            // range of its indices the members have); walking one of them
            // again on that axis takes it out of this range.
            bool afterOther = false;
            std::uint64_t otherId = 0;
            std::uint64_t otherFirstIndex = 0;
            std::uint64_t otherLastIndex = 0;
            // The last pass that touched one of the children before their
            // blocks could be moved.
            std::uint64_t touchedInPass = 0;
            // The range whose blocks were moved last, and the pass: its
            // children count as walked for the rest of that pass, whatever
            // becomes of the range.
            std::uint64_t movedInPass = 0;
            std::uint64_t movedId = 0;
            std::uint64_t movedFirstIndex = 0;
            std::uint64_t movedLastIndex = 0;
        };
        ChildWalkMemo childWalks[2];
        // This element's block in its parent's walks, per axis.
        struct ChildWalkRecord
        {
            // The parent's ChildWalkMemo::id when the block belongs to it.
            std::uint64_t memo = 0;
            // Increases with the child order within one memo.
            std::uint64_t index = 0;
            ValidateCommand* first = nullptr;
            ValidateCommand* last = nullptr;
            // Which nodes the block holds (ChildWalkNode bits).
            std::uint8_t nodes = 0;
            // The pass marks of this element after its walk, and of the
            // parent before and after it.
            std::uint32_t marksAfter = 0;
            std::uint32_t parentBefore = 0;
            std::uint32_t parentAfter = 0;
        };
        ChildWalkRecord childWalkRecords[2];
        // Called before a change of what invalidation walks read of this
        // element (its sizes' kinds, positioning, visibility, text, font size
        // kind, editable text, children): its parent's and grandparent's
        // walks no longer hold for it.
        void ForgetChildWalks();
        // Drops the walks over this element's children that it keeps.
        void ForgetOwnChildWalks();
        // Whether the child is counted in its parent's flow position run.
        bool IsFlowChild() const;
        // Brings this element's share of its parent's counts up to date with
        // its resolved style; called wherever a resolved value may change.
        void UpdateLayoutCounts();

    private:
        // This element's share in its parent's childCounts, as last counted.
        enum LayoutCount : std::uint8_t
        {
            Counted_PercentWidth = 1,
            Counted_PercentHeight = 2,
            Counted_Positioned = 4,
            Counted_Flow = 8
        };
        std::uint8_t countedAs = 0;
        void AddToParentCounts(std::int32_t sign);
        void AddToAncestorCounts(std::int32_t amount);

        void Unlink(Element* child);
        // Whether invalidations collected before attaching the child may
        // still run after it, together with those of the attachment.
        static bool CanJoinCollectedInvalidations(const Element& child);
        bool SharesIdWithAnotherElement() const;
    };

    // The previous sibling that is a flow element, or null.
    Element* GetPreviousFlowSibling(const Element& element);
}
