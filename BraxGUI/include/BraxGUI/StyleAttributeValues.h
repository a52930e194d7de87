#pragma once

#include <cstdint>

namespace BraxGUI
{
    // The unit of a style number. Auto is the whole text "auto".
    enum StyleNumberFormat : std::int32_t
    {
        Pixels = 0,
        Percent = 1,
        Points = 2,
        Auto = 3
    };

    // The value records that a style class keeps per attribute. isSet says that
    // the class decides the attribute; inherit (meaningful only with isSet) says
    // that the decided value is the parent element's.
    struct StyleAttribute_Number
    {
        float value = 0.0f;
        bool inherit = false;
        bool isSet = false;
        bool unitGiven = false;   // false for a bare number
        bool isInteger = false;   // the text held no '.'
        StyleNumberFormat format = Pixels;
    };

    // Owns its malloc'd, NUL-terminated text; a new record holds an empty text.
    struct StyleAttribute_String
    {
        char* text;
        std::int32_t length = 0;
        bool inherit = false;
        bool isSet = false;

        StyleAttribute_String();
        ~StyleAttribute_String();
        StyleAttribute_String(const StyleAttribute_String&) = delete;
        StyleAttribute_String& operator=(const StyleAttribute_String&) = delete;

        // Copies size bytes (-1: up to the NUL); the stored length ends at the
        // copy's first NUL.
        void Assign(const char* value, std::int32_t size);
    };

    struct StyleAttribute_Bool
    {
        bool value = false;
        bool inherit = false;
        bool isSet = false;
    };

    // none: the attribute is "none"; r, g, b and a then mean nothing to drawing.
    struct StyleAttribute_Colour
    {
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float a = 0.0f;
        bool inherit = false;
        bool isSet = false;
        bool none = true;
    };

    struct StyleAttribute_Enum
    {
        std::int32_t value = 0;
        bool inherit = false;
        bool isSet = false;
    };

    // A colour as the codecs pass it.
    struct Colour
    {
        float r;
        float g;
        float b;
        float a;
    };
}
