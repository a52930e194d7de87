/*
 * Estimates the processor time and memory needed to build an imported assimp scene, and rejects
 * scenes over the bounds that ImportBounds derives from the counted file size. CountScene walks
 * the node tree with Counter. Counter tallies nodes and (node, mesh) pairs, and geometry, bone
 * weights and skinned totals for each pair whose mesh verdict says it is built. Bones and keys are
 * then bounded separately, from parent chains and animation channels. Each count is multiplied by
 * its per-item price in double and saturated to 64 bits. Check stores the count that LastCount
 * later returns.
 */
#include "ModelCost.h"

#include "FormatText.h"
#include "SceneWalk.h"
#include "import/ImportBounds.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cinttypes>
#include <unordered_map>
#include <vector>

namespace BraxEngine
{
    namespace
    {
        // Written by every Check and returned by LastCount. Before the first Check it is a
        // default-constructed Count.
        ModelCost::Count lastCount;

        // Counts what the build of the same walk would make, from the verdicts
        // of the meshes: each mesh is looked at once, each pair in constant time.
        class Counter
        {
        public:
            // Counting ignores the matrices handed to Node and Pair.
            static constexpr bool needsTransforms = false;

            explicit Counter(const aiScene* scene) : verdicts(scene) {}

            bool Node(const aiNode* node, const aiMatrix4x4&, unsigned int)
            {
                // Each visited node is counted and kept for measuring parent chains.
                ++this->count.nodes;
                this->nodes.push_back(node);
                return true;
            }

            void Pair(const aiNode*, unsigned int meshIndex, const aiMatrix4x4&, const aiMatrix3x3&)
            {
                // Every pair counts, even one whose mesh is not built; only built meshes add
                // geometry, and a mesh used by three pairs is counted three times.
                ++this->count.pairs;
                const MeshVerdict& verdict = this->verdicts.Of(meshIndex);
                if (verdict.use != MeshVerdict::Use::Built)
                    return;
                const aiMesh* mesh = this->verdicts.Mesh(meshIndex);
                ModelCost::Count& count = this->count;
                ++count.meshes;
                count.vertices += mesh->mNumVertices;
                // Three indices per face whatever the face's size: 10 faces count as 30. The 3ull
                // keeps the product in 64 bits.
                count.indices += 3ull * mesh->mNumFaces;
                count.meshBones += mesh->mNumBones;
                count.weights += verdict.validWeights;
                // A mesh counts as skinned only with at least one valid weight; bones without
                // valid weights do not make it skinned.
                if (verdict.validWeights > 0)
                {
                    ++count.skinnedMeshes;
                    count.skinnedVertices += mesh->mNumVertices;
                    count.skinnedIndices += 3ull * mesh->mNumFaces;
                }
            }

            ModelCost::Count count;
            std::vector<const aiNode*> nodes;

        private:
            MeshVerdicts verdicts;
        };

        // The most nodes a chain of parents passes, as a bone's ancestors
        // become bones: a node's parent need not be its parent in the tree.
        // Each chain is walked once, up to a node already measured.
        std::uint64_t LongestParentChain(const std::vector<const aiNode*>& nodes)
        {
            // Maps each measured node to the number of nodes from it up to the top of its chain,
            // itself included.
            std::unordered_map<const aiNode*, std::uint64_t> lengths;
            std::vector<const aiNode*> chain;
            std::uint64_t longest = 0;
            for (const aiNode* node : nodes)
            {
                chain.clear();
                // Ends as the known length of the first measured ancestor, or 0 if the walk
                // reached a node with no parent.
                std::uint64_t above = 0;
                for (const aiNode* step = node; step != nullptr; step = step->mParent)
                {
                    const auto known = lengths.find(step);
                    if (known != lengths.end())
                    {
                        above = known->second;
                        break;
                    }
                    // A chain longer than the nodes there are goes round: every
                    // node may then be a bone.
                    if (chain.size() > nodes.size())
                        return nodes.size();
                    chain.push_back(step);
                }
                // Lengths are assigned from the top down. For new nodes R, A, B (B's parent A, A's
                // parent R), the chain is B, A, R, giving R 1, A 2, B 3, so above ends at 3.
                for (auto step = chain.rbegin(); step != chain.rend(); ++step)
                    lengths[*step] = ++above;
                longest = std::max(longest, above);
            }
            return longest;
        }

        // Bones are made from nodes, one for each name: for each bone of a
        // mesh and each channel, its node and the chain of that node's parents.
        std::uint64_t MostBones(const aiScene* scene, const std::vector<const aiNode*>& nodes)
        {
            // Mesh bones and channels are summed with repeated names included, which only raises
            // the bound.
            std::uint64_t named = 0;
            for (unsigned int index = 0; index < scene->mNumMeshes && scene->mMeshes != nullptr; ++index)
            {
                if (scene->mMeshes[index] != nullptr)
                    named += scene->mMeshes[index]->mNumBones;
            }
            for (unsigned int index = 0; index < scene->mNumAnimations && scene->mAnimations != nullptr; ++index)
            {
                if (scene->mAnimations[index] != nullptr)
                    named += scene->mAnimations[index]->mNumChannels;
            }
            // With no mesh bones and no channels, no bones are made.
            if (named == 0)
                return 0;
            // In double so the product cannot wrap. For example, 4 names and a longest chain of 5
            // give 20, capped at the node count.
            const double chains = static_cast<double>(named) * static_cast<double>(LongestParentChain(nodes));
            return chains < static_cast<double>(nodes.size()) ? static_cast<std::uint64_t>(chains) : nodes.size();
        }

        // A channel makes at most one key for each key of its longest list.
        std::uint64_t MostKeys(const aiScene* scene)
        {
            std::uint64_t keys = 0;
            for (unsigned int index = 0; index < scene->mNumAnimations && scene->mAnimations != nullptr; ++index)
            {
                const aiAnimation* animation = scene->mAnimations[index];
                if (animation == nullptr || animation->mChannels == nullptr)
                    continue;
                for (unsigned int channel = 0; channel < animation->mNumChannels; ++channel)
                {
                    // A channel with 10 position, 4 rotation and 1 scaling keys counts 10.
                    const aiNodeAnim* keys3 = animation->mChannels[channel];
                    if (keys3 != nullptr)
                        keys += std::max({keys3->mNumPositionKeys, keys3->mNumRotationKeys, keys3->mNumScalingKeys});
                }
            }
            return keys;
        }

        // In double: a count times a price may pass what 64 bits hold, and
        // then it only needs to pass the bound.
        template <typename Member>
        double Total(const ModelCost::Count& count, Member member)
        {
            // The member pointer picks which field of each price is summed: nanoseconds or bytes.
            return static_cast<double>(count.nodes) * (ModelCost::perNode.*member) +
                   static_cast<double>(count.pairs) * (ModelCost::perPair.*member) +
                   static_cast<double>(count.meshes) * (ModelCost::perMesh.*member) +
                   static_cast<double>(count.vertices) * (ModelCost::perVertex.*member) +
                   static_cast<double>(count.indices) * (ModelCost::perIndex.*member) +
                   static_cast<double>(count.meshBones) * (ModelCost::perMeshBone.*member) +
                   static_cast<double>(count.weights) * (ModelCost::perWeight.*member) +
                   static_cast<double>(count.skinnedMeshes) * (ModelCost::perSkinnedMesh.*member) +
                   static_cast<double>(count.skinnedVertices) * (ModelCost::perSkinnedVertex.*member) +
                   static_cast<double>(count.skinnedIndices) * (ModelCost::perSkinnedIndex.*member) +
                   static_cast<double>(count.bones) * (ModelCost::perBone.*member) +
                   static_cast<double>(count.keys) * (ModelCost::perKey.*member);
        }

        std::uint64_t Saturated(double value)
        {
            // UINT64_MAX is about 1.845e19, so any double from 1.8e19 up saturates instead of
            // being cast out of range.
            return value >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(value);
        }
    }

    ModelCost::Count ModelCost::CountScene(const aiScene* scene)
    {
        // A null scene or a missing root gives a default Count.
        if (scene == nullptr || scene->mRootNode == nullptr)
            return Count();
        Counter counter(scene);
        // The walk starts from an identity matrix.
        WalkNodes(scene->mRootNode, aiMatrix4x4(), counter);
        Count count = counter.count;
        count.bones = MostBones(scene, counter.nodes);
        count.keys = MostKeys(scene);
        return count;
    }

    std::uint64_t ModelCost::ProcessorMicroseconds(const Count& count)
    {
        // Nanoseconds to microseconds: 2.5e9 ns gives 2,500,000.
        return Saturated(Total(count, &Price::nanoseconds) / 1000.0);
    }

    std::uint64_t ModelCost::MemoryBytes(const Count& count)
    {
        return Saturated(Total(count, &Price::bytes));
    }

    bool ModelCost::Check(const aiScene* scene, std::uint64_t fileSize, std::uint64_t countedSize, std::string& error)
    {
        lastCount = CountScene(scene);
        const std::uint64_t microseconds = ProcessorMicroseconds(lastCount);
        const std::uint64_t bytes = MemoryBytes(lastCount);
        const std::uint64_t microsecondsBound = ImportBounds::ProcessorMicroseconds(countedSize);
        const std::uint64_t bytesBound = ImportBounds::MemoryBytes(countedSize);
        // Both totals must be within their bounds; either one over fails the check.
        if (microseconds <= microsecondsBound && bytes <= bytesBound)
            return true;
        const Count& count = lastCount;
        // The counted size is shown only when it differs from the file size.
        const std::string file =
            countedSize == fileSize
                ? FormatText("a file of %" PRIu64 " bytes", fileSize)
                : FormatText("a file of %" PRIu64 " bytes (%" PRIu64 " counted)", fileSize, countedSize);
        // Seconds come from microseconds divided by 1e6. Megabytes are shifted down and so rounded
        // down: 3,000,000 bytes reads as 2 MB.
        error = FormatText("The model would cost the engine %.2f s of processor time and %" PRIu64
                       " MB of memory, past its bound of %.2f s and %" PRIu64 " MB for %s: %" PRIu64
                       " meshes from %" PRIu64 " (node, mesh) pairs, with %" PRIu64 " vertices, %" PRIu64
                       " indices and %" PRIu64 " bone weights, %" PRIu64 " of them skinned, at most %" PRIu64
                       " bones and %" PRIu64 " keys.",
                       static_cast<double>(microseconds) / 1e6, bytes >> 20,
                       static_cast<double>(microsecondsBound) / 1e6, bytesBound >> 20, file.c_str(), count.meshes,
                       count.pairs, count.vertices, count.indices, count.weights, count.skinnedMeshes, count.bones,
                       count.keys);
        return false;
    }

    // Returns the stored count itself, so the next Check changes what an earlier caller's
    // reference reads.
    const ModelCost::Count& ModelCost::LastCount()
    {
        return lastCount;
    }
}
