#include "configuration/StandardStreams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace BraxEngine
{
    void OpenClosedStandardStreams()
    {
        for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream)
        {
            if (fcntl(stream, F_GETFD) >= 0 || errno != EBADF)
                continue;
            // The lowest free number is this one, as those below are open.
            const int opened = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != stream)
                close(opened);
        }
    }
}
