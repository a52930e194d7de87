/*
 * Lists the entries of one folder whose names match a regular expression and steps through them.
 * The constructor collects every match as a FileInfo in a list, then copies the first entry's
 * path, size, time and kind into the iterator's own fields. Next deletes that entry and copies the
 * following one. When the list is empty the fields read as a null path, zero size and time, and
 * not a folder. The path field points into the listed FileInfo, so it stays valid only until the
 * next call to Next.
 */
#include <BraxCore/FileIterator.h>

#include <BraxCore/IO.h>
#include <BraxCore/Path.h>
#include <BraxCore/Regex.h>

#include "FileSystem.h"

#include <cstdlib>

namespace BraxCore
{
    namespace IO
    {
        namespace
        {
            // A pattern such as "assets/.*png" lists the folder "assets" and keeps the names
            // matching ".*png". A pattern without a slash searches the working directory, and an
            // empty or null pattern lists everything there.
            void ListFolder(const char* pattern, List<FileInfo*>& entries)
            {
                if (pattern == nullptr || pattern[0] == '\0')
                    pattern = ".*";

                // Every segment but the last names the folder; the last is the
                // place of the regular expression.
                Path folder;
                folder.Set(pattern);
                if (folder.segmentCount == 0)
                    folder.isAbsolute = false;
                folder.RemoveLastSegment();

                const char* slash = FindLastSlash(pattern);
                // Only the text after the last '/' becomes the expression, and a failed compile
                // leaves the list empty.
                Regex expression(slash != nullptr ? slash + 1 : pattern);
                if (expression.compiled == nullptr)
                    return;

                const char* folderText = folder.c_str();
                if (folderText == nullptr)
                    return;
                Vector<char*> names(32);
                // An empty folder text stands for the working directory. If the folder cannot be
                // read, names stays empty and nothing is listed.
                FileSystem::ListEntryNames(folderText[0] != '\0' ? folderText : ".", names);

                for (std::uint32_t index = 0; index < names.count; ++index)
                {
                    const char* name = names[index];
                    if (!expression.Match(name))
                        continue;
                    // Appending the name and removing it afterwards reuses one Path to build each
                    // candidate's full path.
                    folder.Append(name);
                    const char* entryPath = folder.c_str();
                    FileSystem::Status status;
                    // Entries without a status are dropped, such as symbolic links to folders.
                    if (entryPath != nullptr && FileSystem::GetListedEntryStatus(entryPath, status))
                    {
                        FileInfo* entry = new FileInfo();
                        entry->SetPath(entryPath);
                        entry->size = status.size;
                        entry->lastModified = status.lastModified;
                        entry->isDirectory = status.isDirectory;
                        entries.Append(entry);
                    }
                    folder.RemoveLastSegment();
                }
                // The listing malloc'd every name, so each one is freed here.
                for (std::uint32_t index = 0; index < names.count; ++index)
                    std::free(names[index]);
            }
        }

        FileIterator::FileIterator(const char* pattern)
            : path(nullptr), size(0), lastModified(0), isDirectory(false), entries(new List<FileInfo*>()),
              referenceCount(1)
        {
            ListFolder(pattern, *this->entries);
            TakeFirstEntry();
        }

        FileIterator::~FileIterator()
        {
            // Only the last reference frees the listed entries and the list.
            if (--this->referenceCount > 0)
                return;
            for (ListItem<FileInfo*>* item = this->entries->root; item != nullptr; item = item->next)
                delete item->value;
            delete this->entries;
        }

        void FileIterator::Next()
        {
            // Removing the root drops the entry that the fields were copied from.
            ListItem<FileInfo*>* first = this->entries->Remove(this->entries->root);
            if (first != nullptr)
            {
                delete first->value;
                delete first;
            }
            TakeFirstEntry();
        }

        void FileIterator::TakeFirstEntry()
        {
            const FileInfo* first = this->entries->root != nullptr ? this->entries->root->value : nullptr;
            this->path = first != nullptr ? first->path : nullptr;
            this->size = first != nullptr ? first->size : 0;
            this->lastModified = first != nullptr ? first->lastModified : 0;
            this->isDirectory = first != nullptr && first->isDirectory;
        }
    }
}
