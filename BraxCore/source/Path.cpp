#include <BraxCore/Path.h>

#include <cstdlib>
#include <cstring>

namespace BraxCore
{
    namespace
    {
        bool IsParent(const StringBuilderNode* segment)
        {
            return segment != nullptr && segment->end - segment->start == 2 && segment->start[0] == '.' &&
                   segment->start[1] == '.';
        }

        bool IsParent(const char* start, const char* end)
        {
            return end - start == 2 && start[0] == '.' && start[1] == '.';
        }

        bool IsAsciiLetter(char character)
        {
            return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
        }

        // A drive ('C:') makes a text absolute as a leading '/' does.
        bool StartsWithDrive(const char* start, const char* end)
        {
            return end - start >= 2 && IsAsciiLetter(start[0]) && start[1] == ':';
        }

        // The next non-empty run of bytes between '/' from cursor on; false at the
        // end. A byte walk, because file names are bytes and need not be UTF-8:
        // '/' is never part of a multi-byte sequence, so valid text splits the
        // same as a code-point walk would split it.
        bool NextSegment(const char*& cursor, const char*& start, const char*& end)
        {
            if (cursor == nullptr)
                return false;
            while (*cursor == '/')
                ++cursor;
            if (*cursor == '\0')
                return false;
            start = cursor;
            while (*cursor != '\0' && *cursor != '/')
                ++cursor;
            end = cursor;
            return true;
        }

        void Split(const char* text, StringBuilder& into)
        {
            const char* start = nullptr;
            const char* end = nullptr;
            for (const char* cursor = text; NextSegment(cursor, start, end);)
                into.Append(start, static_cast<std::int32_t>(end - start));
        }

        std::int32_t CountSegments(const StringBuilder& builder)
        {
            std::int32_t count = 0;
            for (const StringBuilderNode* node = builder.root; node != nullptr; node = node->next)
                ++count;
            return count;
        }
    }

    Path::Path() : segmentCount(0), isAbsolute(false), cachedString(nullptr)
    {
    }

    Path::~Path()
    {
        std::free(this->cachedString);
    }

    void Path::Set(const char* text)
    {
        this->segments.Clear();
        this->segmentCount = 0;
        this->isAbsolute = text != nullptr && text[0] == '/';
        AppendSegments(text);
    }

    void Path::Append(const char* text)
    {
        bool leading = true;
        const char* start = nullptr;
        const char* end = nullptr;
        for (const char* cursor = text; NextSegment(cursor, start, end);)
        {
            // A ".." folds only into a real folder name: against an empty path or
            // a ".." of its own it has to stay, or the path would point elsewhere.
            if (leading && IsParent(start, end) && this->segments.last != nullptr && !IsParent(this->segments.last))
            {
                RemoveLastSegment();
                continue;
            }
            leading = false;
            this->segments.Append(start, static_cast<std::int32_t>(end - start));
            ++this->segmentCount;
        }
    }

    void Path::MakeAbsolute(const char* base)
    {
        if (base == nullptr || (base[0] != '/' && !StartsWithDrive(base, base + std::strlen(base))))
            return;
        if (this->isAbsolute ||
            (this->segments.root != nullptr && StartsWithDrive(this->segments.root->start, this->segments.root->end)))
            return;

        if (base[0] == '/')
            this->isAbsolute = true;
        StringBuilder combined;
        Split(base, combined);
        while (IsParent(this->segments.root))
        {
            this->segments.Remove(this->segments.root);
            combined.Remove(combined.last);
        }
        for (const StringBuilderNode* node = this->segments.root; node != nullptr; node = node->next)
            combined.Append(node->start, static_cast<std::int32_t>(node->end - node->start));
        this->segments.Assign(combined);
        this->segmentCount = CountSegments(this->segments);
    }

    void Path::RemoveLastSegment()
    {
        if (this->segments.last == nullptr)
            return;
        this->segments.Remove(this->segments.last);
        --this->segmentCount;
    }

    std::int32_t Path::GetStringSize() const
    {
        std::int32_t size = static_cast<std::int32_t>(this->segments.lengthInTs) + (this->isAbsolute ? 1 : 0);
        // Separators between the segments and the NUL: one byte per segment, or
        // the NUL alone when there is none.
        return size + (this->segmentCount > 0 ? this->segmentCount : 1);
    }

    void Path::ToString(char* buffer) const
    {
        char* cursor = buffer;
        if (this->isAbsolute)
            *cursor++ = '/';
        for (const StringBuilderNode* node = this->segments.root; node != nullptr; node = node->next)
        {
            if (node != this->segments.root)
                *cursor++ = '/';
            size_t length = static_cast<size_t>(node->end - node->start);
            std::memcpy(cursor, node->start, length);
            cursor += length;
        }
        *cursor = '\0';
    }

    const char* Path::c_str()
    {
        std::free(this->cachedString);
        this->cachedString = static_cast<char*>(std::malloc(static_cast<size_t>(GetStringSize())));
        if (this->cachedString != nullptr)
            ToString(this->cachedString);
        return this->cachedString;
    }

    void Path::AppendSegments(const char* text)
    {
        Split(text, this->segments);
        this->segmentCount = CountSegments(this->segments);
    }
}
