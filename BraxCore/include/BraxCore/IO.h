#pragma once

#include <cstdint>
#include <cstdio>

// Files and the working directory. Paths are UTF-8 texts with '/' as their
// only separator, in memory and on disk alike.

namespace BraxCore
{
    namespace IO
    {
        // Bits of the flags given to Open.
        constexpr std::uint32_t OpenText = 1;      // clear: binary mode
        constexpr std::uint32_t OpenRead = 2;
        constexpr std::uint32_t OpenWrite = 4;
        constexpr std::uint32_t OpenAppend = 8;

        // The working directory without a trailing '/' (except the root itself),
        // owned by the library. It is read once and cached until
        // SetCurrentDirectory; an unreadable one is the empty text.
        const char* GetCurrentDirectory();

        // Drops the cached working directory and changes it; false, with errno,
        // when it could not be changed (nothing is reported).
        bool SetCurrentDirectory(const char* path);

        // Replaces every '\' and '/' of the text by the character, in place.
        char* ConvertSeparators(char* text, char character);

        // The last '/' of the text, or null; '\' is not a separator.
        const char* FindLastSlash(const char* text);
        char* FindLastSlash(char* text);

        // The last '.' of the whole text (also one inside a folder name), or null.
        const char* FindExtension(const char* text);
        char* FindExtension(char* text);

        // A stream opened with the mode that the flags choose: read alone "r",
        // write "w", write and append "a", read and write "w+" (truncating),
        // read, write and append "a+", each with "b" unless OpenText is set.
        // Null for a null path, for flags with neither read nor write, and when
        // the file cannot be opened. The caller closes the stream with fclose.
        std::FILE* Open(std::uint32_t flags, const char* path);

        // Open(OpenRead, path) for a regular file alone: null for a folder, a
        // named pipe, a device or a socket, whose contents no file reader can
        // take whole. It never waits, not even for a named pipe's writer.
        std::FILE* OpenRegularFile(const char* path);

        // True when the path names something that exists and is not a regular
        // file (a folder, a named pipe, a device, a socket), found out without
        // opening it, so that a named pipe cannot make the caller wait. False
        // for a regular file and for a path that names nothing.
        bool NamesNonRegularFile(const char* path);

        // The size of an open stream; its position is kept. -1 when it cannot be measured.
        std::int64_t GetFileSize(std::FILE* stream);

        // The path made absolute against the working directory, '..' folded
        // (see BraxCore::Path), in a new malloc'd text that the caller frees.
        // Null for a null path or when memory runs out.
        char* GetAbsolutePath(const char* path);
    }
}
