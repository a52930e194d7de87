#include "models/import/ImportHelper.h"

#include "models/import/ImportProtocol.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace BraxEngine
{
    namespace
    {
        struct Helper
        {
            pid_t process = -1;
            int socket = -1;
            // A fork of the engine (a test's child) inherits the socket but
            // must not talk over its parent's connection.
            pid_t owner = -1;
        };

        Helper helper;
        std::string program;

        using Clock = std::chrono::steady_clock;

        void Forget()
        {
            helper = Helper();
        }

        // The helper leads a process group of its own, which its worker
        // joins: one signal ends both.
        void KillHelper()
        {
            if (helper.owner != getpid())
            {
                if (helper.socket >= 0)
                    close(helper.socket);
                Forget();
                return;
            }
            if (helper.process > 0)
            {
                kill(-helper.process, SIGKILL);
                while (waitpid(helper.process, nullptr, 0) < 0 && errno == EINTR)
                {
                }
            }
            if (helper.socket >= 0)
                close(helper.socket);
            Forget();
        }

        // Zero, or the errno of what failed.
        int StartHelper()
        {
            int ends[2];
            if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
                return errno;
            // Moved above the descriptor it becomes, so that the copy is a
            // real one, which drops close-on-exec in the helper alone.
            const int helperEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, ImportProtocol::socketDescriptor + 1);
            const int duplicateError = errno;
            close(ends[1]);
            if (helperEnd < 0)
            {
                close(ends[0]);
                return duplicateError;
            }

            posix_spawn_file_actions_t actions;
            posix_spawnattr_t attributes;
            posix_spawn_file_actions_init(&actions);
            posix_spawnattr_init(&attributes);
            posix_spawn_file_actions_adddup2(&actions, helperEnd, ImportProtocol::socketDescriptor);
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            // Whatever the engine blocks or ignores, the helper starts plain.
            sigset_t none, all;
            sigemptyset(&none);
            sigfillset(&all);
            posix_spawnattr_setsigmask(&attributes, &none);
            posix_spawnattr_setsigdefault(&attributes, &all);
            posix_spawnattr_setpgroup(&attributes, 0);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                      POSIX_SPAWN_SETSIGDEF);
            const std::string& path = ImportHelper::Program();
            char* arguments[] = {const_cast<char*>(path.c_str()), nullptr};
            pid_t process = -1;
            const int error = posix_spawn(&process, path.c_str(), &actions, &attributes, arguments, environ);
            posix_spawnattr_destroy(&attributes);
            posix_spawn_file_actions_destroy(&actions);
            close(helperEnd);
            if (error != 0)
            {
                close(ends[0]);
                return error;
            }
            helper.process = process;
            helper.socket = ends[0];
            helper.owner = getpid();
            return 0;
        }

        // A helper that ended between two imports is started anew.
        bool HelperIsRunning()
        {
            if (helper.process <= 0 || helper.owner != getpid())
                return false;
            if (waitpid(helper.process, nullptr, WNOHANG) == 0)
                return true;
            // Reaped: its group may be gone, so nothing is sent to it.
            close(helper.socket);
            Forget();
            return false;
        }

        bool Send(const void* data, std::size_t size)
        {
            const char* bytes = static_cast<const char*>(data);
            while (size > 0)
            {
                // A helper gone must not raise SIGPIPE in the engine.
                const ssize_t sent = send(helper.socket, bytes, size, MSG_NOSIGNAL);
                if (sent < 0 && errno == EINTR)
                    continue;
                if (sent <= 0)
                    return false;
                bytes += sent;
                size -= static_cast<std::size_t>(sent);
            }
            return true;
        }

        bool SendRequest(const ImportHelper::Request& request)
        {
            const ImportProtocol::Request header = {request.processorMicroseconds, request.memoryBytes,
                                                    request.path.size()};
            return Send(&header, sizeof(header)) && Send(request.path.data(), request.path.size());
        }

        enum class Received
        {
            All,
            Closed,
            TimedOut,
        };

        // Reads size bytes, waiting no later than the deadline.
        Received Receive(void* data, std::size_t size, Clock::time_point deadline)
        {
            char* bytes = static_cast<char*>(data);
            while (size > 0)
            {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0)
                    return Received::TimedOut;
                pollfd readable = {helper.socket, POLLIN, 0};
                const int ready = poll(&readable, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
                if (ready < 0 && errno != EINTR)
                    return Received::Closed;
                if (ready <= 0)
                    continue;
                const ssize_t count = recv(helper.socket, bytes, size, MSG_DONTWAIT);
                if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                    continue;
                if (count <= 0)
                    return Received::Closed;
                bytes += count;
                size -= static_cast<std::size_t>(count);
            }
            return Received::All;
        }

        ImportHelper::Result Stopped(ImportHelper::Outcome outcome)
        {
            KillHelper();
            ImportHelper::Result result;
            result.outcome = outcome;
            return result;
        }

        ImportHelper::Result Converse(const ImportHelper::Request& request, Clock::time_point deadline)
        {
            ImportHelper::Result result;
            for (;;)
            {
                ImportProtocol::FrameHeader header;
                Received received = Receive(&header, sizeof(header), deadline);
                if (received != Received::All)
                    return Stopped(received == Received::TimedOut ? ImportHelper::Outcome::TimedOut
                                                                  : ImportHelper::Outcome::Lost);
                switch (header.kind)
                {
                case ImportProtocol::Data:
                {
                    if (header.value > request.largestResult - result.output.size())
                        return Stopped(ImportHelper::Outcome::TooLarge);
                    const std::size_t start = result.output.size();
                    result.output.resize(start + header.value);
                    received = Receive(result.output.data() + start, header.value, deadline);
                    if (received != Received::All)
                        return Stopped(received == Received::TimedOut ? ImportHelper::Outcome::TimedOut
                                                                      : ImportHelper::Outcome::Lost);
                    break;
                }
                case ImportProtocol::End:
                    result.outcome = ImportHelper::Outcome::Ended;
                    result.waitStatus = static_cast<int>(header.value);
                    return result;
                case ImportProtocol::NoWorker:
                    result.outcome = ImportHelper::Outcome::NoWorker;
                    result.error = static_cast<int>(header.value);
                    result.output.clear();
                    return result;
                default:
                    return Stopped(ImportHelper::Outcome::Lost);
                }
            }
        }
    }

    ImportHelper::Result ImportHelper::Run(const Request& request)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(request.wallClockMilliseconds);
        // A helper that went away since the last import is started again,
        // and so is one whose request could not be sent.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (!HelperIsRunning())
            {
                KillHelper();
                const int error = StartHelper();
                if (error != 0)
                {
                    Result result;
                    result.outcome = Outcome::NotStarted;
                    result.error = error;
                    return result;
                }
            }
            if (SendRequest(request))
                return Converse(request, deadline);
            KillHelper();
        }
        return Result();
    }

    void ImportHelper::Stop()
    {
        KillHelper();
    }

    const std::string& ImportHelper::Program()
    {
        if (program.empty())
            program = BRAX_IMPORT_HELPER;
        return program;
    }

    void ImportHelper::SetProgram(const std::string& path)
    {
        KillHelper();
        program = path;
    }
}
