#include "ChildImport.h"

#include "models/FormatText.h"
#include "ArchiveContent.h"
#include "ImportBounds.h"
#include "ImportHelper.h"
#include "ImportProtocol.h"
#include "WorkerResult.h"

#include <cerrno>
#include <algorithm>
#include <cinttypes>
#include <cstring>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BraxEngine
{
    namespace
    {
        // The helper runs in a folder of its own choosing, and the engine may
        // change its own: the path goes as the engine means it now.
        std::string AbsolutePath(const char* fileName)
        {
            if (fileName[0] == '/')
                return fileName;
            std::string folder(256, '\0');
            while (getcwd(&folder[0], folder.size()) == nullptr)
            {
                if (errno != ERANGE)
                    return fileName;
                folder.resize(folder.size() * 2);
            }
            folder.resize(std::strlen(folder.c_str()));
            return folder + "/" + fileName;
        }

        // A file that cannot be looked at is left to the importer, whose
        // error names it.
        std::uint64_t FileSize(const char* fileName)
        {
            struct stat status;
            return stat(fileName, &status) == 0 && status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
        }

        std::string Megabytes(std::uint64_t bytes)
        {
            return FormatText("%" PRIu64 " MB", bytes >> 20);
        }

        std::uint64_t pretendedPhysicalMemory = 0;

        std::uint64_t PhysicalMemory()
        {
            if (pretendedPhysicalMemory != 0)
                return pretendedPhysicalMemory;
            const long pages = sysconf(_SC_PHYS_PAGES);
            const long pageSize = sysconf(_SC_PAGESIZE);
            // Unknown: no ceiling below the largest size any file counts for.
            if (pages <= 0 || pageSize <= 0)
                return UINT64_MAX;
            return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
        }

        // The size the bounds count, and how it came to be.
        struct CountedSize
        {
            std::uint64_t file;
            std::uint64_t unpacked;
            std::uint64_t counted;
        };

        CountedSize CountSize(const char* fileName)
        {
            CountedSize size;
            size.file = FileSize(fileName);
            size.unpacked = ArchiveContent::CountedSize(fileName, size.file);
            size.counted = std::min(size.unpacked, ImportBounds::LargestCountedSize(PhysicalMemory()));
            return size;
        }

        // "a file of N bytes", with what an archive holds when that counted,
        // and the machine's ceiling when the file reached it.
        std::string FileOf(const CountedSize& size)
        {
            std::string text = FormatText("a file of %" PRIu64 " bytes", size.file);
            if (size.unpacked != size.file)
                text += FormatText(" (%" PRIu64 " unpacked)", size.unpacked);
            if (size.counted != size.unpacked)
                text += FormatText(" (counted as %" PRIu64 ", the most for this machine's memory)", size.counted);
            return text;
        }

        std::string SignalName(int signal)
        {
            const char* abbreviation = sigabbrev_np(signal);
            return abbreviation != nullptr ? std::string("SIG") + abbreviation : "unknown";
        }

        // Signals the import brings on itself, by a fault or by passing a
        // bound; others come from outside (the system short of memory, a
        // user), whatever the file.
        bool RaisedByTheImport(int signal)
        {
            switch (signal)
            {
            case SIGSEGV:
            case SIGBUS:
            case SIGFPE:
            case SIGILL:
            case SIGABRT:
            case SIGTRAP:
            case SIGSYS:
            case SIGPROF:
            case SIGXCPU:
            case SIGXFSZ:
                return true;
            default:
                return false;
            }
        }

        // Errors of starting a process that come of the system's state at the
        // moment, not of the program started.
        bool PassingFailure(int error)
        {
            return error == EMFILE || error == ENFILE || error == EAGAIN || error == ENOMEM;
        }

        void ReasonOfEnd(int status, const std::string& file, const ImportHelper::Request& request,
                         ChildImport::Failure& failure)
        {
            if (WIFSIGNALED(status))
            {
                const int signal = WTERMSIG(status);
                failure.ofTheFile = RaisedByTheImport(signal);
                if (signal == SIGPROF)
                    failure.reason = FormatText("The import passed its bound of %.2f s of processor time for %s.",
                                            static_cast<double>(request.processorMicroseconds) / 1e6, file.c_str());
                else
                    failure.reason = FormatText("The import process was ended by signal %d (%s).", signal,
                                            SignalName(signal).c_str());
                return;
            }
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            switch (code)
            {
            case ImportProtocol::OutOfMemory:
                failure.ofTheFile = true;
                failure.reason = FormatText("The import passed its bound of %s of memory for %s.",
                                        Megabytes(request.memoryBytes).c_str(), file.c_str());
                return;
            case ImportProtocol::LimitsNotSet:
                failure.reason = "The import process could not set its bounds.";
                return;
            case ImportProtocol::ResultNotWritten:
                failure.reason = "The import process could not write its result.";
                return;
            default:
                failure.reason = FormatText("The import process ended with code %d.", code);
                return;
            }
        }
    }

    void ChildImport::SetPhysicalMemory(std::uint64_t bytes)
    {
        pretendedPhysicalMemory = bytes;
    }

    bool ChildImport::Import(const char* fileName, DefinitionFormat::Answer& answer, Failure& failure)
    {
        failure = Failure();
        const CountedSize size = CountSize(fileName);
        ImportHelper::Request request;
        request.path = AbsolutePath(fileName);
        request.processorMicroseconds = ImportBounds::ProcessorMicroseconds(size.counted);
        request.memoryBytes = ImportBounds::MemoryBytes(size.counted);
        request.wallClockMilliseconds = ImportBounds::WallClockMilliseconds(size.counted);
        // The answer is no larger than what the worker could hold.
        request.largestResult = request.memoryBytes;
        if (request.path.size() > ImportProtocol::longestPath)
        {
            failure.reason = "The path is too long.";
            return false;
        }

        const ImportHelper::Result result = ImportHelper::Run(request);
        const std::string file = FileOf(size);
        switch (result.outcome)
        {
        case ImportHelper::Outcome::Ended:
        {
            if (WIFEXITED(result.waitStatus) && WEXITSTATUS(result.waitStatus) == 0)
                return WorkerResult::Read(result.output, answer, failure);
            // Named as the worker really ran: the hard limits it inherited
            // may have lowered them.
            ImportHelper::Request applied = request;
            applied.processorMicroseconds = result.processorMicroseconds;
            applied.memoryBytes = result.memoryBytes;
            ReasonOfEnd(result.waitStatus, file, applied, failure);
            // A bound lowered by the machine's limits says nothing of the file.
            if (applied.processorMicroseconds != request.processorMicroseconds ||
                applied.memoryBytes != request.memoryBytes)
                failure.ofTheFile = false;
            return false;
        }
        case ImportHelper::Outcome::NotStarted:
        {
            // The system short of descriptors, processes or memory for now:
            // this load fails for that, and the next one tries again.
            if (PassingFailure(result.error))
            {
                failure.reason = FormatText("The import helper %s could not be started: %s. Models load again once the system allows it.",
                                        ImportHelper::Program().c_str(), std::strerror(result.error));
                return false;
            }
            // A helper that is not there, or cannot run, stays so: told once,
            // not once for each of the game's hundreds of model requests. An
            // empty reason is reported by no one.
            static std::string reportedProgram;
            if (ImportHelper::Program() == reportedProgram)
                return false;
            reportedProgram = ImportHelper::Program();
            failure.noModelCanLoad = true;
            failure.reason = FormatText("The import helper %s could not be started: %s. No model can be loaded.",
                                    ImportHelper::Program().c_str(), std::strerror(result.error));
            return false;
        }
        case ImportHelper::Outcome::NoWorker:
            failure.reason = FormatText("The import helper could not start a process for the file: %s.",
                                    std::strerror(result.error));
            return false;
        case ImportHelper::Outcome::TimedOut:
            failure.reason = FormatText("The import took more than %" PRIu64 " s of wall-clock time for %s and was stopped.",
                                    result.wallClockMilliseconds / 1000, file.c_str());
            return false;
        case ImportHelper::Outcome::TooLarge:
            failure.ofTheFile = true;
            failure.reason = FormatText("The import's result grew past its bound of %s for %s and was stopped.",
                                    Megabytes(request.largestResult).c_str(), file.c_str());
            return false;
        case ImportHelper::Outcome::Lost:
            break;
        }
        failure.reason = "The import helper stopped unexpectedly.";
        return false;
    }
}
