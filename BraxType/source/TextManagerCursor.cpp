/*
 * Converts between the cursor's logical place (a line, a section of it and a character index
 * within that section) and its pixel position cursorX, cursorY. Horizontal positions come from
 * walking glyphs with TextManagerGlyphWalk from the line's left edge, in the same steps the line
 * width is measured with, so the cursor lands on glyph boundaries. Vertical positions stack line
 * heights down from textRect.top, so textRect must be current. MoveCursorToPoint picks the line by
 * y first and then the place in it by x.
 */
#include <BraxType/TextManager.h>

#include <BraxCore/Strings.h>

#include "TextManagerGlyphWalk.h"
#include "TextManagerPositions.h"

namespace BraxType
{
    namespace
    {
        std::uint32_t GetCharacterCount(const TextManagerLineSection* section)
        {
            return static_cast<std::uint32_t>(BraxCore::Strings::GetCharacterCount(section->text));
        }
    }

    void TextManager::MoveCursorToEnd()
    {
        this->cursorLine = this->lines.last != nullptr ? this->lines.last->value : nullptr;
        if (this->cursorLine == nullptr)
            return;
        // A last line without sections leaves nowhere to put the cursor: line and section are
        // cleared, and x and y keep their old values.
        if (this->cursorLine->sections.last == nullptr)
        {
            this->cursorLine = nullptr;
            this->cursorSection = nullptr;
            return;
        }
        // The cursor goes after the last character of the last section. y is textRect.top plus the
        // heights of all lines before the last.
        this->cursorSection = this->cursorLine->sections.last->value;
        this->cursorIndex = GetCharacterCount(this->cursorSection);
        this->cursorX = GetLineRect(this->cursorLine).right;
        this->cursorY = this->textRect.top;
        for (auto* line = this->lines.root; line != this->lines.last; line = line->next)
            this->cursorY = Positions::Add(this->cursorY, line->value->GetHeight());
    }

    void TextManager::UpdateCursorPosition()
    {
        if (this->cursorLine == nullptr)
        {
            this->cursorX = this->textRect.left;
            return;
        }
        const TextManagerRect lineRect = GetLineRect(this->cursorLine);
        this->cursorX = lineRect.left;
        if (this->cursorSection == nullptr)
            return;
        // Every section before the cursor's section adds its steps whole, and in the cursor's
        // section the walk stops after cursorIndex characters. A character without a glyph counts
        // toward the index but adds no width. cursorY is not changed here.
        for (auto* item = this->cursorLine->sections.root; item != nullptr; item = item->next)
        {
            const bool isCursorSection = item->value == this->cursorSection;
            std::uint32_t passed = 0;
            TextManagerGlyphWalk walk(item->value);
            while (true)
            {
                if (isCursorSection && passed == this->cursorIndex)
                    return;
                if (!walk.Next())
                    break;
                this->cursorX = Positions::Add(this->cursorX, walk.step);
                ++passed;
            }
        }
        // An index beyond its section's end.
        this->cursorX = lineRect.right;
    }

    void TextManager::MoveCursorToPoint(std::int32_t x, std::int32_t y)
    {
        if (this->lines.root == nullptr)
        {
            this->cursorX = 0;
            this->cursorY = 0;
            this->cursorIndex = 0;
            this->cursorLine = nullptr;
            return;
        }
        MoveCursorToLineAt(y);
        MoveCursorInLine(x);
    }

    void TextManager::MoveCursorToLineAt(std::int32_t y)
    {
        if (y <= this->textRect.top)
        {
            this->cursorLine = this->lines.root->value;
            this->cursorY = this->textRect.top;
        }
        else if (y >= this->textRect.bottom)
        {
            this->cursorLine = this->lines.last->value;
            this->cursorY = Positions::Subtract(this->textRect.bottom, this->cursorLine->GetHeight());
        }
        else
        {
            // Taken when the rectangle is stale (the owner changed the container
            // without UpdateTextRect) and no line spans the point.
            this->cursorLine = this->lines.last->value;
            this->cursorY = Positions::Subtract(this->textRect.bottom, this->cursorLine->GetHeight());
            // Example: top 10, line heights 20 and 20, y 35: the first line spans 10 to 30 and the
            // second 30 to 50, so the cursor takes the second line at y 30.
            std::int32_t top = this->textRect.top;
            for (auto* line = this->lines.root; line != nullptr; line = line->next)
            {
                const std::int32_t bottom = Positions::Add(top, line->value->GetHeight());
                if (y >= top && y < bottom)
                {
                    this->cursorLine = line->value;
                    this->cursorY = top;
                    break;
                }
                top = bottom;
            }
        }
    }

    // cursorLine must be set, as MoveCursorToLineAt leaves it. The index restarts at 0 in each
    // section.
    void TextManager::MoveCursorInLine(std::int32_t x)
    {
        const TextManagerRect lineRect = GetLineRect(this->cursorLine);
        auto* first = this->cursorLine->sections.root;
        auto* last = this->cursorLine->sections.last;
        // Only a point strictly inside the line is searched; the edges and a miss are settled
        // below.
        if (first != nullptr && x > lineRect.left && x < lineRect.right)
        {
            this->cursorX = lineRect.left;
            for (auto* item = first; item != nullptr; item = item->next)
            {
                this->cursorIndex = 0;
                TextManagerGlyphWalk walk(item->value);
                while (walk.Next())
                {
                    const std::int32_t end = Positions::Add(this->cursorX, walk.step);
                    if (x < end && x >= this->cursorX)
                    {
                        // The nearer boundary: from the glyph's middle on, after it.
                        if (x >= Positions::Add(this->cursorX, walk.step / 2))
                        {
                            // Example: a glyph starting at 40 with step 10: x 44 stays before it
                            // at 40, and x 45 goes after it to 50.
                            ++this->cursorIndex;
                            this->cursorX = end;
                        }
                        this->cursorSection = item->value;
                        return;
                    }
                    ++this->cursorIndex;
                    this->cursorX = end;
                }
            }
            // Kerning wider than the advance can leave the point between spans.
        }

        // A point at or left of the line start goes before the first character. Any other point,
        // including one the search missed, goes after the last character of the last section.
        if (first == nullptr)
        {
            this->cursorX = lineRect.left;
            this->cursorIndex = 0;
            this->cursorSection = nullptr;
        }
        else if (x <= lineRect.left)
        {
            this->cursorX = lineRect.left;
            this->cursorIndex = 0;
            this->cursorSection = first->value;
        }
        else
        {
            // The index counts the characters of the cursor's own section only.
            this->cursorX = lineRect.right;
            this->cursorIndex = GetCharacterCount(last->value);
            this->cursorSection = last->value;
        }
    }
}
