/*
 * Returns the folder of the running executable, with its trailing slash, read from the
 * /proc/self/exe link; returns an empty string when the link cannot be read.
 */
#include "configuration/ExecutableFolder.h"

#include <unistd.h>

#include <vector>

namespace BraxEngine
{
    std::string GetExecutableFolder()
    {
        // The link's length is unknown beforehand: grow until it fits.
        std::vector<char> path(256);
        for (;;)
        {
            ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
            if (length < 0)
                return std::string();
            // readlink adds no terminator and cuts a long link to the buffer without saying so, so
            // a length equal to the buffer may be cut short. Only a shorter length proves the link
            // was read whole.
            if (static_cast<size_t>(length) < path.size())
            {
                std::string executable(path.data(), static_cast<size_t>(length));
                size_t slash = executable.rfind('/');
                // The slash is kept, so /usr/games/brax gives /usr/games/ and a file name can be
                // appended directly.
                return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1);
            }
            path.resize(path.size() * 2);
        }
    }
}
