/*
 * Fills a WindowInput's fixed character array from typed text, decoding UTF-8 or Latin-1 into code
 * points and dropping any beyond the array's capacity.
 */
#include "WindowInput.h"

#include <BraxCore/Strings.h>

namespace BraxCore
{
    namespace
    {
        void AddCharacter(WindowInput& input, std::int32_t codePoint)
        {
            if (input.characterCount < WindowInput::MaxCharacters)
                input.characters[input.characterCount++] = codePoint;
        }
    }

    void WindowInput::AddTypedUtf8(const char* text, std::int32_t length)
    {
        const char* cursor = text;
        std::int32_t remaining = length;
        while (remaining > 0)
        {
            std::int32_t codePoint = Strings::NextChar(cursor, remaining);
            // A zero from NextChar ends the loop, so nothing after it is added even if bytes
            // remain.
            if (codePoint == 0)
                break;
            AddCharacter(*this, codePoint);
        }
    }

    void WindowInput::AddTypedLatin1(const char* text, std::int32_t length)
    {
        for (std::int32_t i = 0; i < length; ++i)
            AddCharacter(*this, static_cast<unsigned char>(text[i]));
    }
}
