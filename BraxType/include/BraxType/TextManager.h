#pragma once

#include <BraxCore/List.h>
#include <BraxType/Alignment.h>
#include <BraxType/TextManagerEventHandler.h>
#include <BraxType/TextManagerLine.h>
#include <BraxType/TextManagerRect.h>

#include <cstdint>

namespace BraxType
{
    class Font;
    class TextManagerRenderingInfo;

    // The text of one GUI element: lines of sections laid out in a container
    // with an alignment, an editing cursor, single-character edits, and the
    // quads that draw it. Geometry is in whole pixels of the container, x to
    // the right and y downward from its top-left corner, plus the offsets.
    //
    // Characters are UTF-8 code points, as the font keys its glyphs; the
    // cursor counts them. An edit inserts one byte, the low byte of the
    // character given (none when it is 0, which would end the text), and
    // deletes one whole character.
    //
    // The manager never acquires fonts: its owner keeps every font it was
    // given alive while the manager uses it.
    class TextManager
    {
    public:
        char* textCache;                // owned, from malloc; built by GetText
        bool isTextCacheValid;
        Font* defaultFont;              // font of every new section
        std::uint32_t containerWidth;   // the owner sets the container fields
        std::uint32_t containerHeight;
        std::int32_t containerOffsetX;
        std::int32_t containerOffsetY;
        BraxCore::List<TextManagerLine*> lines;     // owned, first line first
        TextManagerRect textRect;       // bounds of the text, set by UpdateTextRect
        Alignment horizontalAlignment;
        Alignment verticalAlignment;
        std::int32_t cursorX;
        std::int32_t cursorY;           // top of the cursor's line
        TextManagerLine* cursorLine;    // not owned
        TextManagerLineSection* cursorSection;      // not owned
        std::uint32_t cursorIndex;      // characters of cursorSection before the cursor
        TextManagerEventHandler* eventHandler;      // not owned

        explicit TextManager(Font* defaultFont);
        TextManager(const TextManager&) = delete;
        TextManager& operator=(const TextManager&) = delete;
        ~TextManager();

        // Replaces all text; every '\n' ends a line, a CR before it is dropped,
        // and empty lines vanish. A null text is empty. The cursor goes to the end.
        void SetText(const char* text);
        // The lines joined by '\n'. The manager owns the result: it stays valid
        // until the next GetText after a change, or the next SetText.
        const char* GetText();
        bool HasContent() const;

        void SetDefaultFont(Font* font);

        // The owner calls these after setting the container, the offsets, the
        // alignment (both) or cursorIndex (the second).
        void UpdateTextRect();
        void UpdateCursorPosition();

        // Puts the cursor at the character boundary nearest to the point, in
        // container coordinates.
        void MoveCursorToPoint(std::int32_t x, std::int32_t y);

        void InsertCharacterAtCursor(std::uint32_t character);
        void DeleteCharacterBeforeCursor();
        void DeleteCharacterAtCursor();

        // Fills the info with one quad per drawn character; with yDown the
        // quads' y grows downward, as in the GUI.
        void GetRenderingInfo(bool yDown, TextManagerRenderingInfo& info) const;

        // One line aligned in the container as if it were the only one; its
        // left and right edges are where the line's pen starts and ends.
        TextManagerRect GetLineRect(const TextManagerLine* line) const;

    private:
        void Clear();
        void AddEmptyLine();
        void MoveCursorToEnd();
        // The two halves of MoveCursorToPoint: the line, then the place in it.
        void MoveCursorToLineAt(std::int32_t y);
        void MoveCursorInLine(std::int32_t x);
        void NotifyTextChanged();
    };
}
