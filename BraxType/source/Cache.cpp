/*
 * Keeps a list of font files keyed by absolute path. The list is read from the cache file when
 * that file exists, grows as directories are scanned, and is written back when the cache is
 * destroyed. Each new file is opened with FreeType only once, to record its family and style
 * words. FindBestMatch then scores every entry against a request and fills in the request's path,
 * family and styles.
 */
#include <BraxType/Cache.h>

#include <BraxCore/FileIterator.h>
#include <BraxCore/IO.h>
#include <BraxCore/String.h>
#include <BraxCore/Strings.h>
#include <BraxType/FontInfo.h>
#include <BraxType/FreeTypeLibrary.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace BraxType
{
    Cache::Cache(const char* fileName) : absolutePath(nullptr)
    {
        this->entries.copyKeys = true;
        this->absolutePath = BraxCore::IO::GetAbsolutePath(fileName);
        // A missing or unresolvable cache file just leaves the cache empty; it is not an error.
        if (this->absolutePath == nullptr || access(this->absolutePath, F_OK) != 0)
            return;

        std::FILE* file = BraxCore::IO::Open(BraxCore::IO::OpenRead, this->absolutePath);
        if (file == nullptr)
            return;
        // The result is ignored: a damaged file still contributes the entries read before the
        // damage.
        ReadFile(file);
        std::fclose(file);
    }

    Cache::~Cache()
    {
        // Writing comes before the frees, since it needs both the path and the entries.
        WriteFile();
        std::free(this->absolutePath);
        for (std::uint32_t index = 0; index < this->entries.count; ++index)
            delete this->entries.buffer[index]->value;
        this->entries.Clear(true);
    }

    void Cache::AddEntry(CacheEntry* entry)
    {
        auto found = this->entries.Find(entry->path);
        if (found.exists)
        {
            // The stored key is kept and only the value is swapped, so the old entry can be freed
            // even though its path was the key.
            delete this->entries.buffer[found.index]->value;
            this->entries.buffer[found.index]->value = entry;
            return;
        }
        this->entries.Add(entry->path, entry);
    }

    bool Cache::LoadDirectory(const char* directory)
    {
        if (directory == nullptr)
            return false;

        BraxCore::String pattern(directory);
        pattern.Append("/.*");
        for (BraxCore::IO::FileIterator files(pattern.c_str()); files.path != nullptr; files.Next())
        {
            const char* name = files.path;
            const char* slash = BraxCore::IO::FindLastSlash(files.path);
            if (slash != nullptr)
                name = slash + 1;
            // Skipping these keeps the depth-first recursion from re-entering the same folder or
            // climbing to its parent.
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            if (files.isDirectory)
                LoadDirectory(files.path);
            else
                AddFile(files.path);
        }
        return true;
    }

    bool Cache::AddFile(const char* path)
    {
        if (path == nullptr)
            return false;

        // Comparing absolute paths means one file reached through different relative paths is
        // opened only once. Skipped, unreadable or non-font files still return true.
        char* absolute = BraxCore::IO::GetAbsolutePath(path);
        if (absolute == nullptr)
            return true;
        if (this->entries.Find(absolute).exists || !InitFreeTypeLibrary())
        {
            std::free(absolute);
            return true;
        }

        FT_Face face = nullptr;
        if (FT_New_Face(FreeTypeLibrary, absolute, 0, &face) != 0)
        {
            std::free(absolute);
            return true;
        }

        CacheEntry* entry = new CacheEntry();
        entry->path = absolute;
        entry->family = BraxCore::Strings::Create(face->family_name);
        // Flags come before the style name, and AddStyle drops repeats, so a style name of "Bold
        // Italic" adds nothing new here.
        if ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0)
            AddStyle(entry->styles, "Italic");
        if ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0)
            AddStyle(entry->styles, "Bold");
        AddStyles(entry->styles, face->style_name);
        FT_Done_Face(face);

        // An entry without a family cannot be matched by family, so it is dropped.
        if (entry->family == nullptr)
        {
            delete entry;
            return true;
        }
        AddEntry(entry);
        return true;
    }

    bool Cache::FindBestMatch(FontInfo& request) const
    {
        if (this->entries.count == 0)
            return false;

        const CacheEntry* best = nullptr;
        std::int32_t bestScore = -1;
        for (std::uint32_t index = 0; index < this->entries.count; ++index)
        {
            const CacheEntry* entry = this->entries.buffer[index]->value;
            bool sameFamily = BraxCore::Strings::EqualsIgnoreCase(request.family, -1, entry->family, -1);
            bool stylesExact = false;
            // A family match adds 150, for example Arial against Arial Italic gives 150 - 75 = 75
            // for a request with no styles.
            std::int32_t score = (sameFamily ? 150 : 0) + GetStyleScore(request.styles, entry->styles, stylesExact);
            bool exact = sameFamily && stylesExact;
            // Clamping to 0 against a starting best of -1 guarantees the first entry is taken, so
            // best is never null after the loop. A strict > keeps the earliest of equal scores.
            if (score < 0)
                score = 0;
            if (exact || score > bestScore)
            {
                best = entry;
                bestScore = score;
            }
            if (exact)
                break;
        }

        // The request borrows these texts; they stay valid only while this entry remains in the
        // cache.
        request.path = best->path;
        request.family = best->family;
        CopyStyles(request.styles, best->styles);
        return true;
    }
}
