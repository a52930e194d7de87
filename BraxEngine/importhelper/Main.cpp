// The engine's model import helper. The engine starts it once, with its own
// process id as the one argument, and asks it for one file at a time over the
// socket on descriptor 3. Each file is imported, and its definition built, in
// a fork of this process, bounded by the processor time and memory the engine
// allows it, so that a crash or a runaway import ends that fork only. Forking is safe here, and not
// in the engine, because this program never starts a thread.
//
// The helper lives no longer than the engine: it ends, with its worker, when
// the socket hangs up, whatever it is doing, and when its parent is no longer
// the engine. Its standard streams are /dev/null and it holds no descriptor
// but the socket and its worker's pipes.

#include "ImportWorker.h"
#include "import/DescriptorIO.h"
#include "import/ImportProtocol.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BraxEngine;

namespace
{
    const int engine = ImportProtocol::socketDescriptor;
    pid_t engineProcess = -1;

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
        const pid_t helper = getpid();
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
            // A worker whose helper is gone has no one to report to; the
            // helper may have gone before the signal was asked for.
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != helper)
                _exit(0);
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

    // A worker that is not used ends when its request pipe closes; one that
    // is at work is killed first.
    void EndWorker(Worker& worker, bool kill = false)
    {
        if (kill && worker.process > 0)
            ::kill(worker.process, SIGKILL);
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
            EndWorker(worker, true);
        }
        return EPIPE;
    }

    // Waits until the worker has written something or ended. False when the
    // engine hung up (or spoke out of turn: it never does while it waits).
    bool WaitForWorker(int result)
    {
        pollfd watched[2] = {{result, POLLIN, 0}, {engine, POLLIN | POLLRDHUP, 0}};
        for (;;)
        {
            const int ready = poll(watched, 2, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return false;
            if (watched[1].revents != 0)
                return false;
            if (watched[0].revents != 0)
                return true;
        }
    }

    // Relays the worker's result as it comes, then its end. False when the
    // engine can no longer be told: the worker is then gone too.
    bool Serve(Worker& worker, const ImportProtocol::Request& asked, const std::string& path)
    {
        // The bounds go to the engine first, so that it names the ones the
        // worker really ran under.
        const ImportProtocol::Bounds bounds = BoundsWithinInheritedLimits(asked);
        if (!SendFrame(ImportProtocol::AppliedBounds, sizeof(bounds), &bounds))
            return false;
        ImportProtocol::Request request = asked;
        request.processorMicroseconds = bounds.processorMicroseconds;
        request.memoryBytes = bounds.memoryBytes;
        const int error = Dispatch(worker, request, path);
        if (error != 0)
            return SendFrame(ImportProtocol::NoWorker, static_cast<std::uint32_t>(error));

        char buffer[1 << 16];
        for (;;)
        {
            if (!WaitForWorker(worker.result))
            {
                EndWorker(worker, true);
                return false;
            }
            const ssize_t count = read(worker.result, buffer, sizeof(buffer));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            if (!SendFrame(ImportProtocol::Data, static_cast<std::uint32_t>(count), buffer))
            {
                EndWorker(worker, true);
                return false;
            }
        }
        CloseIfOpen(worker.result);
        int status = 0;
        const pid_t ended = WaitFor(worker.process, status);
        worker = Worker();
        if (ended < 0 || !SendFrame(ImportProtocol::End, static_cast<std::uint32_t>(status)))
            return false;
        // The next worker warms up while the engine builds this model.
        ForkWorker(worker);
        return true;
    }

    // The parent-death signal comes when the engine's thread that started
    // the helper ends, which need not be the engine's end: only a parent
    // other than the engine means the engine is gone. Its worker, which asks
    // for a parent-death SIGKILL, ends with the helper.
    void OnParentThreadEnd(int)
    {
        if (getppid() != engineProcess)
            _exit(1);
    }

    bool FollowEngine(const char* processId)
    {
        char* end = nullptr;
        const long parsed = processId != nullptr ? std::strtol(processId, &end, 10) : 0;
        // An engine that is a PID namespace's first process (a container's
        // entry point) is process 1.
        if (parsed < 1 || end == nullptr || *end != '\0')
            return false;
        engineProcess = static_cast<pid_t>(parsed);
        struct sigaction action = {};
        action.sa_handler = OnParentThreadEnd;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGUSR1, &action, nullptr) != 0 || prctl(PR_SET_PDEATHSIG, SIGUSR1) != 0)
            return false;
        // The engine may have ended before the signal was asked for.
        return getppid() == engineProcess;
    }
}

int main(int argc, char** argv)
{
    // Whatever the engine's launcher left open is none of the helper's (nor
    // its workers') business: a log, a model file, a terminal.
    close_range(engine + 1, ~0u, 0);
    if (fcntl(engine, F_GETFD) < 0 || !FollowEngine(argc == 2 ? argv[1] : nullptr))
        return 2;
    // A closed socket or pipe is an error to return from, not a reason to
    // die in the middle of a worker's wait.
    signal(SIGPIPE, SIG_IGN);
    // The helper shares the engine's terminal and process group: the engine
    // decides what a key's signal means, and the helper follows its end. A
    // stop the engine ignores must not leave the helper stopped, with the
    // engine waiting on it; its workers inherit all of this.
    for (int keySignal : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU})
        signal(keySignal, SIG_IGN);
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
