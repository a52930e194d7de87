/*
 * Tests single-character edits made through TextManager. InsertCharacterAtCursor,
 * DeleteCharacterBeforeCursor and DeleteCharacterAtCursor change only the text of the cursor's
 * section, move cursorIndex and cursorX, refresh textRect and call OnTextChanged once for each
 * actual change. PlaceCursor sets the cursor fields directly and then calls UpdateCursorPosition
 * so cursorX is derived, as the owner would. Indices count characters, so multi-byte text is
 * edited one whole character at a time.
 */
#include <BraxType/TextManager.h>

#include "TextManagerTestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace BraxType;
using namespace TextManagerTestFonts;

namespace
{
    // Counts OnTextChanged calls; edits that change nothing are expected to leave it at 0.
    class ChangeCounter : public TextManagerEventHandler
    {
    public:
        int count = 0;
        void OnTextChanged(TextManager*) override { ++this->count; }
    };

    enum class Edit { Insert, Backspace, Delete };

    // The line must exist; the cursor takes the line's first section.
    void PlaceCursor(TextManager& manager, int line, std::uint32_t index)
    {
        auto* item = manager.lines.root;
        for (int skipped = 0; skipped < line; ++skipped)
            item = item->next;
        manager.cursorLine = item->value;
        manager.cursorSection = item->value->sections.root->value;
        manager.cursorIndex = index;
        manager.UpdateCursorPosition();
    }

    // The character is ignored for both deletions.
    void Apply(TextManager& manager, Edit edit, std::uint32_t character)
    {
        switch (edit)
        {
            case Edit::Insert: manager.InsertCharacterAtCursor(character); break;
            case Edit::Backspace: manager.DeleteCharacterBeforeCursor(); break;
            case Edit::Delete: manager.DeleteCharacterAtCursor(); break;
        }
    }
}

TEST(TextManagerEditing, EditsStayInsideTheCursorsLine)
{
    struct Case
    {
        const char* name;
        int line;
        std::uint32_t index;
        Edit edit;
        std::uint32_t character;
        std::vector<std::string> lines;
        std::uint32_t indexAfter;
        std::int32_t cursorXAfter;
        bool told;
    };
    // Every letter advances 10, so cursorXAfter is 10 times the index, clamped to the line's end:
    // index 5 on 'ab' gives 20. Insert keeps only the low byte, so 0x141 becomes 0x41, 'A'. 0x100
    // becomes 0, so the text stays as it was and the handler is not told.
    const Case cases[] = {
        {"insert at the end of the last line", 1, 2, Edit::Insert, 'x', {"ab", "cdx"}, 3, 30, true},
        {"insert at the end of the first line", 0, 2, Edit::Insert, 'x', {"abx", "cd"}, 3, 30, true},
        {"insert at the start", 0, 0, Edit::Insert, 'x', {"xab", "cd"}, 1, 10, true},
        {"insert takes the low byte", 1, 2, Edit::Insert, 0x141, {"ab", "cdA"}, 3, 30, true},
        {"a low byte of 0 would cut the text: nothing is inserted", 0, 1, Edit::Insert, 0x100, {"ab", "cd"}, 1, 10, false},
        {"a newline is an ordinary byte", 0, 1, Edit::Insert, '\n', {"a\nb", "cd"}, 2, 20, true},
        {"backspace at a line start joins nothing", 1, 0, Edit::Backspace, 0, {"ab", "cd"}, 0, 0, false},
        {"backspace at a line end", 0, 2, Edit::Backspace, 0, {"a", "cd"}, 1, 10, true},
        {"backspace inside", 1, 1, Edit::Backspace, 0, {"ab", "d"}, 0, 0, true},
        {"delete at a line end joins nothing", 0, 2, Edit::Delete, 0, {"ab", "cd"}, 2, 20, false},
        {"delete at a line start", 1, 0, Edit::Delete, 0, {"ab", "d"}, 0, 0, true},
        // The owner sets the index for the arrow keys and may overshoot.
        {"backspace past the end", 0, 5, Edit::Backspace, 0, {"ab", "cd"}, 5, 20, false},
        {"delete past the end", 0, 5, Edit::Delete, 0, {"ab", "cd"}, 5, 20, false},
        {"insert past the end appends", 0, 5, Edit::Insert, 'x', {"abx", "cd"}, 3, 30, true},
    };
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    // The newline gets a glyph too, so an inserted newline takes room like any letter.
    AddLetters(*font, "abcdxA\n", 10);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh manager for each case; the shared font outlives them all.
        TextManager manager(font.get());
        manager.SetText("ab\ncd");
        ChangeCounter counter;
        manager.eventHandler = &counter;
        // The handler is attached after SetText so that only the edit is counted.
        PlaceCursor(manager, c.line, c.index);
        TextManagerLineSection* section = manager.cursorSection;

        Apply(manager, c.edit, c.character);
        EXPECT_EQ(c.lines, GetLineTexts(manager));
        // An edit never moves the cursor into another section.
        EXPECT_EQ(section, manager.cursorSection);
        EXPECT_EQ(c.indexAfter, manager.cursorIndex);
        EXPECT_EQ(c.cursorXAfter, manager.cursorX);
        EXPECT_EQ(c.told ? 1 : 0, counter.count);
        // The text rectangle follows every edit.
        std::int32_t widest = 0;
        for (auto* line = manager.lines.root; line != nullptr; line = line->next)
            widest = std::max(widest, line->value->GetWidth());
        EXPECT_EQ(widest, manager.textRect.right - manager.textRect.left);
    }
}

TEST(TextManagerEditing, WithoutACursorSection)
{
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    AddLetters(*font, "abcdx", 10);
    TextManager manager(font.get());
    manager.SetText("ab\ncd");
    ChangeCounter counter;
    manager.eventHandler = &counter;

    // With no section, both deletions have nothing to act on and report nothing.
    manager.cursorSection = nullptr;
    manager.cursorIndex = 1;
    manager.DeleteCharacterBeforeCursor();
    manager.DeleteCharacterAtCursor();
    EXPECT_EQ(0, counter.count);

    // Typing puts the cursor at the end of the text first.
    manager.InsertCharacterAtCursor('x');
    // The cursor first goes after 'cd', at index 2, and the insert moves it to 3.
    EXPECT_STREQ("ab\ncdx", manager.GetText());
    EXPECT_EQ(manager.lines.last->value->sections.root->value, manager.cursorSection);
    EXPECT_EQ(3u, manager.cursorIndex);
    EXPECT_EQ(1, counter.count);
}

TEST(TextManagerEditing, DeletesWholeCharactersOfMultiByteText)
{
    struct Case { const char* text; std::uint32_t index; Edit edit; const char* result; std::uint32_t indexAfter; };
    // Index 2 stands after the two-byte character, and backspace removes both of its bytes
    // together. The lone three-byte character leaves an empty text and index 0. The literals are
    // split so that b is not read as a hex digit of the escape.
    const Case cases[] = {
        {"a\xC3\xA9" "b", 2, Edit::Backspace, "ab", 1},
        {"a\xC3\xA9" "b", 1, Edit::Delete, "ab", 1},
        {"\xE2\x82\xAC", 1, Edit::Backspace, "", 0},
        {"a\xC3\xA9" "b", 2, Edit::Insert, "a\xC3\xA9xb", 3},
    };
    // No glyphs are added: editing needs none, and only the positions become zero.
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextManager manager(font.get());
        manager.SetText(c.text);
        PlaceCursor(manager, 0, c.index);
        Apply(manager, c.edit, 'x');
        EXPECT_STREQ(c.result, manager.GetText());
        EXPECT_EQ(c.indexAfter, manager.cursorIndex);
    }
}
