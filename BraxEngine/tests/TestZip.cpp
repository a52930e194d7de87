/*
 * Builds zip archives for tests with minizip: plain entries, stored or deflated; stored entries
 * whose recorded CRC does not match their bytes; and large entries of zeros. WriteTestZip opens
 * the archive and writes the entries in order. After a failure each later step is skipped, but the
 * archive is still closed. It returns true only if every step and the final close succeed.
 */
#include "TestZip.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <vector>

namespace
{
    // Deflating many megabytes takes a second or more. A block that ends in a
    // full flush refers to nothing before it, so the deflated stream of a
    // block of zeros may repeat, and one final block of the rest ends it.
    bool WriteZeros(zipFile archive, const TestZipEntry& entry)
    {
        // Blocks are 1 MiB. For example, an entry of 5 MiB plus 10 bytes writes the repeated block
        // five times, then a last block that deflates 10 zeros. For an exact multiple, the last
        // block deflates nothing and only ends the stream.
        const std::size_t block = std::size_t(1) << 20;
        const std::vector<Bytef> zeros(block, 0);
        z_stream stream = {};
        // Negative window bits give raw deflate with no zlib header or trailer, which is the form
        // of data a zip entry holds.
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        // Each buffer is deflateBound plus some spare room. Each call of the lambda cuts its
        // buffer down to the bytes actually produced.
        std::vector<Bytef> repeated(deflateBound(&stream, block) + 64), last(deflateBound(&stream, block) + 64);
        const auto deflateZeros = [&](std::size_t size, int flush, std::vector<Bytef>& out) {
            stream.next_in = const_cast<Bytef*>(zeros.data());
            stream.avail_in = static_cast<uInt>(size);
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int result = deflate(&stream, flush);
            out.resize(out.size() - stream.avail_out);
            // If the output buffer ran out before all the input was taken, avail_in is left above
            // zero and the call fails.
            return (result == Z_OK || result == Z_STREAM_END) && stream.avail_in == 0;
        };
        const bool deflated = deflateZeros(block, Z_FULL_FLUSH, repeated) && deflateZeros(entry.zeros % block, Z_FINISH, last);
        deflateEnd(&stream);
        zip_fileinfo info = {};
        // The last argument, 1, opens the entry in raw mode: minizip writes the bytes as given,
        // already deflated, and takes the size and CRC when the entry is closed.
        bool written = deflated && zipOpenNewFileInZip2(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
        // The CRC covers the uncompressed zeros, built up block by block so that it matches
        // exactly what the written blocks inflate to.
        uLong crc = crc32(0, nullptr, 0);
        for (std::size_t done = 0; written && done + block <= entry.zeros; done += block)
        {
            written = zipWriteInFileInZip(archive, repeated.data(), static_cast<unsigned int>(repeated.size())) == ZIP_OK;
            crc = crc32(crc, zeros.data(), static_cast<uInt>(block));
        }
        crc = crc32(crc, zeros.data(), static_cast<uInt>(entry.zeros % block));
        written = written && zipWriteInFileInZip(archive, last.data(), static_cast<unsigned int>(last.size())) == ZIP_OK;
        // In raw mode minizip cannot work out the uncompressed size or the CRC, so both are given
        // here.
        return written && zipCloseFileInZipRaw(archive, entry.zeros, crc) == ZIP_OK;
    }
}

bool WriteTestZip(const std::string& path, const std::vector<TestZipEntry>& entries)
{
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr)
        return false;
    bool written = true;
    for (const TestZipEntry& entry : entries)
    {
        // An entry with zeros ignores its bytes and goes through the repeated-block path.
        if (entry.zeros > 0)
        {
            written = written && WriteZeros(archive, entry);
            continue;
        }
        zip_fileinfo info = {};
        const unsigned int size = static_cast<unsigned int>(entry.bytes.size());
        // A wrong-CRC entry is always stored, whatever deflated says, so its raw bytes are its
        // plain bytes.
        const int method = entry.deflated && !entry.wrongCRC ? Z_DEFLATED : 0;
        written = written && zipOpenNewFileInZip2(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                                  method, method == 0 ? 0 : Z_DEFAULT_COMPRESSION, entry.wrongCRC) == ZIP_OK;
        written = written && zipWriteInFileInZip(archive, entry.bytes.data(), size) == ZIP_OK;
        if (entry.wrongCRC)
        {
            const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()), size);
            // XOR with 1 flips the lowest bit, so the recorded CRC differs from the true one by
            // that single bit.
            written = written && zipCloseFileInZipRaw(archive, size, crc ^ 1) == ZIP_OK;
        }
        else
            written = written && zipCloseFileInZip(archive) == ZIP_OK;
    }
    // The archive is closed even after an earlier failure, and both the close and every step
    // before it must have succeeded.
    return zipClose(archive, nullptr) == ZIP_OK && written;
}
