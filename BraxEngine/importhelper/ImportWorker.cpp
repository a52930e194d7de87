#include "ImportWorker.h"

#include "ModelImportSettings.h"
#include "import/DescriptorIO.h"
#include "import/NodeDepth.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <unordered_map>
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

        bool WriteFailure(int output, const char* text)
        {
            const std::uint8_t kind = ImportProtocol::Failure;
            return DescriptorIO::WriteAll(output, &kind, sizeof(kind)) &&
                   WriteText(output, text, std::char_traits<char>::length(text));
        }

        // The binary format rebuilds every node's parent from the tree. Some
        // readers give a node another parent, its bone's in the skeleton
        // (one lists a skeleton's bones flat under one node): those go beside
        // the blob, as (node, parent) pairs of indices in the tree's order,
        // a node before its children.
        std::vector<ImportProtocol::NodeParent> ParentsOutsideTheTree(const aiNode* root)
        {
            std::vector<const aiNode*> nodes;
            std::vector<std::uint32_t> outside;
            std::vector<std::pair<const aiNode*, const aiNode*>> pending = {{root, nullptr}};
            while (!pending.empty())
            {
                const auto [node, parent] = pending.back();
                pending.pop_back();
                if (node->mParent != parent)
                    outside.push_back(static_cast<std::uint32_t>(nodes.size()));
                nodes.push_back(node);
                for (unsigned int index = node->mNumChildren; index-- > 0;)
                {
                    if (node->mChildren[index] != nullptr)
                        pending.emplace_back(node->mChildren[index], node);
                }
            }
            std::vector<ImportProtocol::NodeParent> parents;
            if (outside.empty())
                return parents;
            std::unordered_map<const aiNode*, std::uint32_t> indices;
            for (std::uint32_t index = 0; index < nodes.size(); ++index)
                indices.emplace(nodes[index], index);
            for (std::uint32_t index : outside)
            {
                const aiNode* parent = nodes[index]->mParent;
                const auto found = indices.find(parent);
                if (parent == nullptr)
                    parents.push_back({index, ImportProtocol::noParent});
                else if (found != indices.end())
                    parents.push_back({index, found->second});
            }
            return parents;
        }

        // The binary format keeps every field the engine reads but the
        // meshes' names, which the engine's messages use, and the parents
        // above: they go first.
        bool WriteScene(int output, const aiScene* scene, const aiExportDataBlob* blob)
        {
            const std::uint8_t kind = ImportProtocol::Scene;
            const std::uint64_t meshCount = scene->mNumMeshes;
            if (!DescriptorIO::WriteAll(output, &kind, sizeof(kind)) ||
                !DescriptorIO::WriteAll(output, &meshCount, sizeof(meshCount)))
                return false;
            for (unsigned int index = 0; index < scene->mNumMeshes; ++index)
            {
                const aiString& name = scene->mMeshes[index]->mName;
                if (!WriteText(output, name.C_Str(), name.length))
                    return false;
            }
            const std::vector<ImportProtocol::NodeParent> parents = ParentsOutsideTheTree(scene->mRootNode);
            const std::uint64_t parentCount = parents.size();
            if (!DescriptorIO::WriteAll(output, &parentCount, sizeof(parentCount)) ||
                !DescriptorIO::WriteAll(output, parents.data(), parents.size() * sizeof(ImportProtocol::NodeParent)))
                return false;
            const std::uint64_t size = blob->size;
            return DescriptorIO::WriteAll(output, &size, sizeof(size)) &&
                   DescriptorIO::WriteAll(output, blob->data, blob->size);
        }

        // Made and used once before the helper forks, so that every worker
        // starts from an importer whose readers and steps are already built.
        Assimp::Importer* preparedImporter = nullptr;
        Assimp::Exporter* preparedExporter = nullptr;

        bool Import(const std::string& path, int output)
        {
            Assimp::Importer& importer = *preparedImporter;
            const aiScene* scene = importer.ReadFile(path, ModelImportSettings::importSteps);
            if (scene == nullptr)
                return WriteFailure(output, importer.GetErrorString());
            if (scene->mRootNode == nullptr)
            {
                const std::uint8_t kind = ImportProtocol::SceneWithoutRoot;
                return DescriptorIO::WriteAll(output, &kind, sizeof(kind));
            }
            // The importer read the file by recursion and survived it; the
            // engine's reader of the scene would not.
            const unsigned int depth = NodeDepth::OfTree(scene->mRootNode);
            if (depth > NodeDepth::deepest)
                return WriteFailure(output, NodeDepth::TooDeep(depth).c_str());
            const aiExportDataBlob* blob = preparedExporter->ExportToBlob(scene, "assbin");
            if (blob == nullptr)
            {
                const std::string text = std::string("The imported scene could not be written: ") +
                                         preparedExporter->GetErrorString();
                return WriteFailure(output, text.c_str());
            }
            return WriteScene(output, scene, blob);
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
                preparedExporter->ExportToBlob(scene, "assbin");
            preparedExporter->FreeBlob();
            preparedImporter->FreeScene();
        }
    }

    void PrepareImporter()
    {
        preparedImporter = new Assimp::Importer();
        preparedImporter->SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, ModelImportSettings::removedComponents);
        preparedExporter = new Assimp::Exporter();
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
