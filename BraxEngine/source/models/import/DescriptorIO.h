#pragma once

#include <cerrno>
#include <cstddef>

#include <unistd.h>

namespace BraxEngine
{
    // Whole reads and writes on a pipe or socket, which may move fewer bytes
    // than asked or be interrupted by a signal.
    namespace DescriptorIO
    {
        inline bool WriteAll(int descriptor, const void* data, std::size_t size)
        {
            const char* bytes = static_cast<const char*>(data);
            while (size > 0)
            {
                const ssize_t written = write(descriptor, bytes, size);
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    return false;
                bytes += written;
                size -= static_cast<std::size_t>(written);
            }
            return true;
        }

        // False at an error, or at the end of the stream before size bytes.
        inline bool ReadAll(int descriptor, void* data, std::size_t size)
        {
            char* bytes = static_cast<char*>(data);
            while (size > 0)
            {
                const ssize_t count = read(descriptor, bytes, size);
                if (count < 0 && errno == EINTR)
                    continue;
                if (count <= 0)
                    return false;
                bytes += count;
                size -= static_cast<std::size_t>(count);
            }
            return true;
        }
    }
}
