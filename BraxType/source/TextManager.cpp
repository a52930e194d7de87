/*
 * Holds a multi-line text as a list of lines, each a list of sections with their own font. It
 * keeps three derived states: a cached copy of the whole text, the rectangle the text takes inside
 * the owner's container, and the cursor. Changes to the text end with NotifyTextChanged, which
 * drops the cache and tells the event handler. UpdateTextRect must run before cursor positions are
 * recomputed, because they are measured from textRect and GetLineRect. Construction and SetText
 * leave at least one line.
 */
#include <BraxType/TextManager.h>

#include <BraxCore/ErrorHandler.h>
#include <BraxCore/Strings.h>

#include <cstdlib>
#include <cstring>

namespace BraxType
{
    namespace
    {
        // Sizes are unsigned like the container, so a text larger than its
        // container starts at a negative edge instead of failing.
        std::int32_t GetAlignedStart(Alignment alignment, Alignment farSide, std::uint32_t container, std::uint32_t extent)
        {
            // Right or Bottom put the extent against the far edge, Center splits the spare room,
            // and anything else starts at 0. Example: container 100 and extent 30 give 70 at the
            // far side and 35 centered; extent 130 at the far side wraps to -30.
            if (alignment == farSide)
                return static_cast<std::int32_t>(container - extent);
            if (alignment == Alignment::Center)
                return static_cast<std::int32_t>(container / 2 - extent / 2);
            return 0;
        }

        // Offsets come from the owner's styles: wrap instead of overflowing.
        std::int32_t Add(std::int32_t a, std::int32_t b)
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
        }
    }

    TextManager::TextManager(Font* defaultFont)
        : textCache(nullptr),
          isTextCacheValid(false),
          defaultFont(defaultFont),
          containerWidth(0),
          containerHeight(0),
          containerOffsetX(0),
          containerOffsetY(0),
          textRect{0, 0, 0, 0},
          horizontalAlignment(Alignment::Left),
          verticalAlignment(Alignment::Top),
          cursorX(0),
          cursorY(0),
          cursorLine(nullptr),
          cursorSection(nullptr),
          cursorIndex(0),
          eventHandler(nullptr)
    {
        AddEmptyLine();
        MoveCursorToEnd();
    }

    TextManager::~TextManager()
    {
        Clear();
    }

    // Frees the cache and every line with its sections, leaving no lines at all, and zeroes the
    // cursor and rectangle. No change is reported here; SetText follows it with lines, the
    // rectangle, the cursor and a notification.
    void TextManager::Clear()
    {
        std::free(this->textCache);
        this->textCache = nullptr;
        this->isTextCacheValid = false;
        for (auto* item = this->lines.root; item != nullptr; item = item->next)
            delete item->value;
        this->lines.Clear();
        this->textRect = TextManagerRect{0, 0, 0, 0};
        this->cursorLine = nullptr;
        this->cursorSection = nullptr;
        this->cursorIndex = 0;
    }

    void TextManager::AddEmptyLine()
    {
        TextManagerLine* line = new TextManagerLine();
        line->AppendSection(nullptr, -1, this->defaultFont);
        this->lines.Append(line);
        NotifyTextChanged();
    }

    void TextManager::NotifyTextChanged()
    {
        this->isTextCacheValid = false;
        if (this->eventHandler != nullptr)
            this->eventHandler->OnTextChanged(this);
    }

    void TextManager::SetText(const char* text)
    {
        Clear();
        // Split at the byte '\n' rather than by decoding, so that bytes which
        // are not valid UTF-8 stay in the text instead of ending it.
        const char* start = text;
        // A null or empty text adds no lines here. Example: "ab\r\ncd" gives the lines ab and cd.
        // A trailing '\r' is dropped only when a byte precedes it, and empty lines are not stored,
        // so "a\n\nb" gives two lines.
        while (start != nullptr && *start != '\0')
        {
            const char* end = std::strchr(start, '\n');
            if (end == nullptr)
                end = start + std::strlen(start);
            std::size_t size = static_cast<std::size_t>(end - start);
            if (size >= 2 && start[size - 1] == '\r')
                --size;
            if (size > 0)
            {
                TextManagerLine* line = new TextManagerLine();
                line->AppendSection(start, static_cast<std::int32_t>(size), this->defaultFont);
                this->lines.Append(line);
            }
            start = *end == '\n' ? end + 1 : end;
        }
        // A null, empty or all-newline text still gets one empty line.
        if (this->lines.root == nullptr)
            AddEmptyLine();
        // The rectangle is measured before MoveCursorToEnd, which reads textRect.top.
        UpdateTextRect();
        MoveCursorToEnd();
        NotifyTextChanged();
    }

    const char* TextManager::GetText()
    {
        // The cache stays valid until NotifyTextChanged. The returned buffer belongs to the
        // manager and is freed by the next rebuild or by Clear.
        if (this->isTextCacheValid)
            return this->textCache;
        std::free(this->textCache);
        this->textCache = nullptr;

        // The first pass sizes the result: every section's bytes, plus one '\n' between lines and
        // none after the last. Example: lines ab and c give 4 bytes and a 5-byte buffer holding
        // "ab\nc".
        std::size_t size = 0;
        for (auto* line = this->lines.root; line != nullptr; line = line->next)
        {
            for (auto* section = line->value->sections.root; section != nullptr; section = section->next)
                size += section->value->GetSize();
            if (line->next != nullptr)
                ++size;
        }
        char* text = static_cast<char*>(std::malloc(size + 1));
        if (text == nullptr)
        {
            // The cache stays invalid, so the next call tries again.
            BraxCore::PostError("%s", "BraxType::TextManager::GetText() - Out of memory.");
            return nullptr;
        }
        char* end = text;
        for (auto* line = this->lines.root; line != nullptr; line = line->next)
        {
            for (auto* section = line->value->sections.root; section != nullptr; section = section->next)
            {
                const std::size_t sectionSize = section->value->GetSize();
                if (sectionSize > 0)
                    std::memcpy(end, section->value->text, sectionSize);
                end += sectionSize;
            }
            if (line->next != nullptr)
                *end++ = '\n';
        }
        *end = '\0';
        this->textCache = text;
        this->isTextCacheValid = true;
        return text;
    }

    bool TextManager::HasContent() const
    {
        if (this->lines.root == nullptr)
            return false;
        // Two or more lines count as content even when all of them are empty.
        if (this->lines.root->next != nullptr)
            return true;
        for (auto* section = this->lines.root->value->sections.root; section != nullptr; section = section->next)
        {
            // One character is enough: a long text is not counted through,
            // and an empty one or one starting with a single-byte character
            // needs no decoding.
            const char* text = section->value->text;
            if (text == nullptr || text[0] == '\0')
                continue;
            std::int32_t remaining = -1;
            // A first byte below 0xC0 is a single-byte character or a continuation byte and counts
            // directly. A lead byte is decoded, and only a decoded 0 means there is no character.
            if (static_cast<unsigned char>(text[0]) < 0xC0 || BraxCore::Strings::NextChar(text, remaining) != 0)
                return true;
        }
        return false;
    }

    void TextManager::SetDefaultFont(Font* font)
    {
        // Sections that used the old default font follow the new one, and sections given another
        // font keep it. Widths and heights change with the font, so the rectangle and cursor are
        // recomputed. The text itself is unchanged, so no change is reported.
        for (auto* line = this->lines.root; line != nullptr; line = line->next)
        {
            for (auto* section = line->value->sections.root; section != nullptr; section = section->next)
            {
                if (section->value->font == this->defaultFont)
                    section->value->font = font;
            }
        }
        this->defaultFont = font;
        UpdateTextRect();
        UpdateCursorPosition();
    }

    void TextManager::UpdateTextRect()
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        for (auto* line = this->lines.root; line != nullptr; line = line->next)
        {
            const std::uint32_t lineWidth = static_cast<std::uint32_t>(line->value->GetWidth());
            if (lineWidth > width)
                width = lineWidth;
            height += static_cast<std::uint32_t>(line->value->GetHeight());
        }

        // A container of size 0 means "as large as the text": no alignment.
        std::int32_t left = this->containerWidth == 0 ? 0
            : GetAlignedStart(this->horizontalAlignment, Alignment::Right, this->containerWidth, width);
        std::int32_t top = this->containerHeight == 0 ? 0
            : GetAlignedStart(this->verticalAlignment, Alignment::Bottom, this->containerHeight, height);
        left = Add(left, this->containerOffsetX);
        top = Add(top, this->containerOffsetY);
        this->textRect = TextManagerRect{left, Add(left, static_cast<std::int32_t>(width)), top, Add(top, static_cast<std::int32_t>(height))};
    }

    // Each line is aligned on its own by its own width, so in a Center container lines of
    // different widths get different lefts. Its top aligns the line alone in the container. The
    // cursor and quad code take only its left, its right and its height, bottom − top, and stack
    // lines from textRect.top themselves.
    TextManagerRect TextManager::GetLineRect(const TextManagerLine* line) const
    {
        const std::int32_t width = line->GetWidth();
        const std::int32_t height = line->GetHeight();
        const std::int32_t left = Add(GetAlignedStart(this->horizontalAlignment, Alignment::Right, this->containerWidth,
            static_cast<std::uint32_t>(width)), this->containerOffsetX);
        const std::int32_t top = Add(GetAlignedStart(this->verticalAlignment, Alignment::Bottom, this->containerHeight,
            static_cast<std::uint32_t>(height)), this->containerOffsetY);
        return TextManagerRect{left, Add(left, width), top, Add(top, height)};
    }
}
