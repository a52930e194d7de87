/*
 * Tests TextManager's text model: a list of lines, each a list of sections with a font, plus a
 * cursor line, section and index. SetText splits at newlines, drops empty lines and trims a
 * trailing CR. Every text edit notifies the event handler, and layout calls do not. The text from
 * GetText is cached until an edit, and SetDefaultFont moves only the sections that used the old
 * default font.
 */
#include <BraxType/TextManager.h>

#include "TextManagerTestFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BraxType;
using namespace TextManagerTestFonts;

namespace
{
    // Counts OnTextChanged calls and keeps the last manager passed to it, so tests can check both
    // how many notices came and from whom.
    class ChangeRecorder : public TextManagerEventHandler
    {
    public:
        int count = 0;
        TextManager* lastManager = nullptr;

        void OnTextChanged(TextManager* manager) override
        {
            ++this->count;
            this->lastManager = manager;
        }
    };
}

TEST(TextManager, StartsWithOneEmptyLineAndTheCursorAtItsEnd)
{
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    TextManager manager(font.get());
    // A new manager holds one line with one empty section in the default font, and the cursor sits
    // at index 0 of that section.
    EXPECT_EQ(std::vector<std::string>{""}, GetLineTexts(manager));
    EXPECT_EQ(manager.lines.root->value, manager.cursorLine);
    EXPECT_EQ(manager.cursorLine->sections.root->value, manager.cursorSection);
    EXPECT_EQ(font.get(), manager.cursorSection->font);
    EXPECT_EQ(0u, manager.cursorIndex);
    EXPECT_EQ(0, manager.textRect.left);
    EXPECT_EQ(0, manager.textRect.bottom);
    EXPECT_STREQ("", manager.GetText());
}

TEST(TextManager, SetTextSplitsLinesAtNewlines)
{
    struct Case { const char* text; std::vector<std::string> lines; const char* joined; };
    // Empty pieces between newlines are dropped unless nothing else remains, which leaves one
    // empty line. A null text acts like "". The string built back from the lines joins them with a
    // single "\n".
    const Case cases[] = {
        {"a\n\nb", {"a", "b"}, "a\nb"},
        {"one\r\ntwo", {"one", "two"}, "one\ntwo"},
        // Only the CR of a piece longer than one byte goes: a lone CR stays.
        {"one\r\n\r\ntwo", {"one", "\r", "two"}, "one\n\r\ntwo"},
        {"\n\nmiddle\n", {"middle"}, "middle"},
        {"a\r", {"a"}, "a"},
        {"", {""}, ""},
        {nullptr, {""}, ""},
        {"\n\n", {""}, ""},
        {"caf\xC3\xA9\nna\xC3\xAF" "ve", {"caf\xC3\xA9", "na\xC3\xAF" "ve"}, "caf\xC3\xA9\nna\xC3\xAF" "ve"},
        // Bytes that are not UTF-8 are kept, not taken for the end of the text.
        {"caf\xE9\nok", {"caf\xE9", "ok"}, "caf\xE9\nok"},
    };
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        TextManager manager(font.get());
        manager.SetText(c.text);
        EXPECT_EQ(c.lines, GetLineTexts(manager));
        EXPECT_STREQ(c.joined, manager.GetText());
        // Whatever the input, each line ends up with exactly one section, in the manager's default
        // font.
        for (auto* line = manager.lines.root; line != nullptr; line = line->next)
        {
            ASSERT_NE(nullptr, line->value->sections.root);
            EXPECT_EQ(nullptr, line->value->sections.root->next);
            EXPECT_EQ(font.get(), line->value->sections.root->value->font);
        }
    }
}

TEST(TextManager, TellsTheHandlerAfterEveryChange)
{
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    AddLetters(*font, "abc", 10);
    TextManager manager(font.get());
    ChangeRecorder recorder;
    manager.eventHandler = &recorder;

    manager.SetText("ab\nc");
    EXPECT_EQ(1, recorder.count);
    EXPECT_EQ(&manager, recorder.lastManager);

    // An empty text makes its empty line, which is a change of its own.
    manager.SetText("");
    EXPECT_EQ(3, recorder.count);
    manager.SetText(nullptr);
    // A null text is handled like "" and adds two more notices, making 5.
    EXPECT_EQ(5, recorder.count);

    manager.InsertCharacterAtCursor('a');
    manager.DeleteCharacterBeforeCursor();
    manager.InsertCharacterAtCursor('b');
    // Moving the cursor to the start of the section gives DeleteCharacterAtCursor the 'b' to
    // remove.
    manager.cursorIndex = 0;
    manager.DeleteCharacterAtCursor();
    // Each of the four edits notifies once: 5 + 4 = 9.
    EXPECT_EQ(9, recorder.count);

    // Layout changes are not text changes.
    manager.SetDefaultFont(font.get());
    manager.UpdateTextRect();
    manager.MoveCursorToPoint(5, 5);
    EXPECT_EQ(9, recorder.count);
}

TEST(TextManager, GetTextIsCachedUntilTheTextChanges)
{
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    TextManager manager(font.get());
    manager.SetText("ab\ncd");
    const char* first = manager.GetText();
    EXPECT_STREQ("ab\ncd", first);
    EXPECT_TRUE(manager.isTextCacheValid);
    // While the cache is valid, GetText returns the same pointer instead of building the text
    // again.
    EXPECT_EQ(first, manager.GetText());

    // SetText leaves the cursor at the end of the text, so 'e' lands after "cd".
    manager.InsertCharacterAtCursor('e');
    EXPECT_FALSE(manager.isTextCacheValid);
    EXPECT_STREQ("ab\ncde", manager.GetText());
}

TEST(TextManager, HasContent)
{
    struct Case { const char* text; bool hasContent; };
    const Case cases[] = {
        {"", false},
        {"x", true},
        {"\r", true},
        {"a\nb", true},
        {"\xC3\xA9", true},
        // Bytes that decode to no character, as when they are counted.
        {"\xF8x", false},
        {"\xC3", false},
    };
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextManager manager(font.get());
        manager.SetText(c.text);
        EXPECT_EQ(c.hasContent, manager.HasContent());
    }

    // Two lines count as content even when both are empty.
    TextManager manager(font.get());
    // Builds a second line by hand, appending a line and giving it an empty section, without
    // SetText.
    manager.lines.Append(new TextManagerLine());
    manager.lines.last->value->AppendSection("", -1, font.get());
    EXPECT_TRUE(manager.HasContent());
}

TEST(TextManager, SetDefaultFontMovesOnlyTheSectionsInTheOldDefault)
{
    std::unique_ptr<Font> narrow = MakeFontWithoutFace();
    std::unique_ptr<Font> wide = MakeFontWithoutFace();
    std::unique_ptr<Font> other = MakeFontWithoutFace();
    AddLetters(*narrow, "ab", 5);
    AddLetters(*wide, "ab", 20);
    AddLetters(*other, "ab", 1);

    TextManager manager(narrow.get());
    manager.SetText("ab");
    manager.lines.root->value->AppendSection("b", -1, other.get());
    // Calling GetText first makes the cache valid, so the check below shows that SetDefaultFont
    // leaves it valid.
    manager.GetText();
    ChangeRecorder recorder;
    // The recorder is attached only after setup, so its count covers SetDefaultFont alone.
    manager.eventHandler = &recorder;

    manager.SetDefaultFont(wide.get());
    EXPECT_EQ(wide.get(), manager.defaultFont);
    EXPECT_EQ(wide.get(), manager.lines.root->value->sections.root->value->font);
    EXPECT_EQ(other.get(), manager.lines.root->value->sections.last->value->font);
    // The first section becomes "ab" at 20 each and the other font's "b" adds 1: 40 + 1 = 41.
    EXPECT_EQ(41, manager.textRect.right);
    // The cursor stays after "ab" in the first section, now 40 pixels wide.
    EXPECT_EQ(40, manager.cursorX);
    EXPECT_TRUE(manager.isTextCacheValid);
    EXPECT_EQ(0, recorder.count);
}
