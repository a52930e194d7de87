#include "ImportWorker.h"

#include "BuildMessages.h"
#include "models/MessageText.h"
#include "ModelImportSettings.h"
#include "models/format/DefinitionFormat.h"
#include "models/format/FormatLayout.h"
#include "import/DescriptorIO.h"
#include "import/NodeDepth.h"

#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/ModelDefinition.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

namespace BraxEngine
{
    namespace
    {
        // Without it the importer would catch the failed allocation and
        // report only "std::bad_alloc".
        void ExitOutOfMemory() { _exit(ImportProtocol::OutOfMemory); }

        // The processor time runs out as SIGPROF, whose default action ends
        // the process: the engine names the bound from the signal. The timer
        // fires within a few hundredths of a second, where RLIMIT_CPU counts
        // whole seconds and dumps core. The request's bounds are already
        // within the inherited hard limits (BoundsWithinInheritedLimits).
        bool SetBounds(const ImportProtocol::Request& request)
        {
            const rlimit noCore = {0, 0};
            const rlimit memory = {request.memoryBytes, request.memoryBytes};
            if (setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_AS, &memory) != 0)
                return false;
            // An inherited soft limit below the hard one would end the worker
            // by SIGXCPU before the bound that the engine was told of.
            rlimit processor;
            if (getrlimit(RLIMIT_CPU, &processor) != 0)
                return false;
            processor.rlim_cur = processor.rlim_max;
            if (setrlimit(RLIMIT_CPU, &processor) != 0)
                return false;
            if (signal(SIGPROF, SIG_DFL) == SIG_ERR)
                return false;
            itimerval timer = {};
            timer.it_value.tv_sec = static_cast<time_t>(request.processorMicroseconds / 1000000);
            timer.it_value.tv_usec = static_cast<suseconds_t>(request.processorMicroseconds % 1000000);
            if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0)
                timer.it_value.tv_usec = 1;
            if (setitimer(ITIMER_PROF, &timer, nullptr) != 0)
                return false;
            std::set_new_handler(ExitOutOfMemory);
            return true;
        }

        bool WriteText(int output, const char* text, std::size_t length)
        {
            const std::uint64_t size = length;
            return DescriptorIO::WriteAll(output, &size, sizeof(size)) &&
                   DescriptorIO::WriteAll(output, text, length);
        }

        // One line, as the engine would make it: the importer's error may
        // quote the file whole.
        bool WriteFailure(int output, const char* text)
        {
            const std::uint8_t kind = ImportProtocol::Failure;
            const std::string reason = MessageText::LogLine(text);
            return DescriptorIO::WriteAll(output, &kind, sizeof(kind)) &&
                   WriteText(output, reason.data(), reason.size());
        }

        // Made and used once before the helper forks, so that every worker
        // starts from an importer whose readers and steps are already built.
        Assimp::Importer* preparedImporter = nullptr;

        // The definition the engine's own code builds from the scene, with
        // what that build said: the worker's bounds cover the build too.
        bool WriteDefinition(int output, const aiScene* scene)
        {
            std::vector<char> answer(1, static_cast<char>(ImportProtocol::Definition));
            {
                BuildMessages messages;
                // Not deleted: the process ends once the answer is written.
                const ModelDefinition* definition = DefinitionBuilder::CreateDefinition(scene);
                DefinitionFormat::Write(definition, messages.Lines(), answer);
            }
            return DescriptorIO::WriteAll(output, answer.data(), answer.size());
        }

        bool Import(const std::string& path, int output)
        {
            Assimp::Importer& importer = *preparedImporter;
            const aiScene* scene = importer.ReadFile(path, ModelImportSettings::importSteps);
            if (scene == nullptr)
                return WriteFailure(output, importer.GetErrorString());
            // The importer read the file by recursion and survived it; the
            // build follows chains of bones by recursion, and so does the
            // engine when it poses them.
            static_assert(NodeDepth::deepest <= DefinitionFormat::deepestChain,
                          "The engine reads back every chain of bones a scene of the allowed depth makes.");
            const unsigned int depth = NodeDepth::OfTree(scene->mRootNode);
            if (depth > NodeDepth::deepest)
                return WriteFailure(output, NodeDepth::TooDeep(depth).c_str());
            return WriteDefinition(output, scene);
        }
    }

    namespace
    {
        const char smallDocument[] =
            "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
            "version=\"1.4.1\"><library_geometries><geometry id=\"g\"><mesh><source id=\"p\"><float_array "
            "id=\"a\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#a\" "
            "count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
            "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source><vertices id=\"v\"><input "
            "semantic=\"POSITION\" source=\"#p\"/></vertices><triangles count=\"1\"><input semantic=\"VERTEX\" "
            "source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry></library_geometries>"
            "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\"><instance_geometry url=\"#g\"/></node>"
            "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>";

        void ImportSmallDocument()
        {
            const aiScene* scene = preparedImporter->ReadFileFromMemory(smallDocument, sizeof(smallDocument) - 1,
                                                                       ModelImportSettings::importSteps, "dae");
            if (scene != nullptr)
            {
                // Its messages, if any, are no one's.
                BuildMessages messages;
                delete DefinitionBuilder::CreateDefinition(scene);
            }
            preparedImporter->FreeScene();
        }
    }

    void PrepareImporter()
    {
        preparedImporter = new Assimp::Importer();
        preparedImporter->SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, ModelImportSettings::removedComponents);
        ImportSmallDocument();
    }

    ImportProtocol::Bounds BoundsWithinInheritedLimits(const ImportProtocol::Request& request)
    {
        ImportProtocol::Bounds bounds = {request.processorMicroseconds, request.memoryBytes};
        rlimit limit;
        if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_max != RLIM_INFINITY)
            bounds.memoryBytes = std::min<std::uint64_t>(bounds.memoryBytes, limit.rlim_max);
        // RLIMIT_CPU counts whole seconds of the worker's life, its warm-up
        // included: the timer must fire a second before the hard limit kills.
        if (getrlimit(RLIMIT_CPU, &limit) == 0 && limit.rlim_max != RLIM_INFINITY)
        {
            const std::uint64_t seconds = limit.rlim_max;
            const std::uint64_t within = seconds > 1 ? (seconds - 1) * 1000000 : 0;
            bounds.processorMicroseconds = std::min(bounds.processorMicroseconds, within);
        }
        return bounds;
    }

    bool ReadImportRequest(int descriptor, ImportProtocol::Request& request, std::string& path)
    {
        if (!DescriptorIO::ReadAll(descriptor, &request, sizeof(request)) || request.pathLength == 0 ||
            request.pathLength > ImportProtocol::longestPath)
            return false;
        path.resize(request.pathLength);
        return DescriptorIO::ReadAll(descriptor, &path[0], path.size()) && path.find('\0') == std::string::npos;
    }

    void RunImportWorker(int requests, int output)
    {
        // A worker whose helper is gone has no one to report to.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Every page a fork writes to is copied on its first touch, which
        // costs more than the import of a small model: a worker pays that
        // while it waits for its file instead of after.
        ImportSmallDocument();
        ImportProtocol::Request request;
        std::string path;
        if (!ReadImportRequest(requests, request, path))
            _exit(0);
        close(requests);
        if (!SetBounds(request))
            _exit(ImportProtocol::LimitsNotSet);
        bool written = false;
        try
        {
            written = Import(path, output);
        }
        catch (const std::exception& exception)
        {
            written = WriteFailure(output, exception.what());
        }
        // Freeing the scene would only cost time: the process ends here.
        _exit(written ? 0 : ImportProtocol::ResultNotWritten);
    }
}
