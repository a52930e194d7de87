#pragma once

#include "ColladaFaults.h"
#include "ColladaImportCost.h"
#include "ColladaLibraries.h"

#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace BraxEngine
{
    // Follows the importer as it builds the scene from the root the document
    // instances: every node, reached through its children and the nodes it
    // instances, and every mesh and skin those nodes bind, in the order the
    // importer first makes them. Notes where that building would never end
    // (instances that reach themselves), run away (instances that multiply),
    // assert, or read and write past what the document holds.
    class ColladaSceneCheck
    {
    public:
        ColladaSceneCheck(const Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost);

        void Check();

        // The nodes that the importer's animation code finds for the nodes
        // it built, each with how many built nodes find it.
        const std::vector<std::pair<const Collada::Node*, std::size_t>>& AnimatedNodes() const
        {
            return this->animatedNodes;
        }

        // The nodes the importer builds, and the nodes of the root's own tree
        // that its searches by name walk.
        std::size_t BuiltNodes() const
        {
            return this->builtNodes;
        }

        std::size_t TreeNodes() const
        {
            return this->firstInTreeOrder;
        }

    private:
        struct MeshTotals
        {
            std::vector<std::size_t> corners;   // corners before each face
            std::vector<std::size_t> emptyFaces;
        };

        // The vertices that the meshes made of a skin weigh, by their
        // position index, gathered over every mesh made of it.
        struct SkinUse
        {
            const Collada::Controller* controller;
            std::string controllerID;
            const Collada::Mesh* mesh;
            std::size_t meshes;
            std::vector<std::size_t> vertices;
        };

        const Collada::Node* Resolve(const std::string& target) const;
        void Expand(std::vector<const Collada::Node*>& order);
        void BuildMeshes(const Collada::Node& node);
        std::size_t CreateMesh(const Collada::Mesh& mesh, const Collada::SubMesh& subMesh, const std::string& controllerID,
                               const Collada::Controller* controller, std::size_t vertexStart, std::size_t faceStart);
        void AddSkinUse(const Collada::Mesh& mesh, const std::string& controllerID, const Collada::Controller& controller,
                        std::size_t vertexStart, std::size_t vertices);
        void CheckSkin(SkinUse& use);
        void PriceInstanceSearches(const std::vector<const Collada::Node*>& order);
        bool WithinBudget();
        const MeshTotals& TotalsOf(const Collada::Mesh& mesh);
        void FindAnimatedNodes(const std::vector<const Collada::Node*>& order);
        static std::string NameOf(const Collada::Node& node);

        const Collada::Libraries& libraries;
        ColladaFaults& faults;
        ColladaImportCost& cost;
        std::size_t builtNodes = 0;
        std::size_t firstInTreeOrder = 0;
        // The node the importer's search by name or id finds first in the
        // root's own tree, by that name or id.
        std::unordered_map<std::string, const Collada::Node*> firstInTree;
        std::unordered_map<const Collada::Node*, std::vector<const Collada::Node*>> edges;
        std::unordered_map<const Collada::Node*, std::size_t> multiplicity;
        std::size_t unnamedNodes = 0;
        // The vertices of every mesh made, by what the importer makes it of.
        std::map<std::tuple<std::string, std::size_t, std::string>, std::size_t> createdMeshes;
        std::unordered_map<const Collada::Mesh*, MeshTotals> totals;
        std::vector<SkinUse> skinUses;
        std::unordered_map<const Collada::Controller*, std::size_t> skinUseIndex;
        std::set<std::string> morphedMeshNames;
        std::size_t copiedVertices = 0;
        std::vector<std::pair<const Collada::Node*, std::size_t>> animatedNodes;
    };
}
