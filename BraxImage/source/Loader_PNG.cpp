/*
 * Reads PNG files with a fresh stream and PNGReader on each call, never keeping either open. Open
 * and LoadMipmap both go through ReadHeader, which checks the signature and header and caps the
 * pixel size. Open stores the file's description, size and format in info, and HasFileChanged
 * compares the stored modification time with the file's current one. LoadMipmap takes its size and
 * format from the file at load time, not from info.
 */
#include <BraxImage/Loader_PNG.h>

#include "PNGReader.h"

#include <BraxCore/ErrorHandler.h>
#include <BraxCore/FileInfo.h>
#include <BraxCore/IO.h>

#include <cstdio>
#include <cstdlib>

namespace BraxImage
{
    namespace
    {
        // Closes the stream on every way out of a call.
        class OpenFile
        {
        public:
            explicit OpenFile(const char* path) : stream(BraxCore::IO::Open(BraxCore::IO::OpenRead, path)) {}
            ~OpenFile()
            {
                if (this->stream != nullptr)
                    std::fclose(this->stream);
            }
            OpenFile(const OpenFile&) = delete;
            OpenFile& operator=(const OpenFile&) = delete;

            std::FILE* stream;
        };
    }

    Loader_PNG::Loader_PNG(const char* fileName) : Loader(fileName), flip(false)
    {
        // Even before the first successful Open, the description reports one stored level.
        this->info.mipmapCount = 1;
    }

    bool Loader_PNG::ReadHeader(PNGReader& reader, const char* operation, size_t& dataSize)
    {
        // A file that is not a PNG file is not ours to complain about: Create reports it.
        if (!reader.ReadSignature())
            return false;
        if (!reader.ReadHeader())
        {
            BraxCore::PostError("Loader_PNG::%s() - Failed to read %s: %s.", operation, this->absolutePath,
                                reader.ErrorText());
            return false;
        }
        // Refused both when width x height x bytes per pixel overflows a size_t and when it
        // exceeds MaximumDataSize, so a header claiming a huge size never reaches malloc.
        if (!Mipmap::GetDataSize(reader.Format(), reader.Width(), reader.Height(), dataSize) ||
            dataSize > MaximumDataSize)
        {
            BraxCore::PostError("Loader_PNG::%s() - Image too large: %s is %u x %u pixels.", operation,
                                this->absolutePath, reader.Width(), reader.Height());
            return false;
        }
        return true;
    }

    bool Loader_PNG::Open()
    {
        OpenFile file(this->absolutePath);
        if (file.stream == nullptr)
            return false;
        PNGReader reader(file.stream);
        size_t dataSize = 0;
        if (!ReadHeader(reader, "Open", dataSize))
            return false;
        BraxCore::IO::FileInfo description(this->absolutePath);
        // Assigns only the FileInfo part; the image fields are set next.
        static_cast<BraxCore::IO::FileInfo&>(this->info) = description;
        this->info.format = reader.Format();
        this->info.width = reader.Width();
        this->info.height = reader.Height();
        this->info.mipmapCount = 1;
        return true;
    }

    void Loader_PNG::GetImageInfo(ImageFileInfo& target)
    {
        target = this->info;
    }

    bool Loader_PNG::LoadMipmap(uint32_t index, Mipmap& level)
    {
        // A PNG file has one level, so any other index fails without touching the level.
        if (index != 0)
            return false;
        OpenFile file(this->absolutePath);
        if (file.stream == nullptr)
            return false;
        PNGReader reader(file.stream);
        size_t dataSize = 0;
        if (!ReadHeader(reader, "LoadMipmap", dataSize))
            return false;
        // Old pixels are freed only after the header checks pass, so an unreadable file leaves the
        // level as it was.
        level.FreeData();
        level.data = static_cast<uint8_t*>(std::malloc(dataSize));
        if (level.data == nullptr)
        {
            BraxCore::PostError("Loader_PNG::LoadMipmap() - Out of memory for %s (%zu bytes).", this->absolutePath,
                                dataSize);
            return false;
        }
        if (!reader.ReadRows(level.data, this->flip))
        {
            BraxCore::PostError("Loader_PNG::LoadMipmap() - Failed to read %s: %s.", this->absolutePath,
                                reader.ErrorText());
            // Half-decoded pixels are worth nothing; the level stays without any.
            level.FreeData();
            return false;
        }
        // Format and size change only on success, so a failed read leaves the old size with no
        // pixels.
        level.format = reader.Format();
        level.width = reader.Width();
        level.height = reader.Height();
        return true;
    }

    bool Loader_PNG::HasFileChanged()
    {
        // A file that has disappeared reads time 0, which counts as a change.
        BraxCore::IO::FileInfo description(this->absolutePath);
        return description.lastModified != this->info.lastModified;
    }

    void Loader_PNG::SetFlip(bool value)
    {
        // Takes effect on the next LoadMipmap, which passes the flag to ReadRows.
        this->flip = value;
    }
}
