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

    pid_t WaitFor(pid_t worker, int& status)
    {
        pid_t ended;
        do
            ended = waitpid(worker, &status, 0);
        while (ended < 0 && errno == EINTR);
        return ended;
    }

    // A worker forked ahead of its file, with the pipes that give it its
    // request and bring back its result.
    struct Worker
    {
        pid_t process = -1;
        int request = -1;
        int result = -1;
    };

    void CloseIfOpen(int& descriptor)
    {
        if (descriptor >= 0)
            close(descriptor);
        descriptor = -1;
    }

    // Zero, or the errno of what failed.
    int ForkWorker(Worker& worker)
    {
        int request[2], result[2];
        if (pipe2(request, O_CLOEXEC) != 0)
            return errno;
        if (pipe2(result, O_CLOEXEC) != 0)
        {
            const int error = errno;
            close(request[0]);
            close(request[1]);
            return error;
        }
        const pid_t process = fork();
        if (process < 0)
        {
            const int error = errno;
            for (int descriptor : {request[0], request[1], result[0], result[1]})
                close(descriptor);
            return error;
        }
        if (process == 0)
        {
            // The engine must see the helper's end of the socket close with
            // the helper, not linger in a worker.
            close(engine);
            close(request[1]);
            close(result[0]);
            RunImportWorker(request[0], result[1]);
        }
        close(request[0]);
        close(result[1]);
        worker = {process, request[1], result[0]};
        return 0;
    }

    // A worker that is not used ends when its request pipe closes.
    void EndWorker(Worker& worker)
    {
        CloseIfOpen(worker.request);
        CloseIfOpen(worker.result);
        if (worker.process > 0)
        {
            int status;
            WaitFor(worker.process, status);
        }
        worker = Worker();
    }

    // Hands the request to the waiting worker, or to a new one when that one
    // is gone. Zero, or the errno of what failed.
    int Dispatch(Worker& worker, const ImportProtocol::Request& request, const std::string& path)
    {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (worker.process < 0)
            {
                const int error = ForkWorker(worker);
                if (error != 0)
                    return error;
            }
            if (DescriptorIO::WriteAll(worker.request, &request, sizeof(request)) &&
                DescriptorIO::WriteAll(worker.request, path.data(), path.size()))
            {
                CloseIfOpen(worker.request);
                return 0;
            }
            kill(worker.process, SIGKILL);
            EndWorker(worker);
        }
        return EPIPE;
    }

    // Relays the worker's result as it comes, then its end. False when the
    // engine can no longer be told.
    bool Serve(Worker& worker, const ImportProtocol::Request& request, const std::string& path)
    {
        const int error = Dispatch(worker, request, path);
        if (error != 0)
            return SendFrame(ImportProtocol::NoWorker, static_cast<std::uint32_t>(error));

        bool engineListens = true;
        char buffer[1 << 16];
        for (;;)
        {
            const ssize_t count = read(worker.result, buffer, sizeof(buffer));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            if (!SendFrame(ImportProtocol::Data, static_cast<std::uint32_t>(count), buffer))
            {
                engineListens = false;
                kill(worker.process, SIGKILL);
                break;
            }
        }
        CloseIfOpen(worker.result);
        int status = 0;
        const pid_t ended = WaitFor(worker.process, status);
        worker = Worker();
        if (ended < 0 || !engineListens || !SendFrame(ImportProtocol::End, static_cast<std::uint32_t>(status)))
            return false;
        // The next worker warms up while the engine builds this model.
        ForkWorker(worker);
        return true;
    }
}

int main()
{
    // A closed socket or pipe is an error to return from, not a reason to
    // die in the middle of a worker's wait.
    signal(SIGPIPE, SIG_IGN);
    if (fcntl(engine, F_GETFD) < 0)
        return 2;
    PrepareImporter();
    Worker worker;
    ForkWorker(worker);
    ImportProtocol::Request request = {};
    std::string path;
    int exitCode = 0;
    while (ReadImportRequest(engine, request, path))
    {
        if (!Serve(worker, request, path))
        {
            exitCode = 1;
            break;
        }
    }
    EndWorker(worker);
    return exitCode;
}
