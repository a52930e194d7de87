/*
 * One X-macro holds every stored style attribute. BRAXGUI_STORED_STYLE_ATTRIBUTES joins four row
 * groups in a fixed order: sizes and background, border widths, border colours, then everything
 * else. Each row names the handler and record, the style text, and three suffixes. These suffixes
 * match the StyleAttribute_, AttributeKind_ and AttributeEffect_ types: the record type, the
 * parser and formatter, and what the element does after re-resolution. This header expands the
 * rows into StyleAttributeIndex, and StoredAttributeHandler uses that index for its name lookup
 * and its invalidation checks.
 */
#pragma once

// The stored style attributes, one row each, in resolution order:
//     X(handler name, attribute name, record kind, value kind, side effect)
// The handler name also names the attribute's record in every style class and
// its resolved pointer in every style stack. Everything per attribute (records,
// resolved pointers, handlers, the refresh order) is generated from this table.
#define BRAXGUI_STORED_STYLE_ATTRIBUTES(X) \
    BRAXGUI_STYLE_ROWS_BEFORE_BORDERS(X) \
    BRAXGUI_STYLE_ROWS_BORDER_WIDTHS(X) \
    BRAXGUI_STYLE_ROWS_BORDER_COLOURS(X) \
    BRAXGUI_STYLE_ROWS_AFTER_BORDERS(X)

// 17 rows. The sizes and their limits use NonNegativeNumber, so a negative value becomes 0, with a
// Width or Height effect chosen by axis. The flex-child flags re-lay the whole element. The
// relative modes and background rows only re-resolve; their effect is None.
#define BRAXGUI_STYLE_ROWS_BEFORE_BORDERS(X) \
    X(width,                 "width",                   Number, NonNegativeNumber,     Width) \
    X(height,                "height",                  Number, NonNegativeNumber,     Height) \
    X(minWidth,              "min-width",               Number, NonNegativeNumber,     Width) \
    X(maxWidth,              "max-width",               Number, NonNegativeNumber,     Width) \
    X(minHeight,             "min-height",              Number, NonNegativeNumber,     Height) \
    X(maxHeight,             "max-height",              Number, NonNegativeNumber,     Height) \
    X(relativeWidthMode,     "relative-width-mode",     String, Text,                  None) \
    X(relativeHeightMode,    "relative-height-mode",    String, Text,                  None) \
    X(flexChildWidth,        "flex-child-width",        Bool,   Bool,                  WholeElement) \
    X(flexChildHeight,       "flex-child-height",       Bool,   Bool,                  WholeElement) \
    X(backgroundColour,      "background-color",        Colour, Colour,                None) \
    X(backgroundImage,       "background-image",        String, Text,                  None) \
    X(backgroundImageColour, "background-image-color",  Colour, Colour,                None) \
    X(backgroundAlignX,      "background-align-x",      String, Text,                  None) \
    X(backgroundAlignY,      "background-align-y",      String, Text,                  None) \
    X(backgroundRepeatX,     "background-repeat-x",     String, Text,                  None) \
    X(backgroundRepeatY,     "background-repeat-y",     String, Text,                  None)

// The widths are plain Number, so a negative value is kept. Left and right take the Width effect,
// top and bottom take Height. The left, right, top, bottom order matches the argument order of the
// border-width, border and four-side shorthands.
#define BRAXGUI_STYLE_ROWS_BORDER_WIDTHS(X) \
    X(borderLeftWidth,       "border-left-width",       Number, Number,                Width) \
    X(borderRightWidth,      "border-right-width",      Number, Number,                Width) \
    X(borderTopWidth,        "border-top-width",        Number, Number,                Height) \
    X(borderBottomWidth,     "border-bottom-width",     Number, Number,                Height)

// Colours with no effect. The border-color and border shorthands write them through ColourSide and
// StoreBorderToken.
#define BRAXGUI_STYLE_ROWS_BORDER_COLOURS(X) \
    X(borderLeftColour,      "border-left-color",       Colour, Colour,                None) \
    X(borderRightColour,     "border-right-color",      Colour, Colour,                None) \
    X(borderTopColour,       "border-top-color",        Colour, Colour,                None) \
    X(borderBottomColour,    "border-bottom-color",     Colour, Colour,                None)

// 50 rows. Padding follows the border widths by axis; margins, offsets and position-origin take
// the Position effect. Child plane, both alignments and the inner offsets take ChildPosition,
// which moves the flow children. The left, right, top and bottom kinds also set the class's
// anchors. Z-index is non-negative and takes Layer. The three font rows take the Font effect. Most
// of the rows after text-color only re-resolve.
#define BRAXGUI_STYLE_ROWS_AFTER_BORDERS(X) \
    X(paddingLeft,           "padding-left",            Number, Number,                Width) \
    X(paddingRight,          "padding-right",           Number, Number,                Width) \
    X(paddingTop,            "padding-top",             Number, Number,                Height) \
    X(paddingBottom,         "padding-bottom",          Number, Number,                Height) \
    X(marginLeft,            "margin-left",             Number, Number,                Position) \
    X(marginRight,           "margin-right",            Number, Number,                Position) \
    X(marginTop,             "margin-top",              Number, Number,                Position) \
    X(marginBottom,          "margin-bottom",           Number, Number,                Position) \
    X(childPlane,            "child-plane",             Enum,   ChildPlane,            ChildPosition) \
    X(horizontalAlign,       "horizontal-align",        Enum,   HorizontalAlign,       ChildPosition) \
    X(verticalAlign,         "vertical-align",          Enum,   VerticalAlign,         ChildPosition) \
    X(cursor,                "cursor",                  String, CursorWord,            None) \
    X(visible,               "visible",                 Bool,   Bool,                  Visibility) \
    X(zIndex,                "z-index",                 Number, NonNegativeNumber,     Layer) \
    X(transparentMouseInput, "transparent-mouse-input", Bool,   Bool,                  None) \
    X(enabled,               "enabled",                 Bool,   Bool,                  Enabled) \
    X(textCursorColour,      "text-cursor-color",       Colour, Colour,                None) \
    X(positioning,           "positioning",             Enum,   Positioning,           Positioning) \
    X(left,                  "left",                    Number, LeftOffset,            Position) \
    X(right,                 "right",                   Number, RightOffset,           Position) \
    X(top,                   "top",                     Number, TopOffset,             Position) \
    X(bottom,                "bottom",                  Number, BottomOffset,          Position) \
    X(positionOrigin,        "position-origin",         Enum,   PositionOrigin,        Position) \
    X(innerOffsetX,          "inner-offset-x",          Number, Number,                ChildPosition) \
    X(innerOffsetY,          "inner-offset-y",          Number, Number,                ChildPosition) \
    X(fontFamily,            "font-family",             String, Text,                  Font) \
    X(fontSize,              "font-size",               Number, Number,                Font) \
    X(fontStyle,             "font-style",              String, StyleWords,            Font) \
    X(textColour,            "text-color",              Colour, Colour,                None) \
    X(editableText,          "editable-text",           Bool,   Bool,                  None) \
    X(opacity,               "opacity",                 Number, Number,                None) \
    X(compoundOpacity,       "compound-opacity",        Bool,   Bool,                  None) \
    X(enableShadow,          "enable-shadow",           Bool,   Bool,                  None) \
    X(shadowColour,          "shadow-color",            Colour, Colour,                None) \
    X(shadowBlurRadius,      "shadow-blur-radius",      Number, Number,                None) \
    X(shadowOffsetX,         "shadow-offset-x",         Number, Number,                None) \
    X(shadowOffsetY,         "shadow-offset-y",         Number, Number,                None) \
    X(shadowExtrusionX,      "shadow-extrusion-x",      Number, Number,                None) \
    X(shadowExtrusionY,      "shadow-extrusion-y",      Number, Number,                None) \
    X(shadowOpacity,         "shadow-opacity",          Number, Number,                None) \
    X(allowMouseDrag,        "allow-mouse-drag",        Bool,   Bool,                  None) \
    X(constrainMouseDragX,   "constrain-mouse-drag-x",  Bool,   Bool,                  None) \
    X(constrainMouseDragY,   "constrain-mouse-drag-y",  Bool,   Bool,                  None) \
    X(mouseDragClampModeX,   "mouse-drag-clamp-mode-x", String, Text,                  None) \
    X(mouseDragClampModeY,   "mouse-drag-clamp-mode-y", String, Text,                  None) \
    X(allowMouseResize,      "allow-mouse-resize",      Bool,   Bool,                  None) \
    X(leftGripperWidth,      "left-gripper-width",      Number, Number,                None) \
    X(rightGripperWidth,     "right-gripper-width",     Number, Number,                None) \
    X(topGripperWidth,       "top-gripper-width",       Number, Number,                None) \
    X(bottomGripperWidth,    "bottom-gripper-width",    Number, Number,                None)

namespace BraxGUI
{
    // Position of each stored attribute in the table.
    enum StyleAttributeIndex : int
    {
// Each row becomes StyleAttributeIndex_<handler> in table order: width is 0, height is 1,
// borderLeftWidth is 17, borderLeftColour is 21 and paddingLeft is 25.
#define BRAXGUI_INDEX_ROW(handler, name, record, kind, effect) StyleAttributeIndex_##handler,
        // The width, height, fontSize, positioning, visible and editableText indices select the
        // special invalidation checks in StoredAttributeHandler.
        BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_INDEX_ROW)
#undef BRAXGUI_INDEX_ROW
        StoredStyleAttributeCount
    };

    // The groups hold 17 + 4 + 4 + 50 = 75 rows. Adding or removing a row fails this check until
    // the count is changed here too.
    static_assert(StoredStyleAttributeCount == 75, "the style language stores 75 attributes");
}
