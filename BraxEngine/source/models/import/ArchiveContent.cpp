/*
 * Gives the size that import bounds count for a file. For a name ending in ".zae", the zip
 * directory is opened through minizip with read-only stdio callbacks. The entries' uncompressed
 * sizes are summed, capped at largestRatio times the file's own size. Anything that is not a
 * readable zip counts for its own size.
 */
#include "ArchiveContent.h"

#include <BraxCore/IO.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <minizip/unzip.h>

namespace BraxEngine
{
    namespace
    {
        // The length check keeps the suffix pointer inside names shorter than four characters.
        bool NamesModelArchive(const char* fileName)
        {
            const std::size_t length = std::strlen(fileName);
            return length >= 4 && strcasecmp(fileName + length - 4, ".zae") == 0;
        }

        // The archive is opened as every file the engine reads whole: a path
        // that became a named pipe since it was looked at must not make the
        // engine wait for a writer.
        voidpf OpenArchive(voidpf, const void* fileName, int mode)
        {
            // Any mode other than plain reading is refused. unzOpen then fails, and the file
            // counts for its own size.
            if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
                return nullptr;
            return BraxCore::IO::OpenRegularFile(static_cast<const char*>(fileName));
        }

        uLong ReadArchive(voidpf, voidpf stream, void* buffer, uLong size)
        {
            return static_cast<uLong>(std::fread(buffer, 1, size, static_cast<std::FILE*>(stream)));
        }

        // Writing is never done; every write reports zero bytes.
        uLong WriteArchive(voidpf, voidpf, const void*, uLong) { return 0; }

        ZPOS64_T TellArchive(voidpf, voidpf stream)
        {
            // A failing ftello's -1 becomes the all-ones position that minizip takes as an error.
            const off_t position = ftello(static_cast<std::FILE*>(stream));
            return position < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(position);
        }

        long SeekArchive(voidpf, voidpf stream, ZPOS64_T offset, int origin)
        {
            int whence = SEEK_SET;
            if (origin == ZLIB_FILEFUNC_SEEK_CUR)
                whence = SEEK_CUR;
            else if (origin == ZLIB_FILEFUNC_SEEK_END)
                whence = SEEK_END;
            // minizip expects 0 on success and -1 on failure, not the stdio return value.
            return fseeko(static_cast<std::FILE*>(stream), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
        }

        int CloseArchive(voidpf, voidpf stream) { return std::fclose(static_cast<std::FILE*>(stream)); }

        int ArchiveError(voidpf, voidpf stream) { return std::ferror(static_cast<std::FILE*>(stream)); }
    }

    std::uint64_t ArchiveContent::CountedSize(const char* fileName, std::uint64_t fileSize)
    {
        if (!NamesModelArchive(fileName))
            return fileSize;
        zlib_filefunc64_def functions = {OpenArchive, ReadArchive,  WriteArchive, TellArchive,
                                         SeekArchive, CloseArchive, ArchiveError, nullptr};
        unzFile archive = unzOpen2_64(fileName, &functions);
        if (archive == nullptr)
            return fileSize;
        // For example, a 1 MB archive counts for at most 32 MB.
        const std::uint64_t largest = fileSize * largestRatio;
        std::uint64_t unpacked = 0;
        // The walk stops at the directory's end, at an unreadable entry, or as soon as the cap is
        // reached.
        for (int status = unzGoToFirstFile(archive); status == UNZ_OK && unpacked < largest;
             status = unzGoToNextFile(archive))
        {
            unz_file_info64 entry;
            if (unzGetCurrentFileInfo64(archive, &entry, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
                break;
            // Each entry adds at most what is left below the cap, so a huge claimed size cannot
            // overflow the sum. For example, with a cap of 32 and 30 counted, an entry claiming
            // 2^63 adds only 2.
            unpacked += std::min<std::uint64_t>(entry.uncompressed_size, largest - unpacked);
        }
        unzClose(archive);
        // An archive whose entries claim less than its own bytes still counts for its own size.
        return std::max(fileSize, unpacked);
    }
}
