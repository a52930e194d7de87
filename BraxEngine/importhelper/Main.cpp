// The engine's model import helper. The engine starts it once and asks it for
// one file at a time over the socket on descriptor 3. Each file is imported
// in a fork of this process, bounded by the processor time and memory the
// engine allows it, so that a crash or a runaway import ends that fork only.
// Forking is safe here, and not in the engine, because this program never
// starts a thread.

#include "ImportWorker.h"
#include "import/DescriptorIO.h"
#include "import/ImportProtocol.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BraxEngine;

namespace
{
    const int engine = ImportProtocol::socketDescriptor;

    bool SendFrame(ImportProtocol::FrameKind kind, std::uint32_t value, const void* data = nullptr)
    {
        const ImportProtocol::FrameHeader header = {kind, value};
        return DescriptorIO::WriteAll(engine, &header, sizeof(header)) &&
               (data == nullptr || DescriptorIO::WriteAll(engine, data, value));
    }

    // False when the engine has closed its end, or asks for nothing sensible.
    bool ReadRequest(ImportProtocol::Request& request, std::string& path)
    {
        if (!DescriptorIO::ReadAll(engine, &request, sizeof(request)) || request.pathLength == 0 ||
            request.pathLength > ImportProtocol::longestPath)
            return false;
        path.resize(request.pathLength);
        return DescriptorIO::ReadAll(engine, &path[0], path.size()) && path.find('\0') == std::string::npos;
    }

    pid_t WaitFor(pid_t worker, int& status)
    {
        pid_t ended;
        do
            ended = waitpid(worker, &status, 0);
        while (ended < 0 && errno == EINTR);
        return ended;
    }

    // Relays the worker's result as it comes, then its end. False when the
    // engine can no longer be told.
    bool Serve(const ImportProtocol::Request& request, const std::string& path)
    {
        int result[2];
        if (pipe2(result, O_CLOEXEC) != 0)
            return SendFrame(ImportProtocol::NoWorker, static_cast<std::uint32_t>(errno));
        const pid_t worker = fork();
        if (worker < 0)
        {
            const int error = errno;
            close(result[0]);
            close(result[1]);
            return SendFrame(ImportProtocol::NoWorker, static_cast<std::uint32_t>(error));
        }
        if (worker == 0)
        {
            // The engine must see the helper's end of the socket close with
            // the helper, not linger in a worker.
            close(engine);
            close(result[0]);
            RunImportWorker(request, path, result[1]);
        }
        close(result[1]);

        bool engineListens = true;
        char buffer[1 << 16];
        for (;;)
        {
            const ssize_t count = read(result[0], buffer, sizeof(buffer));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            if (!SendFrame(ImportProtocol::Data, static_cast<std::uint32_t>(count), buffer))
            {
                engineListens = false;
                kill(worker, SIGKILL);
                break;
            }
        }
        close(result[0]);
        int status = 0;
        if (WaitFor(worker, status) < 0)
            return false;
        return engineListens && SendFrame(ImportProtocol::End, static_cast<std::uint32_t>(status));
    }
}

int main()
{
    // A closed socket is an error to return from, not a reason to die
    // in the middle of a worker's wait.
    signal(SIGPIPE, SIG_IGN);
    if (fcntl(engine, F_GETFD) < 0)
        return 2;
    WarmUpImporter();
    ImportProtocol::Request request = {};
    std::string path;
    while (ReadRequest(request, path))
    {
        if (!Serve(request, path))
            return 1;
    }
    return 0;
}
