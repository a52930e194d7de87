// What a model file costs the import helper's worker: its processor time
// and its peak address space, the two things its bounds count, for each file
// named on the command line. Each file is imported by a worker forked as the
// helper forks it and running the helper's own code, under the file's own
// bounds times the factors given: factors of 4 show whether a file costs four
// times a bound, a time factor of 0.25 how it ends on a machine four times
// slower.
//
//   BraxModelImportCost [--time-factor F] [--memory-factor F] [--counted-at-most BYTES] file...
//
// The worker is traced only to be stopped as it exits, while its address
// space is still there to be read. Its processor time is counted from the
// moment it waits for its request, as the worker's own timer counts it.

#include "ImportWorker.h"
#include "import/ArchiveContent.h"
#include "import/DescriptorIO.h"
#include "import/ImportBounds.h"
#include "import/ImportProtocol.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BraxEngine;

namespace
{
    std::string ReadOf(pid_t process, const char* name)
    {
        std::FILE* file = std::fopen(("/proc/" + std::to_string(process) + "/" + name).c_str(), "r");
        if (file == nullptr)
            return std::string();
        char text[4096];
        const std::size_t length = std::fread(text, 1, sizeof(text), file);
        std::fclose(file);
        return std::string(text, length);
    }

    // Nanoseconds the process has run, user and system.
    std::uint64_t ProcessorNanoseconds(pid_t process)
    {
        return std::strtoull(ReadOf(process, "schedstat").c_str(), nullptr, 10);
    }

    std::uint64_t PeakAddressSpace(pid_t process)
    {
        const std::string status = ReadOf(process, "status");
        const std::size_t at = status.find("VmPeak:");
        return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + 7, nullptr, 10) << 10;
    }

    bool WaitsToRead(pid_t process, int descriptor)
    {
        long number = -1;
        unsigned long argument = 0;
        return std::sscanf(ReadOf(process, "syscall").c_str(), "%ld %lx", &number, &argument) == 2 &&
               number == SYS_read && argument == static_cast<unsigned long>(descriptor);
    }

    struct Measure
    {
        std::uint64_t processorNanoseconds = 0;
        std::uint64_t peakBytes = 0;
        std::string ending;
    };

    Measure MeasureImport(const std::string& path, const ImportProtocol::Request& asked)
    {
        Measure measure;
        int request[2], result[2];
        if (pipe2(request, O_CLOEXEC) != 0 || pipe2(result, O_CLOEXEC) != 0)
        {
            measure.ending = "no pipes";
            return measure;
        }
        const pid_t worker = fork();
        if (worker == 0)
        {
            close(request[1]);
            close(result[0]);
            RunImportWorker(request[0], result[1]);
        }
        close(request[0]);
        close(result[1]);
        if (worker < 0 || ptrace(PTRACE_SEIZE, worker, nullptr, PTRACE_O_TRACEEXIT) != 0)
        {
            measure.ending = "not traced";
            return measure;
        }
        while (!WaitsToRead(worker, request[0]))
            usleep(1000);
        const std::uint64_t ready = ProcessorNanoseconds(worker);
        DescriptorIO::WriteAll(request[1], &asked, sizeof(asked));
        DescriptorIO::WriteAll(request[1], path.data(), path.size());
        close(request[1]);

        // The result is read as it comes, so that the worker never waits on a
        // full pipe, while the worker's stops are answered; only the answer's
        // kind and a failure's text are kept.
        std::string answer;
        char buffer[1 << 16];
        bool resultOpen = true;
        int status = 0;
        for (;;)
        {
            pollfd watched = {result[0], POLLIN, 0};
            if (resultOpen && poll(&watched, 1, 10) > 0)
            {
                const ssize_t count = read(result[0], buffer, sizeof(buffer));
                if (count <= 0)
                    resultOpen = false;
                else if (answer.size() < 512)
                    answer.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(count), 512));
            }
            else if (!resultOpen)
            {
                usleep(10000);
            }
            const pid_t changed = waitpid(worker, &status, WNOHANG | __WALL);
            if (changed != worker)
                continue;
            if (!WIFSTOPPED(status))
                break;
            int passed = WSTOPSIG(status);
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
            {
                measure.processorNanoseconds = ProcessorNanoseconds(worker) - ready;
                measure.peakBytes = PeakAddressSpace(worker);
                passed = 0;
            }
            ptrace(PTRACE_CONT, worker, nullptr, passed);
        }
        for (ssize_t count; resultOpen && (count = read(result[0], buffer, sizeof(buffer))) > 0;)
        {
            if (answer.size() < 512)
                answer.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(count), 512));
        }
        close(result[0]);

        if (WIFSIGNALED(status))
            measure.ending = WTERMSIG(status) == SIGPROF ? "processor cap" : "signal " + std::to_string(WTERMSIG(status));
        else if (WEXITSTATUS(status) == ImportProtocol::OutOfMemory)
            measure.ending = "memory cap";
        else if (WEXITSTATUS(status) != 0)
            measure.ending = "exit " + std::to_string(WEXITSTATUS(status));
        else if (!answer.empty() && answer[0] == ImportProtocol::Definition)
            measure.ending = "loaded";
        else if (answer.size() > 9)
            measure.ending = "refused: " + answer.substr(9, 60);
        else
            measure.ending = "no answer";
        return measure;
    }
}

int main(int argc, char** argv)
{
    double timeFactor = 4;
    double memoryFactor = 4;
    std::uint64_t countedAtMost = ImportBounds::largestFileSize;
    int first = 1;
    for (; first + 1 < argc; first += 2)
    {
        if (std::strcmp(argv[first], "--time-factor") == 0)
            timeFactor = std::atof(argv[first + 1]);
        else if (std::strcmp(argv[first], "--memory-factor") == 0)
            memoryFactor = std::atof(argv[first + 1]);
        else if (std::strcmp(argv[first], "--counted-at-most") == 0)
            countedAtMost = std::strtoull(argv[first + 1], nullptr, 10);
        else
            break;
    }
    if (first >= argc || timeFactor <= 0 || memoryFactor <= 0)
    {
        std::fprintf(stderr, "usage: %s [--time-factor F] [--memory-factor F] [--counted-at-most BYTES] file...\n",
                     argv[0]);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    PrepareImporter();
    std::printf("%-44s %10s %10s %8s %8s %9s %9s %7s %7s  %s\n", "file", "bytes", "counted", "bound s", "bound MiB",
                "CPU s", "peak MiB", "CPU x", "mem x", "ending");
    for (int index = first; index < argc; ++index)
    {
        char* real = realpath(argv[index], nullptr);
        struct stat status;
        if (real == nullptr || stat(real, &status) != 0)
        {
            std::printf("%s: not found\n", argv[index]);
            std::free(real);
            continue;
        }
        const std::string path = real;
        std::free(real);
        const std::uint64_t size = static_cast<std::uint64_t>(status.st_size);
        const std::uint64_t counted = std::min(ArchiveContent::CountedSize(path.c_str(), size), countedAtMost);
        const std::uint64_t processorBound = ImportBounds::ProcessorMicroseconds(counted);
        const std::uint64_t memoryBound = ImportBounds::MemoryBytes(counted);
        ImportProtocol::Request request;
        request.processorMicroseconds = static_cast<std::uint64_t>(timeFactor * processorBound);
        request.memoryBytes = static_cast<std::uint64_t>(memoryFactor * memoryBound);
        request.pathLength = path.size();
        const Measure measure = MeasureImport(path, request);
        const double seconds = measure.processorNanoseconds / 1e9;
        const char* name = std::strrchr(argv[index], '/') != nullptr ? std::strrchr(argv[index], '/') + 1 : argv[index];
        std::printf("%-44.44s %10" PRIu64 " %10" PRIu64 " %8.2f %8" PRIu64 " %9.3f %9.1f %7.2f %7.2f  %s\n", name, size, counted,
                    processorBound / 1e6, memoryBound >> 20, seconds, measure.peakBytes / 1048576.0,
                    seconds * 1e6 / processorBound, static_cast<double>(measure.peakBytes) / memoryBound,
                    measure.ending.c_str());
        std::fflush(stdout);
    }
    return 0;
}
