#include "ArchiveContent.h"

#include <algorithm>

#include <minizip/unzip.h>

namespace BraxEngine
{
    std::uint64_t ArchiveContent::CountedSize(const char* fileName, std::uint64_t fileSize)
    {
        unzFile archive = unzOpen64(fileName);
        if (archive == nullptr)
            return fileSize;
        const std::uint64_t largest = fileSize * largestRatio;
        std::uint64_t unpacked = 0;
        for (int status = unzGoToFirstFile(archive); status == UNZ_OK && unpacked < largest;
             status = unzGoToNextFile(archive))
        {
            unz_file_info64 entry;
            if (unzGetCurrentFileInfo64(archive, &entry, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
                break;
            unpacked += std::min<std::uint64_t>(entry.uncompressed_size, largest - unpacked);
        }
        unzClose(archive);
        return std::max(fileSize, unpacked);
    }
}
