/*
 * Moves and resizes the pushed element with the mouse. DetectGrippers decides which edges the
 * pointer is over, GetGripperCursor turns those flags into a cursor number, and StartDragOrResize,
 * called on press, picks dragging or resizing and records the click offsets. On each move,
 * UpdateDragging sets the element's position directly. UpdateResizing instead writes width,
 * height, left and top as text into the element's primary style class, and the layout applies
 * them. All of these share the Server's over-gripper, resize and drag fields.
 */
#include <BraxGUI/Server.h>

#include <BraxGUI/Element.h>
#include <BraxGUI/StyleKeywords.h>

#include <BraxCore/Format.h>
#include <BraxCore/Strings.h>

namespace BraxGUI
{
    namespace
    {
        // The parent's padding and border on each side, each pair truncated together.
        struct InnerSums
        {
            std::int32_t left;
            std::int32_t right;
            std::int32_t top;
            std::int32_t bottom;
        };

        // Summing before the cast truncates each pair once: padding 2.6 and border 1.6 give 4,
        // where truncating each value alone would give 3.
        InnerSums GetInnerSums(const Element& element)
        {
            const ResolvedStyle& style = element.styleStack.resolved;
            return InnerSums{
                static_cast<std::int32_t>(style.paddingLeft->value + style.borderLeftWidth->value),
                static_cast<std::int32_t>(style.paddingRight->value + style.borderRightWidth->value),
                static_cast<std::int32_t>(style.paddingTop->value + style.borderTopWidth->value),
                static_cast<std::int32_t>(style.paddingBottom->value + style.borderBottomWidth->value),
            };
        }

        // The upper bound is tested first, so it wins when the bounds cross.
        void ClampAxis(std::int32_t& position, const char* mode, std::int32_t clickOffset, std::int32_t container,
                       std::int32_t size)
        {
            std::int32_t lower = 0;
            std::int32_t upper = 0;
            // With clickpos the clicked point stays inside the container, not the whole element:
            // clickOffset 10 and container 200 allow positions from -10 to 190.
            if (BraxCore::Strings::Compare(mode, -1, "clickpos", -1) == 0)
            {
                lower = -clickOffset;
                upper = container - clickOffset;
            }
            else if (BraxCore::Strings::Compare(mode, -1, "border", -1) == 0)
            {
                // With border the whole element stays inside: container 200 and size 50 allow 0 to
                // 150, so a position of 170 becomes 150.
                lower = 0;
                upper = container - size;
            }
            else
            {
                // Any other mode leaves the position unclamped.
                return;
            }
            if (position > upper)
                position = upper;
            else if (position < lower)
                position = lower;
        }

        void SetNumber(StyleServer& styles, StyleClass& styleClass, const char* name, std::int32_t value)
        {
            // Sixteen bytes hold the longest int32 text, -2147483648, together with its
            // terminator.
            char text[16];
            BraxCore::Strings::Format(text, sizeof(text), "%d", value);
            styles.SetStyleAttribute(styleClass, name, -1, text);
        }

        // The new size of an edge that moves against the element's far edge,
        // kept within 0 and the element's limits.
        std::int32_t ClampSize(std::int32_t size, const StyleAttribute_Number& minimum, std::int32_t resolvedMinimum,
                               const StyleAttribute_Number& maximum, std::int32_t resolvedMaximum)
        {
            // A negative size gives 0 before either limit is checked, and the minimum is tested
            // before the maximum; an Auto limit is skipped.
            if (size < 0)
                return 0;
            if (minimum.format != Auto && size < resolvedMinimum)
                return resolvedMinimum;
            if (maximum.format != Auto && size > resolvedMaximum)
                return resolvedMaximum;
            return size;
        }
    }

    void Server::DetectGrippers(Element* element)
    {
        this->overLeftGripper = false;
        this->overRightGripper = false;
        this->overTopGripper = false;
        this->overBottomGripper = false;
        // All four flags are cleared first, so a null, parentless or non-resizable element leaves
        // none of them set.
        if (element == nullptr || element->parent == nullptr || !element->styleStack.resolved.allowMouseResize->value)
            return;

        const ResolvedStyle& style = element->styleStack.resolved;
        const ResolvedStyle& parentStyle = element->parent->styleStack.resolved;
        bool positioned = style.positioning->value != Positioning_Auto;
        std::int32_t x = this->mouseX;
        std::int32_t y = this->mouseY;
        // Pointer in the element's own coordinates, compared as floats with the gripper widths.
        element->AbsoluteToRelative(x, y);
        float pointerX = static_cast<float>(x);
        float pointerY = static_cast<float>(y);

        // An edge can be gripped only where the parent's alignment leaves it free, or on any side
        // when the element is positioned. Right and bottom win when both sides qualify, as on a
        // narrow element. Width 100 with a right gripper width of 4 makes x from 96 upward the
        // right gripper.
        if (parentStyle.horizontalAlign->value == Align_Left || positioned)
            this->overRightGripper = pointerX >= static_cast<float>(element->width) - style.rightGripperWidth->value;
        if (!this->overRightGripper && (parentStyle.horizontalAlign->value == Align_Right || positioned))
            this->overLeftGripper = pointerX <= style.leftGripperWidth->value;
        if (parentStyle.verticalAlign->value == Align_Top || positioned)
            this->overBottomGripper = pointerY >= static_cast<float>(element->height) - style.bottomGripperWidth->value;
        if (!this->overBottomGripper && (parentStyle.verticalAlign->value == Align_Bottom || positioned))
            this->overTopGripper = pointerY <= style.topGripperWidth->value;
    }

    std::int32_t Server::GetGripperCursor(std::int32_t elementCursor) const
    {
        // Diagonal pairs share a number: right with bottom gives the same value as left with top,
        // and right with top the same as left with bottom. A left or right edge alone gives 6, and
        // a top or bottom edge alone gives 5.
        if (this->overRightGripper)
            return this->overBottomGripper ? 8 : (this->overTopGripper ? 7 : 6);
        if (this->overLeftGripper)
            return this->overBottomGripper ? 7 : (this->overTopGripper ? 8 : 6);
        if (this->overTopGripper || this->overBottomGripper)
            return 5;
        return elementCursor;
    }

    void Server::StartDragOrResize(Element& element, std::int32_t x, std::int32_t y)
    {
        const ResolvedStyle& style = element.styleStack.resolved;
        // Dragging needs both allowMouseDrag and non-auto positioning; the click point is stored
        // relative to the element.
        this->isDragging = style.allowMouseDrag->value && style.positioning->value != Positioning_Auto;
        if (this->isDragging)
        {
            this->dragClickX = x;
            this->dragClickY = y;
            element.AbsoluteToRelative(this->dragClickX, this->dragClickY);
        }

        // An axis can be resized only when its size is given in pixels; if neither axis can, any
        // drag chosen above stands.
        bool horizontal = (this->overLeftGripper || this->overRightGripper) && style.width->format == Pixels;
        bool vertical = (this->overTopGripper || this->overBottomGripper) && style.height->format == Pixels;
        if (!horizontal && !vertical)
        {
            this->isResizing = false;
            return;
        }
        this->resizeLeft = this->overLeftGripper;
        this->resizeRight = this->overRightGripper;
        this->resizeTop = this->overTopGripper;
        this->resizeBottom = this->overBottomGripper;
        this->isResizing = true;
        this->resizeOffsetX = x;
        this->resizeOffsetY = y;
        element.AbsoluteToRelative(this->resizeOffsetX, this->resizeOffsetY);
        // Folding the gripper width and current size into the offset lets UpdateResizing compute
        // width as x + gripper - offset. Width 100, gripper 4 and a click at 98 give offset 2;
        // pointer x 110 then yields width 112, the old width plus the 12 pixels moved.
        if (this->resizeRight)
            this->resizeOffsetX += static_cast<std::int32_t>(style.rightGripperWidth->value) - element.width;
        if (this->resizeBottom)
            this->resizeOffsetY += static_cast<std::int32_t>(style.bottomGripperWidth->value) - element.height;
        // A resize overrides any drag chosen above.
        this->isDragging = false;
    }

    void Server::UpdateDragging()
    {
        Element* element = this->pushedElement;
        if (element == nullptr)
            return;
        const ResolvedStyle& style = element->styleStack.resolved;
        std::int32_t x = this->mouseX;
        std::int32_t y = this->mouseY;
        element->AbsoluteToRelative(x, y);

        // Moving by the pointer's shift from the click point keeps that point under the pointer: x
        // 40, click offset 10 and relative pointer 25 give 55. A constrained axis keeps its
        // position.
        std::int32_t newX = element->x + (style.constrainMouseDragX->value ? 0 : x - this->dragClickX);
        std::int32_t newY = element->y + (style.constrainMouseDragY->value ? 0 : y - this->dragClickY);
        std::int32_t containerWidth = static_cast<std::int32_t>(this->viewportWidth);
        std::int32_t containerHeight = static_cast<std::int32_t>(this->viewportHeight);
        // For relative positioning, the parent's left and top padding plus border are taken off,
        // and the container shrinks by the sums on both sides: parent width 300 with 5 on each
        // side gives 290. Otherwise the viewport is the container.
        if (style.positioning->value == Positioning_Relative && element->parent != nullptr)
        {
            const Element& parent = *element->parent;
            InnerSums sums = GetInnerSums(parent);
            newX -= sums.left;
            newY -= sums.top;
            containerWidth = parent.width - sums.right - sums.left;
            containerHeight = parent.height - sums.bottom - sums.top;
        }
        ClampAxis(newX, style.mouseDragClampModeX->text, this->dragClickX, containerWidth, element->width);
        ClampAxis(newY, style.mouseDragClampModeY->text, this->dragClickY, containerHeight, element->height);
        element->SetPosition(newX, newY);
    }

    void Server::UpdateResizing()
    {
        Element* element = this->pushedElement;
        StyleClass* ownClass = element != nullptr ? element->GetPrimaryStyleClass() : nullptr;
        if (ownClass == nullptr)
            return;
        const ResolvedStyle& style = element->styleStack.resolved;
        bool positioned = style.positioning->value != Positioning_Auto;
        bool relative = style.positioning->value == Positioning_Relative && element->parent != nullptr;
        InnerSums parentSums = relative ? GetInnerSums(*element->parent) : InnerSums{0, 0, 0, 0};
        std::int32_t x = this->mouseX;
        std::int32_t y = this->mouseY;
        element->AbsoluteToRelative(x, y);

        // The old size is read before any write: the layout applies the new one later.
        std::int32_t oldWidth = element->width;
        std::int32_t oldHeight = element->height;
        std::int32_t oldX = element->x;
        std::int32_t oldY = element->y;

        if (this->resizeRight)
        {
            // Right and bottom edges are written unclamped, using the offset from
            // StartDragOrResize.
            SetNumber(this->styleServer, *ownClass, "width",
                      x + static_cast<std::int32_t>(style.rightGripperWidth->value) - this->resizeOffsetX);
        }
        else if (this->resizeLeft)
        {
            // The left edge grows as the pointer moves left: x - offset of -10 on width 100 gives
            // 110 before clamping.
            std::int32_t width = ClampSize(oldWidth - (x - this->resizeOffsetX), *style.minWidth, element->minWidth,
                                           *style.maxWidth, element->maxWidth);
            if (width != oldWidth)
            {
                SetNumber(this->styleServer, *ownClass, "width", width);
                // A positioned element has its left moved by the size change so that its right
                // edge stays put: oldX 50, old width 100 and new width 110 give left 40 when the
                // parent sums are 0.
                if (positioned)
                    SetNumber(this->styleServer, *ownClass, "left", oldX + oldWidth - width - parentSums.left);
            }
        }

        if (this->resizeBottom)
        {
            SetNumber(this->styleServer, *ownClass, "height",
                      y + static_cast<std::int32_t>(style.bottomGripperWidth->value) - this->resizeOffsetY);
        }
        else if (this->resizeTop)
        {
            // The top edge works like the left edge, using height and top.
            std::int32_t height = ClampSize(oldHeight - (y - this->resizeOffsetY), *style.minHeight,
                                            element->minHeight, *style.maxHeight, element->maxHeight);
            if (height != oldHeight)
            {
                SetNumber(this->styleServer, *ownClass, "height", height);
                if (positioned)
                    SetNumber(this->styleServer, *ownClass, "top", oldY + oldHeight - height - parentSums.top);
            }
        }
    }
}
