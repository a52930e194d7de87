#include "TestZip.h"

#include <minizip/zip.h>
#include <zlib.h>

bool WriteTestZip(const std::string& path, const std::vector<TestZipEntry>& entries)
{
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr)
        return false;
    bool written = true;
    for (const TestZipEntry& entry : entries)
    {
        zip_fileinfo info = {};
        const unsigned int size = static_cast<unsigned int>(entry.bytes.size());
        const int method = entry.deflated && !entry.wrongCRC ? Z_DEFLATED : 0;
        written = written && zipOpenNewFileInZip2(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                                  method, method == 0 ? 0 : Z_DEFAULT_COMPRESSION, entry.wrongCRC) == ZIP_OK;
        written = written && zipWriteInFileInZip(archive, entry.bytes.data(), size) == ZIP_OK;
        if (entry.wrongCRC)
        {
            const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()), size);
            written = written && zipCloseFileInZipRaw(archive, size, crc ^ 1) == ZIP_OK;
        }
        else
            written = written && zipCloseFileInZip(archive) == ZIP_OK;
    }
    return zipClose(archive, nullptr) == ZIP_OK && written;
}
