#include "models/import/ImportHelper.h"

#include "configuration/ExecutableFolder.h"
#include "models/import/ImportProtocol.h"
#include "models/import/RunningBackstop.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace BraxEngine
{
    namespace
    {
        const char helperName[] = "BraxModelImport";

        struct Helper
        {
            pid_t process = -1;
            // Signals go through it, never through the process id, which
            // names another process once someone (an application's SIGCHLD
            // handler) has reaped the helper. -1 where the system has none.
            int handle = -1;
            int socket = -1;
            // A fork of the engine (a test's child) inherits the socket but
            // must not talk over its parent's connection.
            pid_t owner = -1;
        };

        Helper helper;
        std::recursive_mutex ending;
        std::string program;
        std::uint64_t wallClockOverride = 0;

        using Clock = std::chrono::steady_clock;

        // The C library's own wrappers lack C linkage in this version's header.
        int OpenProcessHandle(pid_t process)
        {
            return static_cast<int>(syscall(SYS_pidfd_open, process, 0));
        }

        int SendSignal(int handle, int signal)
        {
            return static_cast<int>(syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0));
        }

        void CloseIfOpen(int& descriptor)
        {
            if (descriptor >= 0)
                close(descriptor);
            descriptor = -1;
        }

        // Whether the helper has ended within the time (-1: as long as it
        // takes); reaps it when it has. A helper that someone else reaped has
        // ended too.
        bool HelperEnded(int waitMilliseconds)
        {
            if (helper.process <= 0)
                return true;
            if (helper.handle >= 0)
            {
                pollfd ended = {helper.handle, POLLIN, 0};
                int ready;
                do
                    ready = poll(&ended, 1, waitMilliseconds);
                while (ready < 0 && errno == EINTR);
                if (ready == 0)
                    return false;
                siginfo_t information;
                while (waitid(P_PIDFD, static_cast<id_t>(helper.handle), &information, WEXITED) < 0 && errno == EINTR)
                {
                }
                return true;
            }
            if (waitMilliseconds < 0)
            {
                while (waitpid(helper.process, nullptr, 0) < 0 && errno == EINTR)
                {
                }
                return true;
            }
            const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMilliseconds);
            for (;;)
            {
                const pid_t reaped = waitpid(helper.process, nullptr, WNOHANG);
                if (reaped != 0 && !(reaped < 0 && errno == EINTR))
                    return true;
                if (Clock::now() >= deadline)
                    return false;
                usleep(10000);
            }
        }

        // Kills the helper alone: its worker asked for a parent-death SIGKILL.
        // Without a handle, only a child not yet reaped, which no other
        // process can be, is signalled.
        void KillHelper()
        {
            if (helper.handle >= 0)
                SendSignal(helper.handle, SIGKILL);
            else if (waitpid(helper.process, nullptr, WNOHANG) == 0)
                kill(helper.process, SIGKILL);
            HelperEnded(-1);
        }

        // Ends the conversation and the helper. A gentle end closes the socket
        // and lets the helper end its worker and exit within a second.
        void EndHelper(bool gently)
        {
            // The process's exit (std::exit on another thread) may end the
            // helper while the loading thread ends it too, for the socket
            // closed under it: one of them does, the other finds it ended.
            std::lock_guard<std::recursive_mutex> guard(ending);
            const bool own = helper.owner == getpid() && helper.process > 0;
            CloseIfOpen(helper.socket);
            if (own && !(gently && HelperEnded(1000)))
                KillHelper();
            CloseIfOpen(helper.handle);
            helper = Helper();
        }

        void EndHelperAtExit() { EndHelper(true); }

        // A descriptor of the engine's that sits at the helper's socket
        // number would be copied in the helper in place of the socket; the
        // helper's end is moved above it, so that the copy is a real one,
        // which drops close-on-exec in the helper alone.
        int HelperEndAboveSocketNumber(int end)
        {
            const int moved = fcntl(end, F_DUPFD_CLOEXEC, ImportProtocol::socketDescriptor + 1);
            const int error = errno;
            close(end);
            errno = error;
            return moved;
        }

        // A program that started with a standard stream closed would have the
        // engine's descriptors take its numbers: what it prints, or reads,
        // would then be the helper's conversation. -1 when it cannot move.
        int AboveStandardStreams(int descriptor)
        {
            if (descriptor < 0 || descriptor > STDERR_FILENO)
                return descriptor;
            const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            const int error = errno;
            close(descriptor);
            errno = error;
            return moved;
        }

        // Zero, or the errno of what failed.
        int StartHelper()
        {
            int ends[2];
            if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
                return errno;
            const int helperEnd = HelperEndAboveSocketNumber(ends[1]);
            if (helperEnd < 0)
            {
                const int error = errno;
                close(ends[0]);
                return error;
            }
            const int engineEnd = AboveStandardStreams(ends[0]);
            if (engineEnd < 0)
            {
                const int error = errno;
                close(helperEnd);
                return error;
            }

            posix_spawn_file_actions_t actions;
            posix_spawnattr_t attributes;
            posix_spawn_file_actions_init(&actions);
            posix_spawnattr_init(&attributes);
            posix_spawn_file_actions_adddup2(&actions, helperEnd, ImportProtocol::socketDescriptor);
            // Nothing of the helper's or its workers' reaches the engine's
            // terminal, where a background worker's message would stop it
            // (stty tostop): the engine reports a worker by how it ended.
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            // Whatever the engine blocks or ignores, the helper starts plain.
            sigset_t none, all;
            sigemptyset(&none);
            sigfillset(&all);
            posix_spawnattr_setsigmask(&attributes, &none);
            posix_spawnattr_setsigdefault(&attributes, &all);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
            const std::string& path = ImportHelper::Program();
            std::string engineProcess = std::to_string(getpid());
            char* arguments[] = {const_cast<char*>(path.c_str()), &engineProcess[0], nullptr};
            pid_t process = -1;
            const int error = posix_spawn(&process, path.c_str(), &actions, &attributes, arguments, environ);
            posix_spawnattr_destroy(&attributes);
            posix_spawn_file_actions_destroy(&actions);
            close(helperEnd);
            if (error != 0)
            {
                close(engineEnd);
                return error;
            }
            static const bool endsAtExit = std::atexit(EndHelperAtExit) == 0;
            (void)endsAtExit;
            helper.process = process;
            // Without a handle the helper is still signalled, through its id.
            helper.handle = AboveStandardStreams(OpenProcessHandle(process));
            helper.socket = engineEnd;
            helper.owner = getpid();
            return 0;
        }

        // A helper that ended between two imports is started anew.
        bool HelperIsRunning()
        {
            std::lock_guard<std::recursive_mutex> guard(ending);
            if (helper.process <= 0 || helper.owner != getpid())
                return false;
            if (!HelperEnded(0))
                return true;
            EndHelper(false);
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

        // Reads size bytes, waiting no longer than the backstop allows. What
        // has arrived is read before the backstop is judged: an answer that
        // came while the engine was stopped is no import that took too long.
        Received Receive(void* data, std::size_t size, RunningBackstop& backstop)
        {
            char* bytes = static_cast<char*>(data);
            while (size > 0)
            {
                const std::chrono::milliseconds left = backstop.Left();
                pollfd readable = {helper.socket, POLLIN, 0};
                const int ready =
                    poll(&readable, 1, static_cast<int>(std::min(left, RunningBackstop::longestWait).count()));
                if (ready < 0 && errno != EINTR)
                    return Received::Closed;
                if (ready <= 0)
                {
                    if (left.count() == 0)
                        return Received::TimedOut;
                    continue;
                }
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

        // The conversation cannot go on: the helper is ended with it.
        void EndConversation(ImportHelper::Result& result, ImportHelper::Outcome outcome)
        {
            EndHelper(false);
            result.outcome = outcome;
            result.output.clear();
        }

        void EndConversation(ImportHelper::Result& result, Received received)
        {
            EndConversation(result, received == Received::TimedOut ? ImportHelper::Outcome::TimedOut
                                                        : ImportHelper::Outcome::Lost);
        }

        void Converse(const ImportHelper::Request& request, RunningBackstop& backstop, ImportHelper::Result& result)
        {
            for (;;)
            {
                ImportProtocol::FrameHeader header;
                Received received = Receive(&header, sizeof(header), backstop);
                if (received != Received::All)
                    return EndConversation(result, received);
                switch (header.kind)
                {
                case ImportProtocol::AppliedBounds:
                {
                    ImportProtocol::Bounds bounds;
                    if (header.value != sizeof(bounds) || !result.output.empty())
                        return EndConversation(result, ImportHelper::Outcome::Lost);
                    received = Receive(&bounds, sizeof(bounds), backstop);
                    if (received != Received::All)
                        return EndConversation(result, received);
                    result.processorMicroseconds = bounds.processorMicroseconds;
                    result.memoryBytes = bounds.memoryBytes;
                    break;
                }
                case ImportProtocol::Data:
                {
                    if (header.value > request.largestResult - result.output.size())
                        return EndConversation(result, ImportHelper::Outcome::TooLarge);
                    const std::size_t start = result.output.size();
                    result.output.resize(start + header.value);
                    received = Receive(result.output.data() + start, header.value, backstop);
                    if (received != Received::All)
                        return EndConversation(result, received);
                    break;
                }
                case ImportProtocol::End:
                    result.outcome = ImportHelper::Outcome::Ended;
                    result.waitStatus = static_cast<int>(header.value);
                    return;
                case ImportProtocol::NoWorker:
                    result.outcome = ImportHelper::Outcome::NoWorker;
                    result.error = static_cast<int>(header.value);
                    result.output.clear();
                    return;
                default:
                    return EndConversation(result, ImportHelper::Outcome::Lost);
                }
            }
        }

        // Ends the helper when the conversation is left before its end, as
        // by an exception: the rest of its answer would be taken for the
        // answer to the next request.
        struct ConversationGuard
        {
            bool finished = false;
            ~ConversationGuard()
            {
                if (!finished)
                    EndHelper(false);
            }
        };
    }

    ImportHelper::Result ImportHelper::Run(const Request& request)
    {
        Result result;
        result.processorMicroseconds = request.processorMicroseconds;
        result.memoryBytes = request.memoryBytes;
        result.wallClockMilliseconds = wallClockOverride > 0 ? wallClockOverride : request.wallClockMilliseconds;
        RunningBackstop backstop(result.wallClockMilliseconds);
        // A helper that went away since the last import is started again,
        // and so is one whose request could not be sent.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (!HelperIsRunning())
            {
                EndHelper(false);
                const int error = StartHelper();
                if (error != 0)
                {
                    result.outcome = Outcome::NotStarted;
                    result.error = error;
                    return result;
                }
            }
            ConversationGuard guard;
            if (SendRequest(request))
            {
                Converse(request, backstop, result);
                guard.finished = true;
                return result;
            }
        }
        return result;
    }

    void ImportHelper::Stop()
    {
        EndHelper(true);
    }

    const std::string& ImportHelper::Program()
    {
        if (program.empty())
            program = GetExecutableFolder() + helperName;
        return program;
    }

    void ImportHelper::SetProgram(const std::string& path)
    {
        EndHelper(true);
        program = path;
    }

    void ImportHelper::SetWallClock(std::uint64_t milliseconds)
    {
        wallClockOverride = milliseconds;
    }
}
