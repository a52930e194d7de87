#include "WorkerResult.h"

#include "ImportProtocol.h"
#include "NodeDepth.h"
#include "SceneBlob.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace BraxEngine
{
    namespace
    {
        // Reads what the worker wrote: its importer's error, or the names of
        // the meshes, the parents outside the tree and the scene in the
        // binary format.
        class ResultReader
        {
        public:
            explicit ResultReader(const std::vector<char>& output) : data(output.data()), left(output.size()) {}

            bool Byte(std::uint8_t& value) { return Take(&value, sizeof(value)); }
            bool Size(std::uint64_t& value) { return Take(&value, sizeof(value)); }
            bool Bytes(void* values, std::size_t size) { return Take(values, size); }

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
                if (size > 0)
                    std::memcpy(value, this->data, size);
                this->data += size;
                this->left -= size;
                return true;
            }
        };

        const char malformedResult[] = "The import process sent a malformed result.";

        // The nodes in the tree's order, a node before its children and
        // children in order: the order of the parents the worker sends.
        std::vector<aiNode*> NodesInTreeOrder(aiNode* root)
        {
            std::vector<aiNode*> nodes;
            std::vector<aiNode*> pending = {root};
            while (!pending.empty())
            {
                aiNode* node = pending.back();
                pending.pop_back();
                nodes.push_back(node);
                for (unsigned int index = node->mNumChildren; index-- > 0;)
                {
                    if (node->mChildren[index] != nullptr)
                        pending.push_back(node->mChildren[index]);
                }
            }
            return nodes;
        }

        // Gives the nodes the parents the importer gave them, which the
        // binary format rebuilt from the tree. The engine follows a node's
        // parents by recursion, as deep as it follows the tree: a parent
        // that would lead further, or round in a circle, is refused.
        bool RestoreParents(aiNode* root, const std::vector<ImportProtocol::NodeParent>& parents, std::string& error)
        {
            if (parents.empty())
                return true;
            const std::vector<aiNode*> nodes = NodesInTreeOrder(root);
            for (const ImportProtocol::NodeParent& parent : parents)
            {
                if (parent.node >= nodes.size() || parent.node == parent.parent ||
                    (parent.parent != ImportProtocol::noParent && parent.parent >= nodes.size()))
                {
                    error = malformedResult;
                    return false;
                }
                nodes[parent.node]->mParent = parent.parent == ImportProtocol::noParent ? nullptr : nodes[parent.parent];
            }
            // The length of each node's chain of parents, found once per node.
            std::unordered_map<const aiNode*, unsigned int> depths;
            std::vector<const aiNode*> chain;
            for (const aiNode* node : nodes)
            {
                chain.clear();
                unsigned int depth = 0;
                for (const aiNode* link = node; link != nullptr; link = link->mParent)
                {
                    const auto known = depths.find(link);
                    if (known != depths.end())
                    {
                        depth = known->second;
                        break;
                    }
                    chain.push_back(link);
                    if (chain.size() > NodeDepth::deepest)
                    {
                        error = NodeDepth::TooDeep(static_cast<unsigned int>(chain.size()));
                        return false;
                    }
                }
                for (std::size_t index = chain.size(); index-- > 0;)
                    depths[chain[index]] = ++depth;
                if (depth > NodeDepth::deepest)
                {
                    error = NodeDepth::TooDeep(depth);
                    return false;
                }
            }
            return true;
        }

        // A refusal that the same file would meet again.
        aiScene* RefuseForTheFile(ChildImport::Failure& failure, std::string reason)
        {
            failure.reason = std::move(reason);
            failure.ofTheFile = true;
            return nullptr;
        }

        aiScene* ReadScene(ResultReader& reader, ChildImport::Failure& failure)
        {
            failure.reason = malformedResult;
            std::uint64_t meshCount;
            // Every name takes at least its length's 8 bytes.
            if (!reader.Size(meshCount) || meshCount > reader.left / 8)
                return nullptr;
            std::vector<std::string> names(static_cast<std::size_t>(meshCount));
            for (std::string& name : names)
            {
                if (!reader.Text(name))
                    return nullptr;
            }
            std::uint64_t parentCount;
            if (!reader.Size(parentCount) || parentCount > reader.left / sizeof(ImportProtocol::NodeParent))
                return nullptr;
            std::vector<ImportProtocol::NodeParent> parents(static_cast<std::size_t>(parentCount));
            if (!reader.Bytes(parents.data(), parents.size() * sizeof(ImportProtocol::NodeParent)))
                return nullptr;
            std::uint64_t size;
            if (!reader.Size(size) || size != reader.left || size == 0)
                return nullptr;
            // The importer's reader follows the nodes by recursion: a helper
            // of another build must not be able to overflow the stack.
            unsigned int depth;
            if (!SceneBlob::NodeDepth(reader.data, static_cast<std::size_t>(size), depth))
                return nullptr;
            if (depth > NodeDepth::deepest)
                return RefuseForTheFile(failure, NodeDepth::TooDeep(depth));
            // Kept from one file to the next, since making an importer builds
            // every one of its readers; the scene read is taken from it.
            static Assimp::Importer importer;
            if (importer.ReadFileFromMemory(reader.data, static_cast<std::size_t>(size), 0, "assbin") == nullptr)
            {
                failure.reason = std::string("The imported scene could not be read back: ") + importer.GetErrorString();
                return nullptr;
            }
            std::unique_ptr<aiScene> scene(importer.GetOrphanedScene());
            std::string error;
            if (!RestoreParents(scene->mRootNode, parents, error))
            {
                if (error == malformedResult)
                    return nullptr;
                return RefuseForTheFile(failure, error);
            }
            if (names.size() == scene->mNumMeshes)
            {
                for (unsigned int index = 0; index < scene->mNumMeshes; ++index)
                    scene->mMeshes[index]->mName.Set(names[index]);
            }
            failure.reason.clear();
            return scene.release();
        }
    }

    aiScene* WorkerResult::Read(const std::vector<char>& output, ChildImport::Failure& failure)
    {
        ResultReader reader(output);
        std::uint8_t kind;
        failure.reason = malformedResult;
        if (!reader.Byte(kind))
            return nullptr;
        if (kind == ImportProtocol::Failure)
        {
            std::string reason;
            if (!reader.Text(reason))
                return nullptr;
            return RefuseForTheFile(failure, reason.empty() ? "The importer gave no reason." : reason);
        }
        if (kind == ImportProtocol::Scene)
            return ReadScene(reader, failure);
        // The model library reports it as the scene it cannot make a model of.
        if (kind == ImportProtocol::SceneWithoutRoot && reader.left == 0)
            return new aiScene();
        return nullptr;
    }
}
