#pragma once

#include <BraxCore/FileInfo.h>
#include <BraxCore/List.h>

#include <cstdint>

namespace BraxCore
{
    namespace IO
    {
        // The entries of one folder that match a regular expression, sorted by
        // name. The pattern is folder/expression: the text after the last '/'
        // must match an entry's whole name ('engine/fonts/.*\.ttf'); without a
        // '/' the folder is the working directory; an empty pattern lists it all.
        // Symbolic links to folders are left out, so a walk that recurses into
        // every entry with isDirectory set always ends.
        //
        //     for (FileIterator entry("data/.*"); entry.path != nullptr; entry.Next())
        //         use entry.path, entry.size, entry.lastModified, entry.isDirectory
        class FileIterator
        {
        public:
            explicit FileIterator(const char* pattern);
            ~FileIterator();

            FileIterator(const FileIterator&) = delete;
            FileIterator& operator=(const FileIterator&) = delete;

            // Drops the current entry; the next one becomes current, or the
            // listing ends with a null path.
            void Next();

            // The current entry, a copy of the first FileInfo of `entries`.
            // path is the folder of the pattern joined with the entry name and
            // points into that FileInfo; null when the listing is exhausted.
            const char* path;
            std::int64_t size;
            std::int64_t lastModified;
            bool isDirectory;

            List<FileInfo*>* entries;    // the remaining entries, owned by the listing
            std::int32_t referenceCount;

        private:
            void TakeFirstEntry();
        };
    }
}
