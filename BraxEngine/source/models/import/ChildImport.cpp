#include "ChildImport.h"

#include "ArchiveContent.h"
#include "ImportBounds.h"
#include "ImportHelper.h"
#include "ImportProtocol.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cerrno>
#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BraxEngine
{
    namespace
    {
        std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

        std::string Format(const char* format, ...)
        {
            char text[512];
            va_list arguments;
            va_start(arguments, format);
            std::vsnprintf(text, sizeof(text), format, arguments);
            va_end(arguments);
            return text;
        }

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
            return Format("%" PRIu64 " MB", bytes >> 20);
        }

        // "a file of N bytes", with what an archive holds when that counted.
        std::string FileOf(std::uint64_t fileSize, std::uint64_t countedSize)
        {
            if (countedSize == fileSize)
                return Format("a file of %" PRIu64 " bytes", fileSize);
            return Format("a file of %" PRIu64 " bytes (%" PRIu64 " unpacked)", fileSize, countedSize);
        }

        std::string SignalName(int signal)
        {
            const char* abbreviation = sigabbrev_np(signal);
            return abbreviation != nullptr ? std::string("SIG") + abbreviation : "unknown";
        }

        // Reads what the worker wrote: its importer's error, or the names of
        // the meshes and the scene in the binary format.
        class ResultReader
        {
        public:
            explicit ResultReader(const std::vector<char>& output) : data(output.data()), left(output.size()) {}

            bool Byte(std::uint8_t& value) { return Take(&value, sizeof(value)); }
            bool Size(std::uint64_t& value) { return Take(&value, sizeof(value)); }

            bool Text(std::string& text)
            {
                std::uint64_t size;
                if (!Size(size) || size > this->left)
                    return false;
                text.assign(this->data, static_cast<std::size_t>(size));
                this->data += size;
                this->left -= static_cast<std::size_t>(size);
                return true;
            }

            const char* data;
            std::size_t left;

        private:
            bool Take(void* value, std::size_t size)
            {
                if (size > this->left)
                    return false;
                std::memcpy(value, this->data, size);
                this->data += size;
                this->left -= size;
                return true;
            }
        };

        const char malformedResult[] = "The import process sent a malformed result.";

        // The engine walks a scene's nodes, and the chains of bones made from
        // them, by recursion: a tree nested deeper than any real model would
        // overflow the stack of the thread that loads it.
        const unsigned int deepestNodeTree = 1000;

        unsigned int NodeTreeDepth(const aiNode* root)
        {
            std::vector<std::pair<const aiNode*, unsigned int>> pending;
            if (root != nullptr)
                pending.emplace_back(root, 1);
            unsigned int deepest = 0;
            while (!pending.empty())
            {
                const auto [node, depth] = pending.back();
                pending.pop_back();
                deepest = std::max(deepest, depth);
                for (unsigned int index = 0; index < node->mNumChildren; ++index)
                {
                    if (node->mChildren[index] != nullptr)
                        pending.emplace_back(node->mChildren[index], depth + 1);
                }
            }
            return deepest;
        }

        aiScene* ReadScene(ResultReader& reader, std::string& error)
        {
            std::uint64_t meshCount;
            // Every name takes at least its length's 8 bytes.
            if (!reader.Size(meshCount) || meshCount > reader.left / 8)
            {
                error = malformedResult;
                return nullptr;
            }
            std::vector<std::string> names(static_cast<std::size_t>(meshCount));
            for (std::string& name : names)
            {
                if (!reader.Text(name))
                {
                    error = malformedResult;
                    return nullptr;
                }
            }
            std::uint64_t size;
            if (!reader.Size(size) || size != reader.left || size == 0)
            {
                error = malformedResult;
                return nullptr;
            }
            // Kept from one file to the next, since making an importer builds
            // every one of its readers; the scene read is taken from it.
            static Assimp::Importer importer;
            if (importer.ReadFileFromMemory(reader.data, static_cast<std::size_t>(size), 0, "assbin") == nullptr)
            {
                error = std::string("The imported scene could not be read back: ") + importer.GetErrorString();
                return nullptr;
            }
            aiScene* scene = importer.GetOrphanedScene();
            const unsigned int depth = NodeTreeDepth(scene->mRootNode);
            if (depth > deepestNodeTree)
            {
                delete scene;
                error = Format("The scene's nodes are nested %u deep, deeper than the engine follows (%u).", depth,
                               deepestNodeTree);
                return nullptr;
            }
            if (names.size() == scene->mNumMeshes)
            {
                for (unsigned int index = 0; index < scene->mNumMeshes; ++index)
                    scene->mMeshes[index]->mName.Set(names[index]);
            }
            return scene;
        }

        aiScene* ReadResult(const std::vector<char>& output, std::string& error)
        {
            ResultReader reader(output);
            std::uint8_t kind;
            if (!reader.Byte(kind))
            {
                error = malformedResult;
                return nullptr;
            }
            if (kind == ImportProtocol::Failure)
            {
                if (!reader.Text(error))
                    error = malformedResult;
                return nullptr;
            }
            if (kind == ImportProtocol::Scene)
                return ReadScene(reader, error);
            // The model library reports it as the scene it cannot make a model of.
            if (kind == ImportProtocol::SceneWithoutRoot && reader.left == 0)
                return new aiScene();
            error = malformedResult;
            return nullptr;
        }

        std::string ReasonOfEnd(int status, const std::string& file, const ImportHelper::Request& request)
        {
            if (WIFSIGNALED(status))
            {
                const int signal = WTERMSIG(status);
                if (signal == SIGPROF)
                    return Format("The import passed its bound of %.2f s of processor time for %s.",
                                  static_cast<double>(request.processorMicroseconds) / 1e6, file.c_str());
                return Format("The import process was ended by signal %d (%s).", signal, SignalName(signal).c_str());
            }
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            switch (code)
            {
            case ImportProtocol::OutOfMemory:
                return Format("The import passed its bound of %s of memory for %s.",
                              Megabytes(request.memoryBytes).c_str(), file.c_str());
            case ImportProtocol::LimitsNotSet:
                return "The import process could not set its bounds.";
            case ImportProtocol::ResultNotWritten:
                return "The import process could not write its result.";
            default:
                return Format("The import process ended with code %d.", code);
            }
        }
    }

    aiScene* ChildImport::Import(const char* fileName, std::string& error, Sizes* sizes)
    {
        const std::uint64_t fileSize = FileSize(fileName);
        const std::uint64_t countedSize = ArchiveContent::CountedSize(fileName, fileSize);
        if (sizes != nullptr)
            *sizes = Sizes{fileSize, countedSize};
        ImportHelper::Request request;
        request.path = AbsolutePath(fileName);
        request.processorMicroseconds = ImportBounds::ProcessorMicroseconds(countedSize);
        request.memoryBytes = ImportBounds::MemoryBytes(countedSize);
        request.wallClockMilliseconds = ImportBounds::WallClockMilliseconds(countedSize);
        // The scene read back is no larger than what the worker could hold.
        request.largestResult = request.memoryBytes;
        if (request.path.size() > ImportProtocol::longestPath)
        {
            error = "The path is too long.";
            return nullptr;
        }

        const ImportHelper::Result result = ImportHelper::Run(request);
        const std::string file = FileOf(fileSize, countedSize);
        switch (result.outcome)
        {
        case ImportHelper::Outcome::Ended:
            if (WIFEXITED(result.waitStatus) && WEXITSTATUS(result.waitStatus) == 0)
                return ReadResult(result.output, error);
            error = ReasonOfEnd(result.waitStatus, file, request);
            return nullptr;
        case ImportHelper::Outcome::NotStarted:
            error = Format("The import helper %s could not be started: %s.", ImportHelper::Program().c_str(),
                           std::strerror(result.error));
            return nullptr;
        case ImportHelper::Outcome::NoWorker:
            error = Format("The import helper could not start a process for the file: %s.",
                           std::strerror(result.error));
            return nullptr;
        case ImportHelper::Outcome::TimedOut:
            error = Format("The import took more than %" PRIu64 " s of wall-clock time for %s and was stopped.",
                           request.wallClockMilliseconds / 1000, file.c_str());
            return nullptr;
        case ImportHelper::Outcome::TooLarge:
            error = Format("The import's result grew past its bound of %s for %s and was stopped.",
                           Megabytes(request.largestResult).c_str(), file.c_str());
            return nullptr;
        case ImportHelper::Outcome::Lost:
            break;
        }
        error = "The import helper stopped unexpectedly.";
        return nullptr;
    }
}
