// libFuzzer target of the engine's model loading: each input becomes a file
// that ModelLibrary::LoadFromFile imports through the import helper, as the
// game would. A crash or sanitizer report of the engine is a finding, and so
// is a load that outlasts the engine's wall-clock backstop or a worker that
// spent more processor time than its bound and still delivered a definition.
// The worker's memory is its own bound's business; libFuzzer's -rss_limit_mb
// guards the engine's. A load also fails when a value that is not finite
// reached the definition's vertices, weights or bones, and when the engine's
// reader refused the answer of our own helper: the helper writes nothing
// that the reader may refuse.

#include "ColladaFuzzInput.h"

#include "import/ArchiveContent.h"
#include "import/ImportBounds.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/Mesh.h>
#include <BraxEngine/VertexArray.h>

#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/ModelLibrary.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Set to say, for each input run, how it was packed and what the load
    // made of it: for reproducing a finding, not for fuzzing.
    bool verbose = false;

    // The backstop is the engine's to keep; past it by this much, it failed.
    constexpr std::uint64_t backstopSlackMilliseconds = 2000;
    // A worker's processor time, read in clock ticks, also counts its exit,
    // which unmaps whatever it grew to after its timer could last fire.
    constexpr std::uint64_t processorSlackMicroseconds = 100000;

    // The helper reaps each worker before it answers, so the processor time
    // of its reaped children, which the kernel keeps for it, grows by exactly
    // the worker's between two loads. The helper is found once among this
    // process's children and again only when it was replaced.
    class WorkerTime
    {
    public:
        // The helper's reaped children's processor time in microseconds; false
        // when no helper of this process runs.
        bool Read(pid_t& helper, std::uint64_t& microseconds)
        {
            if (this->helper > 0 && ReadOf(this->helper, microseconds))
            {
                helper = this->helper;
                return true;
            }
            this->helper = Find();
            helper = this->helper;
            return this->helper > 0 && ReadOf(this->helper, microseconds);
        }

    private:
        static bool ReadOf(pid_t process, std::uint64_t& microseconds)
        {
            char path[64];
            std::snprintf(path, sizeof(path), "/proc/%d/stat", static_cast<int>(process));
            std::FILE* file = std::fopen(path, "r");
            if (file == nullptr)
                return false;
            char text[1024];
            const std::size_t length = std::fread(text, 1, sizeof(text) - 1, file);
            std::fclose(file);
            text[length] = '\0';
            // The name may hold spaces and parentheses; the fields follow its last ')'.
            const char* open = std::strchr(text, '(');
            const char* close = std::strrchr(text, ')');
            if (open == nullptr || close == nullptr ||
                std::string(open + 1, close) != "BraxModelImport")
                return false;
            int parent = 0;
            unsigned long long reapedUser = 0, reapedSystem = 0;
            // Fields 4 (parent) and 16, 17 (reaped children's user and system time).
            if (std::sscanf(close + 2, "%*c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %llu %llu", &parent,
                            &reapedUser, &reapedSystem) != 3 ||
                parent != getpid())
                return false;
            static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
            microseconds = (reapedUser + reapedSystem) * 1000000ull / static_cast<unsigned long long>(ticksPerSecond);
            return true;
        }

        static pid_t Find()
        {
            DIR* folder = opendir("/proc");
            if (folder == nullptr)
                return -1;
            pid_t found = -1;
            while (const dirent* entry = readdir(folder))
            {
                char* end = nullptr;
                const long process = std::strtol(entry->d_name, &end, 10);
                std::uint64_t unused;
                if (*end == '\0' && process > 0 && ReadOf(static_cast<pid_t>(process), unused))
                {
                    found = static_cast<pid_t>(process);
                    break;
                }
            }
            closedir(folder);
            return found;
        }

        pid_t helper = -1;
    };

    std::uint64_t FileSize(const std::string& path)
    {
        struct stat status;
        return stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    }

    bool Finite(const float* values, std::size_t count)
    {
        for (std::size_t index = 0; index < count; ++index)
        {
            if (!std::isfinite(values[index]))
                return false;
        }
        return true;
    }

    // A value that is not finite in the definition; empty when there is none.
    std::string NotFinite(const BraxEngine::ModelDefinition& definition)
    {
        using namespace BraxEngine;
        bool finite = true;
        for (uint32_t index = 0; index < definition.vertexArrays.count; ++index)
        {
            const VertexArray* geometry = definition.vertexArrays.buffer[index];
            if (geometry->vertices != nullptr)
                finite = finite && Finite(geometry->vertices,
                                          static_cast<std::size_t>(geometry->vertexCount) * geometry->format.GetSize());
            const MeshBoneWeights* boneWeights = definition.meshBoneWeights.buffer[index];
            for (uint32_t bone = 0; boneWeights != nullptr && bone < boneWeights->count; ++bone)
            {
                const BoneWeights* weights = boneWeights->buffer[bone];
                for (uint32_t weight = 0; weight < weights->weights.count; ++weight)
                    finite = finite && std::isfinite(weights->weights.buffer[weight].weight);
            }
        }
        for (uint32_t index = 0; index < definition.bones.count; ++index)
        {
            const Bone* bone = definition.bones.buffer[index]->value;
            finite = finite && Finite(&bone->position[0], 3) && Finite(&bone->orientation[0], 4) &&
                     Finite(&bone->scale[0], 3) && Finite(&bone->offsetMatrix[0][0], 16);
        }
        return finite ? std::string() : "A vertex, weight or bone of the definition is not finite.";
    }

    // The engine's lines of the load: looked through for a refused answer,
    // and shown when reproducing. The importer's own errors may quote the
    // file, which may hold anything: only the engine's whole message counts.
    std::string refusalOfAnswer;
    std::string refusedAnswer;

    void OnLine(const char* line)
    {
        if (verbose)
            std::fprintf(stderr, "%s\n", line);
        if (refusedAnswer.empty() && !refusalOfAnswer.empty() &&
            std::strncmp(line, refusalOfAnswer.c_str(), refusalOfAnswer.size()) == 0)
            refusedAnswer = line;
    }

    // Every input must really be imported: the cache knows the file by its
    // name, which is the same for every input. The helper stays, as it does
    // in the game, so that its start is not paid for each input.
    void ForgetDefinitions()
    {
        using BraxEngine::ModelLibrary;
        for (uint32_t index = 0; index < ModelLibrary::definitions.count; ++index)
            delete ModelLibrary::definitions.buffer[index]->value;
        ModelLibrary::definitions.Clear(true);
        // Skinned arrays of deleted models wait one pass before they go.
        BraxEngine::GarbageCollector::CollectVertexArrays();
        BraxEngine::GarbageCollector::CollectVertexArrays();
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    verbose = std::getenv("MODEL_FUZZ_VERBOSE") != nullptr;
    BraxEngine::CaptureLines(OnLine);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ColladaFuzzInput input;
    static WorkerTime workerTime;
    const std::string path = input.Write(data, size);
    if (path.empty())
        return 0;
    // The bounds count an archive by what it holds, as the engine does.
    const std::uint64_t countedSize = BraxEngine::ArchiveContent::CountedSize(path.c_str(), FileSize(path));

    pid_t helperBefore = -1, helperAfter = -1;
    std::uint64_t reapedBefore = 0, reapedAfter = 0;
    refusalOfAnswer = "Error importing " + path + ": The import process sent a malformed result: ";
    const bool before = workerTime.Read(helperBefore, reapedBefore);
    const auto start = std::chrono::steady_clock::now();
    BraxEngine::Model* model = BraxEngine::ModelLibrary::LoadFromFile(path.c_str());
    const std::uint64_t milliseconds = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    const bool after = workerTime.Read(helperAfter, reapedAfter);
    // Without a helper both times, or with another one after, the worker's
    // time is not known; the wall clock still is.
    const bool timed = before && after && helperBefore == helperAfter && reapedAfter >= reapedBefore;
    const std::uint64_t workerMicroseconds = timed ? reapedAfter - reapedBefore : 0;
    const bool loaded = model != nullptr;
    if (verbose)
    {
        std::fprintf(stderr, "Input: %s, %zu bytes; counted as %" PRIu64 " bytes.\n",
                     ColladaFuzzInput::Describe(static_cast<ColladaFuzzInput::Packaging>(data[0] % ColladaFuzzInput::packagingCount)),
                     size - 1, countedSize);
        if (loaded)
            std::fprintf(stderr, "Load: %u meshes, %u bones", model->meshes.count, model->bones.count);
        else
            std::fprintf(stderr, "Load: failed");
        std::fprintf(stderr, " in %" PRIu64 " ms", milliseconds);
        if (timed)
            std::fprintf(stderr, ", the worker's processor time %.2f s.\n", static_cast<double>(workerMicroseconds) / 1e6);
        else
            std::fprintf(stderr, ", the worker's processor time unknown.\n");
    }
    std::string fault;
    if (loaded)
    {
        const BraxCore::SearchResult found = BraxEngine::ModelLibrary::definitions.Find(path.c_str());
        if (found.exists && BraxEngine::ModelLibrary::definitions.buffer[found.index]->value != nullptr)
            fault = NotFinite(*BraxEngine::ModelLibrary::definitions.buffer[found.index]->value);
    }
    if (!refusedAnswer.empty())
        fault += " The engine refused our own helper's answer: " + refusedAnswer;
    refusedAnswer.clear();
    delete model;
    ForgetDefinitions();
    if (!fault.empty())
    {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }

    const std::uint64_t wallClockBound = BraxEngine::ImportBounds::WallClockMilliseconds(countedSize);
    if (milliseconds > wallClockBound + backstopSlackMilliseconds)
    {
        std::fprintf(stderr,
                     "The load took %" PRIu64 " ms, past the backstop of %" PRIu64 " ms for a file counted as %" PRIu64
                     " bytes.\n",
                     milliseconds, wallClockBound, countedSize);
        std::abort();
    }
    const std::uint64_t processorBound = BraxEngine::ImportBounds::ProcessorMicroseconds(countedSize);
    if (loaded && timed && workerMicroseconds > processorBound + processorSlackMicroseconds)
    {
        std::fprintf(stderr,
                     "The load succeeded with a worker that spent %.2f s of processor time, past its bound of %.2f s "
                     "for a file counted as %" PRIu64 " bytes.\n",
                     static_cast<double>(workerMicroseconds) / 1e6, static_cast<double>(processorBound) / 1e6,
                     countedSize);
        std::abort();
    }
    return 0;
}
