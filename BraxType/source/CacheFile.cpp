#include <BraxType/Cache.h>

#include <BraxCore/ErrorHandler.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// The cache file: 32-bit little-endian integers, no padding, no NULs.
// magic, entry count, then per entry: path, reserved, family, style word
// count and the words, every text as a length followed by its bytes.

namespace BraxType
{
    namespace
    {
        bool ReadUInt32(std::FILE* file, std::uint32_t& value)
        {
            unsigned char bytes[4];
            if (std::fread(bytes, 1, 4, file) != 4)
                return false;
            value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
                | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
            return true;
        }

        // A new NUL-terminated text of a length-prefixed string; null when the
        // length is above the limit or the file ends first.
        char* ReadText(std::FILE* file, std::uint32_t maxLength)
        {
            std::uint32_t length = 0;
            if (!ReadUInt32(file, length) || length > maxLength)
                return nullptr;
            char* text = static_cast<char*>(std::malloc(length + 1));
            if (text == nullptr)
                return nullptr;
            if (std::fread(text, 1, length, file) != length)
            {
                std::free(text);
                return nullptr;
            }
            text[length] = '\0';
            return text;
        }

        // Null when the entry is cut short or holds an impossible length.
        CacheEntry* ReadEntry(std::FILE* file)
        {
            CacheEntry* entry = new CacheEntry();
            std::uint32_t reserved = 0;
            std::uint32_t wordCount = 0;
            entry->path = ReadText(file, Cache::MaxPathLength);
            bool complete = entry->path != nullptr && ReadUInt32(file, reserved);
            if (complete)
            {
                entry->reserved = static_cast<std::int32_t>(reserved);
                entry->family = ReadText(file, Cache::MaxFamilyLength);
                complete = entry->family != nullptr && ReadUInt32(file, wordCount)
                    && wordCount <= Cache::MaxStyleWords;
            }
            for (std::uint32_t index = 0; complete && index < wordCount; ++index)
            {
                char* word = ReadText(file, Cache::MaxStyleWordLength);
                complete = word != nullptr;
                AddStyle(entry->styles, word);
                std::free(word);
            }
            if (!complete)
            {
                delete entry;
                return nullptr;
            }
            return entry;
        }

        bool WriteUInt32(std::FILE* file, std::uint32_t value)
        {
            unsigned char bytes[4] = {
                static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
            return std::fwrite(bytes, 1, 4, file) == 4;
        }

        bool WriteText(std::FILE* file, const char* text, std::size_t length)
        {
            return WriteUInt32(file, static_cast<std::uint32_t>(length))
                && (length == 0 || std::fwrite(text, 1, length, file) == length);
        }

        bool WriteText(std::FILE* file, const char* text)
        {
            return WriteText(file, text, text != nullptr ? std::strlen(text) : 0);
        }

        bool WriteEntry(std::FILE* file, const CacheEntry* entry)
        {
            std::uint32_t wordCount = 0;
            for (const BraxCore::StringBuilderNode* word = entry->styles.root; word != nullptr; word = word->next)
                ++wordCount;

            bool written = WriteText(file, entry->path)
                && WriteUInt32(file, static_cast<std::uint32_t>(entry->reserved))
                && WriteText(file, entry->family)
                && WriteUInt32(file, wordCount);
            for (const BraxCore::StringBuilderNode* word = entry->styles.root; written && word != nullptr; word = word->next)
                written = WriteText(file, word->start, static_cast<std::size_t>(word->end - word->start));
            return written;
        }

        // A new file next to the path, created with the permissions a plain
        // open would give the cache; its path, and the stream in file (null
        // when none could be made, errno telling why).
        std::string OpenTemporaryBeside(const char* path, std::FILE*& file)
        {
            static std::atomic<unsigned> counter{0};
            file = nullptr;
            for (int attempt = 0; attempt < 100; ++attempt)
            {
                std::string temporaryPath = std::string(path) + "." + std::to_string(getpid()) + "."
                    + std::to_string(counter.fetch_add(1)) + ".tmp";
                int descriptor = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (descriptor < 0)
                {
                    if (errno == EEXIST)
                        continue;
                    return std::string();
                }
                file = fdopen(descriptor, "wb");
                if (file == nullptr)
                {
                    int error = errno;
                    close(descriptor);
                    std::remove(temporaryPath.c_str());
                    errno = error;
                }
                return temporaryPath;
            }
            return std::string();
        }
    }

    bool Cache::ReadFile(std::FILE* file)
    {
        if (file == nullptr)
            return false;

        std::uint32_t magic = 0;
        if (!ReadUInt32(file, magic) || magic != Magic)
        {
            BraxCore::PostError("%s", "BraxType::Cache::ReadFile() - Not a font cache file.");
            return false;
        }

        // The count is only an upper bound: entries are read until it is
        // reached or the file ends, and nothing is allocated from it.
        std::uint32_t count = 0;
        ReadUInt32(file, count);
        for (std::uint32_t index = 0; index < count; ++index)
        {
            CacheEntry* entry = ReadEntry(file);
            if (entry == nullptr)
            {
                BraxCore::PostError("BraxType::Cache::ReadFile() - Damaged font cache file: entry %u and those after it are ignored.",
                    index);
                break;
            }
            if (access(entry->path, F_OK) != 0)
                delete entry;
            else
                AddEntry(entry);
        }
        return true;
    }

    bool Cache::WriteFile()
    {
        if (this->absolutePath == nullptr || this->absolutePath[0] == '\0')
            return false;

        // Written beside the cache and renamed over it, so that another
        // process reading the cache meanwhile finds the old file or the new
        // one, never a truncated one, and a failed write keeps the old file.
        std::FILE* file = nullptr;
        std::string temporaryPath = OpenTemporaryBeside(this->absolutePath, file);
        if (file == nullptr)
        {
            // The number alone names neither the file nor the reason.
            const int error = errno;
            BraxCore::PostError("BraxType::Cache::WriteFile() - Error Opening File: %d. The font cache %s could not be "
                                "written in its folder: %s.",
                                error, this->absolutePath, std::strerror(error));
            return false;
        }

        bool written = WriteUInt32(file, Magic) && WriteUInt32(file, this->entries.count);
        for (std::uint32_t index = 0; written && index < this->entries.count; ++index)
            written = WriteEntry(file, this->entries.buffer[index]->value);
        if (std::fclose(file) != 0)
            written = false;
        if (written && std::rename(temporaryPath.c_str(), this->absolutePath) != 0)
            written = false;
        if (!written)
        {
            std::remove(temporaryPath.c_str());
            BraxCore::PostError("%s", "BraxType::Cache::WriteFile() - Error Writing File.");
        }
        return written;
    }
}
