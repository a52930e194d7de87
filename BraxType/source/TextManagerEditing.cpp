/*
 * Edits the text at the cursor one character at a time. Each edit works on the cursor's section
 * only and turns the character index into byte offsets with GetByteOffset. After a successful
 * change it recomputes the text rectangle, then the cursor x, then reports the change. A failed
 * edit changes no text and reports nothing.
 */
#include <BraxType/TextManager.h>

#include <BraxCore/Strings.h>

namespace BraxType
{
    namespace
    {
        std::uint32_t GetCharacterCount(const TextManagerLineSection* section)
        {
            return static_cast<std::uint32_t>(BraxCore::Strings::GetCharacterCount(section->text));
        }
    }

    void TextManager::InsertCharacterAtCursor(std::uint32_t character)
    {
        // A NUL byte would end the section's text there and lose everything after it.
        const char byte = static_cast<char>(character & 0xFF);
        if (byte == '\0')
            return;
        // Without a section the cursor first moves to the end of the text; if that finds none
        // either, nothing is inserted.
        if (this->cursorSection == nullptr)
            MoveCursorToEnd();
        if (this->cursorSection == nullptr)
            return;
        // The owner may have set the index past the end of the section.
        const std::uint32_t count = GetCharacterCount(this->cursorSection);
        if (this->cursorIndex > count)
            this->cursorIndex = count;
        const std::size_t offset = this->cursorSection->GetByteOffset(this->cursorIndex);
        if (!this->cursorSection->InsertByte(offset, byte))
            return;
        ++this->cursorIndex;
        UpdateTextRect();
        UpdateCursorPosition();
        NotifyTextChanged();
    }

    void TextManager::DeleteCharacterBeforeCursor()
    {
        // Lines are never joined: at the start of a section nothing happens.
        if (this->cursorSection == nullptr || this->cursorIndex == 0
            || this->cursorIndex > GetCharacterCount(this->cursorSection))
            return;
        // Offsets of character boundaries remove a multi-byte character whole. Example: in "aé"
        // with the index at 2, bytes 1 to 3 go and the index becomes 1.
        const std::size_t start = this->cursorSection->GetByteOffset(this->cursorIndex - 1);
        const std::size_t end = this->cursorSection->GetByteOffset(this->cursorIndex);
        if (!this->cursorSection->RemoveBytes(start, end - start))
            return;
        --this->cursorIndex;
        UpdateTextRect();
        UpdateCursorPosition();
        NotifyTextChanged();
    }

    void TextManager::DeleteCharacterAtCursor()
    {
        // The character after the cursor goes, and the index stays, now pointing at the next one.
        if (this->cursorSection == nullptr || this->cursorIndex >= GetCharacterCount(this->cursorSection))
            return;
        const std::size_t start = this->cursorSection->GetByteOffset(this->cursorIndex);
        const std::size_t end = this->cursorSection->GetByteOffset(this->cursorIndex + 1);
        if (!this->cursorSection->RemoveBytes(start, end - start))
            return;
        UpdateTextRect();
        UpdateCursorPosition();
        NotifyTextChanged();
    }
}
