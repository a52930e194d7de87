/*
 * A section pairs a font with a NUL-terminated heap text that it owns and frees. Edits work on
 * byte offsets, and GetByteOffset turns a count of UTF-8 characters into such an offset, so
 * callers can edit by character.
 */
#include <BraxType/TextManagerLineSection.h>

#include <BraxCore/ErrorHandler.h>
#include <BraxCore/Strings.h>

#include <cstdlib>
#include <cstring>

namespace BraxType
{
    TextManagerLineSection::TextManagerLineSection(Font* font)
        : text(BraxCore::Strings::Create(nullptr)), font(font)
    {
    }

    TextManagerLineSection::~TextManagerLineSection()
    {
        std::free(this->text);
    }

    bool TextManagerLineSection::SetText(const char* text, std::int32_t size)
    {
        // The copy is made before the old text is freed, so on failure the section keeps its text.
        char* copy = BraxCore::Strings::Create(text, size);
        if (copy == nullptr)
        {
            BraxCore::PostError("%s", "BraxType::TextManagerLineSection::SetText() - Out of memory.");
            return false;
        }
        std::free(this->text);
        this->text = copy;
        return true;
    }

    bool TextManagerLineSection::InsertByte(std::size_t offset, char byte)
    {
        const std::size_t size = GetSize();
        if (offset > size)
            return false;
        // Room for the old bytes, the new one and the NUL. Example: "ab" with 'x' at 1 copies a,
        // writes x, then copies b and the NUL, giving "axb".
        char* edited = static_cast<char*>(std::malloc(size + 2));
        if (edited == nullptr)
        {
            BraxCore::PostError("%s", "BraxType::TextManagerLineSection::InsertByte() - Out of memory.");
            return false;
        }
        if (offset > 0)
            std::memcpy(edited, this->text, offset);
        edited[offset] = byte;
        std::memcpy(edited + offset + 1, this->text + offset, size - offset + 1);
        std::free(this->text);
        this->text = edited;
        return true;
    }

    bool TextManagerLineSection::RemoveBytes(std::size_t offset, std::size_t count)
    {
        const std::size_t size = GetSize();
        // count is compared against size - offset so that a large count cannot wrap past the
        // check. offset equal to size with count 0 removes nothing.
        if (offset > size || count > size - offset)
            return false;
        // Shrinking in place: the NUL moves down with the tail.
        std::memmove(this->text + offset, this->text + offset + count, size - offset - count + 1);
        return true;
    }

    std::size_t TextManagerLineSection::GetSize() const
    {
        return this->text != nullptr ? std::strlen(this->text) : 0;
    }

    std::size_t TextManagerLineSection::GetByteOffset(std::uint32_t characters) const
    {
        const char* cursor = this->text;
        std::int32_t remaining = -1;
        std::size_t offset = 0;
        // Example: in "aé", 1 character gives offset 1 and 2 give 3. Asking for more stops at the
        // end and returns the full size, 3.
        for (std::uint32_t passed = 0; passed < characters; ++passed)
        {
            if (BraxCore::Strings::NextChar(cursor, remaining) == 0)
                break;
            offset = static_cast<std::size_t>(cursor - this->text);
        }
        return offset;
    }
}
