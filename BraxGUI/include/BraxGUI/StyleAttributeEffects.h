#pragma once

namespace BraxGUI
{
    class Element;

    // What an element does after one of its attributes was re-resolved.
    struct AttributeEffect_None
    {
        static void Apply(Element&) {}
    };
    struct AttributeEffect_Width
    {
        static void Apply(Element& element);
    };
    struct AttributeEffect_Height
    {
        static void Apply(Element& element);
    };
    struct AttributeEffect_Position
    {
        static void Apply(Element& element);
    };
    // Alignment, child plane and inner offsets move the flow children, which
    // follow their first one.
    struct AttributeEffect_ChildPosition
    {
        static void Apply(Element& element);
    };
    struct AttributeEffect_WholeElement
    {
        static void Apply(Element& element);
    };
    struct AttributeEffect_Visibility
    {
        static void Apply(Element& element);
    };
    struct AttributeEffect_Layer
    {
        static void Apply(Element& element);
    };
    struct AttributeEffect_Positioning
    {
        static void Apply(Element& element);
    };
    struct AttributeEffect_Enabled
    {
        static void Apply(Element& element);
    };
    // The font is loaded before the text is laid out again with it.
    struct AttributeEffect_Font
    {
        static void Apply(Element& element);
    };
}
