/*
 * Checks a parsed COLLADA scene for conditions that would make the importer assert, search too
 * long or copy too much; it records each problem in faults and adds work to cost. Check first
 * indexes the root's tree in pre-order by name and id. It then lists the meshes of morph
 * controllers and runs Expand over the graph of children and instances. Expand finds cycles and
 * depth, counts built nodes and sets how many times each node is built. The result, a
 * targets-first order, drives instance-search pricing, the per-node skew and mesh checks, the skin
 * checks and the search for animated nodes. The check stops at the first fault or budget failure.
 */
#include "ColladaSceneCheck.h"

#include "ColladaCostWeights.h"
#include "ColladaLimits.h"
#include "ColladaSkinWeights.h"

#include <BraxCore/XMLNesting.h>

#include <algorithm>
#include <cstdint>

namespace BraxEngine
{
    namespace
    {
        // The importer names a node without id and sid by a counter.
        const char autoNamePrefix[] = "$ColladaAutoName$_";

        // Gives builtNodes + 1 on wraparound or once past the cap. A sum that overflows therefore
        // still fails Expand's limit check instead of looking small.
        std::size_t SaturatingSum(std::size_t a, std::size_t b)
        {
            const std::size_t sum = a + b;
            return sum < a || sum > ColladaLimits::builtNodes ? ColladaLimits::builtNodes + 1 : sum;
        }

        // The counter of an automatic name, when the text is one that the
        // importer's counter writes.
        bool ReadAutoName(const std::string& name, std::size_t& counter)
        {
            // The prefix length excludes the terminating null. Only the prefix followed by one to
            // nineteen decimal digits is accepted, and nineteen digits always fit in a 64-bit
            // std::size_t.
            const std::size_t prefix = sizeof(autoNamePrefix) - 1;
            if (name.compare(0, prefix, autoNamePrefix) != 0 || name.size() == prefix || name.size() > prefix + 19)
                return false;
            // A leading zero is rejected unless the counter is the single digit 0, so "..._012" is
            // no counter name but "..._0" is.
            if (name[prefix] == '0' && name.size() > prefix + 1)
                return false;
            counter = 0;
            for (std::size_t at = prefix; at < name.size(); ++at)
            {
                if (name[at] < '0' || name[at] > '9')
                    return false;
                counter = counter * 10 + static_cast<std::size_t>(name[at] - '0');
            }
            return true;
        }
    }

    ColladaSceneCheck::ColladaSceneCheck(const Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost)
        : libraries(libraries), faults(faults), cost(cost)
    {
    }

    // Records the budget's reason as a fault when the budget is exceeded; every caller returns on
    // false.
    bool ColladaSceneCheck::WithinBudget()
    {
        std::string reason;
        if (this->cost.WithinBudget(reason))
            return true;
        this->faults.Add(reason);
        return false;
    }

    // Prefers the id and falls back to the name, which may also be empty.
    std::string ColladaSceneCheck::NameOf(const Collada::Node& node)
    {
        return node.id.empty() ? node.name : node.id;
    }

    const Collada::Node* ColladaSceneCheck::Resolve(const std::string& target) const
    {
        // The node library first, then the root's own tree by name or id.
        auto library = this->libraries.nodes.find(target);
        if (library != this->libraries.nodes.end())
            return library->second;
        // firstInTree holds the first node in pre-order for each name and each id; Check fills it
        // before Expand calls this.
        auto inTree = this->firstInTree.find(target);
        return inTree != this->firstInTree.end() ? inTree->second : nullptr;
    }

    void ColladaSceneCheck::Check()
    {
        const Collada::Node* root = this->libraries.root;
        // Without a root, nothing is checked and no fault is recorded.
        if (root == nullptr)
            return;
        // Pre-order, as the importer searches: a node before its children.
        std::vector<const Collada::Node*> pending{root};
        while (!pending.empty())
        {
            const Collada::Node* node = pending.back();
            pending.pop_back();
            // Counts the nodes of the root's tree, the length of one full search through it.
            ++this->firstInTreeOrder;
            // emplace keeps the first node under each key, so a later node with the same name or
            // id does not replace it.
            this->firstInTree.emplace(node->name, node);
            this->firstInTree.emplace(node->id, node);
            // Children are pushed in reverse so that the first child is popped next.
            for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
                pending.push_back(*child);
        }
        // CreateMesh refuses any mesh whose name is collected here.
        for (const auto& controller : this->libraries.controllers)
        {
            if (!controller.second.isMorph)
                continue;
            auto mesh = this->libraries.meshes.find(controller.second.meshID);
            if (mesh != this->libraries.meshes.end())
                this->morphedMeshNames.insert(mesh->second->name);
        }
        std::vector<const Collada::Node*> order;
        // Expand fills edges, multiplicity and the built and unnamed counts that every later step
        // reads. Its faults end the check before anything else is priced.
        Expand(order);
        if (this->faults.Any())
            return;
        PriceInstanceSearches(order);
        if (!WithinBudget())
            return;
        // Nodes come targets-first, and each reachable node appears once, including a node reached
        // only through an instance.
        for (const Collada::Node* node : order)
        {
            for (const Collada::Transform& transform : node->transforms)
            {
                if (transform.type == Collada::Skew)
                {
                    this->faults.Add("Node '" + NameOf(*node) + "' has a <skew>, on which the importer asserts.");
                    return;
                }
            }
            BuildMeshes(*node);
            if (this->faults.Any())
                return;
        }
        // Skins are checked only after every mesh is built, because each SkinUse gathers the
        // vertices of every mesh made from its controller.
        for (SkinUse& use : this->skinUses)
        {
            CheckSkin(use);
            if (this->faults.Any())
                return;
        }
        // Reached only when no fault and no budget failure came first.
        FindAnimatedNodes(order);
    }

    void ColladaSceneCheck::PriceInstanceSearches(const std::vector<const Collada::Node*>& order)
    {
        // An instance that names no library node sends the importer through
        // the root's tree by name, for every node it builds of the instancing one.
        for (const Collada::Node* node : order)
        {
            // Two instances naming no library node, in a tree of 50 nodes, on a node built 3
            // times, give 2 * 50 * 3 = 300 node visits times searchedNodeSteps. An instance found
            // in neither library nor tree is priced too.
            std::size_t searches = 0;
            for (const std::string& instance : node->instances)
                searches += this->libraries.nodes.count(instance) == 0 ? 1 : 0;
            const std::size_t visits = ColladaImportCost::Product(searches, this->firstInTreeOrder);
            this->cost.AddSteps(ColladaImportCost::Product(ColladaImportCost::Product(visits, this->multiplicity[node]),
                                                           ColladaCostWeights::searchedNodeSteps));
        }
    }

    void ColladaSceneCheck::Expand(std::vector<const Collada::Node*>& order)
    {
        // Unvisited is the zero value, so operator[] reads a node not yet seen as Unvisited.
        enum State : char { Unvisited, Open, Closed };
        std::unordered_map<const Collada::Node*, State> state;
        std::unordered_map<const Collada::Node*, std::size_t> depth, count, unnamed;
        // The open nodes, each with the index of its next edge to follow, kept as a stack.
        std::vector<std::pair<const Collada::Node*, std::size_t>> path;
        const Collada::Node* root = this->libraries.root;
        auto open = [&](const Collada::Node* node) {
            state[node] = Open;
            // Edges are the children, then every instance that resolves; instances that resolve to
            // nothing are dropped, and a target instanced twice appears twice.
            std::vector<const Collada::Node*>& out = this->edges[node];
            out.assign(node->children.begin(), node->children.end());
            for (const std::string& instance : node->instances)
            {
                const Collada::Node* target = Resolve(instance);
                if (target != nullptr)
                    out.push_back(target);
            }
            path.emplace_back(node, 0);
        };
        open(root);
        while (!path.empty())
        {
            const Collada::Node* node = path.back().first;
            const std::vector<const Collada::Node*>& out = this->edges[node];
            if (path.back().second < out.size())
            {
                const Collada::Node* next = out[path.back().second++];
                // Reaching a node that is still open means it reaches itself through its children
                // or instances.
                if (state[next] == Open)
                {
                    this->faults.Add("Node instances form a cycle through '" + NameOf(*next) + "'.");
                    return;
                }
                // A closed node is shared: its totals are reused, and it is not opened again.
                if (state[next] == Unvisited)
                    open(next);
                continue;
            }
            // Totals come from the targets, and a repeated target counts each time. If A has one
            // child, count[A] is 2; a root instancing A twice then gets 1 + 2 + 2 = 5 and depth 3.
            std::size_t deepest = 0, built = 1, nameless = node->id.empty() && node->sid.empty() ? 1 : 0;
            for (const Collada::Node* target : out)
            {
                deepest = std::max(deepest, depth[target]);
                built = SaturatingSum(built, count[target]);
                nameless = SaturatingSum(nameless, unnamed[target]);
            }
            depth[node] = deepest + 1;
            count[node] = built;
            unnamed[node] = nameless;
            state[node] = Closed;
            // Each node enters order only after all its targets.
            order.push_back(node);
            path.pop_back();
        }
        // Depth counts nodes along the longest path from the root through children and instances.
        if (depth[root] > static_cast<std::size_t>(BraxCore::XML::deepestNesting))
        {
            this->faults.Add("Node instances nest deeper than " + std::to_string(BraxCore::XML::deepestNesting) + " levels.");
            return;
        }
        // A saturated sum reads as builtNodes + 1, so an overflow is caught here too.
        if (count[root] > ColladaLimits::builtNodes)
        {
            this->faults.Add("Node instances would make the importer build more than " +
                             std::to_string(ColladaLimits::builtNodes) + " nodes.");
            return;
        }
        this->unnamedNodes = unnamed[root];
        this->builtNodes = count[root];
        this->cost.AddItems(this->builtNodes, ColladaCostWeights::builtNodeBytes, ColladaCostWeights::builtNodeSteps);
        // From the root down: a node is built once for every way of reaching it.
        this->multiplicity[root] = 1;
        // The reverse of order reaches a node only after every node with an edge to it, so its
        // count is complete before it is passed on. In the example, A gets 2 from the root's two
        // edges, and A's child also gets 2.
        for (auto node = order.rbegin(); node != order.rend(); ++node)
        {
            for (const Collada::Node* target : this->edges[*node])
                this->multiplicity[target] += this->multiplicity[*node];
        }
    }

    // Prefix sums, kept per mesh address after the first call. Face sizes {3, 4, 0} give corners
    // {0, 3, 7, 7} and emptyFaces {0, 0, 0, 1}, so any range of faces is one subtraction.
    const ColladaSceneCheck::MeshTotals& ColladaSceneCheck::TotalsOf(const Collada::Mesh& mesh)
    {
        auto found = this->totals.find(&mesh);
        if (found != this->totals.end())
            return found->second;
        MeshTotals& made = this->totals[&mesh];
        made.corners.assign(1, 0);
        made.emptyFaces.assign(1, 0);
        for (std::size_t size : mesh.faceSizes)
        {
            made.corners.push_back(made.corners.back() + size);
            made.emptyFaces.push_back(made.emptyFaces.back() + (size == 0 ? 1 : 0));
        }
        return made;
    }

    void ColladaSceneCheck::BuildMeshes(const Collada::Node& node)
    {
        // The engine copies every mesh into a vertex array of its own for
        // every node it builds that draws the mesh.
        const std::size_t drawingNodes = this->multiplicity[&node];
        for (const Collada::MeshInstance& instance : node.meshes)
        {
            const Collada::Mesh* mesh = nullptr;
            const Collada::Controller* controller = nullptr;
            // The name resolves to a mesh directly, or to a controller and then its mesh; an
            // unknown name, or a controller whose mesh is missing, is skipped without a fault.
            auto direct = this->libraries.meshes.find(instance.meshOrController);
            if (direct != this->libraries.meshes.end())
                mesh = direct->second.get();
            else
            {
                auto skin = this->libraries.controllers.find(instance.meshOrController);
                if (skin == this->libraries.controllers.end())
                    continue;
                controller = &skin->second;
                auto wrapped = this->libraries.meshes.find(controller->meshID);
                if (wrapped == this->libraries.meshes.end())
                    continue;
                mesh = wrapped->second.get();
            }
            // Each binding starts its own count of vertices and faces, and a
            // sub-mesh that an earlier binding already made does not advance it.
            std::size_t vertexStart = 0, faceStart = 0;
            for (std::size_t index = 0; index < mesh->subMeshes.size(); ++index)
            {
                const Collada::SubMesh& subMesh = mesh->subMeshes[index];
                // A sub-mesh without faces makes nothing and leaves both starts unchanged.
                if (subMesh.faces == 0)
                    continue;
                std::string material;
                // The binding for the sub-mesh's material is used, or failing that the first
                // binding, or no material at all.
                auto bound = instance.materials.find(subMesh.material);
                if (bound != instance.materials.end())
                    material = bound->second;
                else if (!instance.materials.empty())
                    material = instance.materials.begin()->second;
                // The key holds the material, so one sub-mesh bound to two materials is made
                // twice, while an exact repeat reuses the earlier vertex count.
                auto made = this->createdMeshes.emplace(std::make_tuple(instance.meshOrController, index, material), 0);
                if (made.second)
                {
                    made.first->second = CreateMesh(*mesh, subMesh, instance.meshOrController, controller, vertexStart, faceStart);
                    if (this->faults.Any())
                        return;
                    vertexStart += made.first->second;
                    faceStart += subMesh.faces;
                }
                // Even a reused mesh is copied for each drawing node: 300 vertices on a node built
                // 4 times charge 1200.
                this->cost.AddItems(ColladaImportCost::Product(made.first->second, drawingNodes),
                                    ColladaCostWeights::engineVertexBytes, ColladaCostWeights::engineVertexSteps);
                if (!WithinBudget())
                    return;
            }
        }
    }

    std::size_t ColladaSceneCheck::CreateMesh(const Collada::Mesh& mesh, const Collada::SubMesh& subMesh,
                                              const std::string& controllerID, const Collada::Controller* controller,
                                              std::size_t vertexStart, std::size_t faceStart)
    {
        // A mesh without positions yields 0 vertices, so the binding's vertex start does not move.
        if (mesh.positions == 0)
            return 0;
        const MeshTotals& meshTotals = TotalsOf(mesh);
        // This is checked before indexing the prefix sums, which hold one entry more than there
        // are faces.
        if (faceStart + subMesh.faces > mesh.faceSizes.size())
        {
            this->faults.Add("Geometry '" + mesh.id + "' has fewer faces than its primitives count.");
            return 0;
        }
        // With face sizes {3, 4, 0}, faceStart 1 and one face, this gives corners[2] - corners[1]
        // = 4.
        const std::size_t vertices = meshTotals.corners[faceStart + subMesh.faces] - meshTotals.corners[faceStart];
        this->cost.AddItems(vertices, ColladaCostWeights::createdVertexBytes, ColladaCostWeights::createdVertexSteps);
        if (!WithinBudget())
            return 0;
        // The total runs over every sub-mesh made in the scene.
        this->copiedVertices += vertices;
        if (this->copiedVertices > ColladaLimits::createdVertices)
        {
            this->faults.Add("The scene's bindings would make the importer copy more than " +
                             std::to_string(ColladaLimits::createdVertices) + " vertices.");
            return 0;
        }
        // This also keeps the slice that AddSkinUse copies from facePositionIndices within bounds.
        if (mesh.positions < vertexStart + vertices || mesh.facePositionIndices.size() < vertexStart + vertices)
        {
            this->faults.Add("Geometry '" + mesh.id + "' has fewer positions than its faces have corners.");
            return 0;
        }
        // The importer's triangulation asserts on a face without corners, and
        // a mesh that holds larger faces passes it on unguarded.
        if (meshTotals.emptyFaces[faceStart + subMesh.faces] - meshTotals.emptyFaces[faceStart] > 0)
        {
            this->faults.Add("Geometry '" + mesh.id + "' has a face without corners.");
            return 0;
        }
        // Meshes are matched by name, the key under which Check collected the morphed ones.
        if (this->morphedMeshNames.count(mesh.name) != 0)
        {
            this->faults.Add("Geometry '" + mesh.id + "' would be morphed by a controller whose source has no '#', "
                             "which the importer follows without a guard.");
            return 0;
        }
        // Only skin controllers are recorded; morph controllers were handled through their mesh
        // names.
        if (controller != nullptr && !controller->isMorph)
            AddSkinUse(mesh, controllerID, *controller, vertexStart, vertices);
        return vertices;
    }

    void ColladaSceneCheck::AddSkinUse(const Collada::Mesh& mesh, const std::string& controllerID,
                                       const Collada::Controller& controller, std::size_t vertexStart, std::size_t vertices)
    {
        // For every mesh it makes of a skin, the importer sizes a start for
        // every vertex the skin counts and a list for every joint.
        std::size_t joints = 0;
        // The joint count stays 0 when the name accessor or its data is missing.
        auto names = this->libraries.accessors.find(controller.jointNameSource);
        if (names != this->libraries.accessors.end())
        {
            auto data = this->libraries.data.find(names->second.source);
            if (data != this->libraries.data.end())
                joints = data->second.count;
        }
        // Charged for every mesh made of the skin, so a skin made into three meshes pays three
        // times.
        this->cost.AddSteps(ColladaImportCost::Product(controller.vertexCount, ColladaCostWeights::weightStartSteps));
        this->cost.AddItems(joints, 0, ColladaCostWeights::jointListSteps);
        // One SkinUse per controller, indexed by its address; later meshes of the same controller
        // add to it.
        auto known = this->skinUseIndex.emplace(&controller, this->skinUses.size());
        if (known.second)
            this->skinUses.push_back(SkinUse{&controller, controllerID, &mesh, 0, {}});
        ++this->skinUses[known.first->second].meshes;
        std::vector<std::size_t>& used = this->skinUses[known.first->second].vertices;
        // The position indices of this mesh's slice are the vertices the skin must weigh;
        // duplicates are removed in CheckSkin.
        used.insert(used.end(), mesh.facePositionIndices.begin() + static_cast<std::ptrdiff_t>(vertexStart),
                    mesh.facePositionIndices.begin() + static_cast<std::ptrdiff_t>(vertexStart + vertices));
    }

    void ColladaSceneCheck::CheckSkin(SkinUse& use)
    {
        const Collada::Controller& controller = *use.controller;
        const std::string& controllerID = use.controllerID;
        const Collada::Mesh& mesh = *use.mesh;
        const auto& accessors = this->libraries.accessors;
        const auto& data = this->libraries.data;
        auto jointNamesAccessor = accessors.find(controller.jointNameSource);
        auto matrixAccessor = accessors.find(controller.jointOffsetMatrixSource);
        auto weightAccessor = accessors.find(controller.weightInput.accessor);
        // A missing accessor records no fault, like the cases below.
        if (jointNamesAccessor == accessors.end() || matrixAccessor == accessors.end() || weightAccessor == accessors.end())
            return;
        auto jointNames = data.find(jointNamesAccessor->second.source);
        auto matrices = data.find(matrixAccessor->second.source);
        auto weights = data.find(weightAccessor->second.source);
        // Where the importer throws, its import ends cleanly.
        if (jointNames == data.end() || matrices == data.end() || weights == data.end() ||
            controller.jointInput.accessor != controller.jointNameSource || !jointNames->second.isStringArray ||
            matrices->second.isStringArray || weights->second.isStringArray || controller.jointInput.offset != 0 ||
            controller.weightInput.offset != 1)
            return;
        // The number of values in the joint names source.
        const std::size_t joints = jointNames->second.count;
        const Collada::Accessor& namesRead = jointNamesAccessor->second;
        const Collada::Accessor& matricesRead = matrixAccessor->second;
        const Collada::Accessor& weightsRead = weightAccessor->second;
        // This only records the fault; each caller returns right after.
        auto pastEnd = [&](std::size_t index, const std::string& source) {
            this->faults.Add("Skin index " + std::to_string(index) + " of controller '" + controllerID +
                             "' is past the end of its source '" + source + "'.");
        };

        std::vector<std::size_t>& used = use.vertices;
        // Sorted and distinct, so one forward pass over counts and pairs can reach every used
        // vertex.
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        // The smallest used vertex at or past vertexCount is the one reported.
        auto outside = std::lower_bound(used.begin(), used.end(), controller.vertexCount);
        if (outside != used.end())
        {
            this->faults.Add("Controller '" + controllerID + "' weighs " + std::to_string(controller.vertexCount) +
                             " vertices, but its geometry '" + mesh.id + "' uses vertex " + std::to_string(*outside) + ".");
            return;
        }
        // One pass along the counts and the pairs, stopping at each vertex
        // that a mesh uses to check the pairs that weigh it.
        ColladaSkinWeights::Counts counts(controller.weightCounts);
        ColladaSkinWeights::Pairs pairs(controller.weightPairs);
        std::set<std::size_t> checkedJoints;
        // Every weighted joint becomes a bone of every mesh made of the skin,
        // which the importer looks up by name and by sid in the document's
        // tree, and the engine among the nodes it built.
        struct BoneSearches
        {
            ColladaSceneCheck& scene;
            const std::set<std::size_t>& joints;
            std::size_t meshes;
            // Runs on every return below, so the bone searches are charged for the joints checked
            // so far, even when a fault ends the check.
            ~BoneSearches()
            {
                // Each joint is searched twice through the tree, by name and by sid, and once
                // among the built nodes. With 10 joints, 2 meshes, 50 tree nodes and 80 built
                // nodes, that is 10 * 2 * 180 visits times searchedNodeSteps.
                const std::size_t visited = 2 * this->scene.firstInTreeOrder + this->scene.builtNodes;
                this->scene.cost.AddSteps(ColladaImportCost::Product(
                    ColladaImportCost::Product(this->joints.size(), this->meshes),
                    ColladaImportCost::Product(visited, ColladaCostWeights::searchedNodeSteps)));
            }
        } searches{*this, checkedJoints, use.meshes};
        // vertex is the next vertex whose count is unread; start is the index of its first pair.
        std::size_t vertex = 0, start = 0;
        for (std::size_t usedVertex : used)
        {
            // The counts of vertices no mesh uses are skipped, but added to start.
            while (vertex < usedVertex && counts.Active())
            {
                start += counts.Next();
                ++vertex;
            }
            // Every further vertex has no weights.
            if (vertex < usedVertex || !counts.Active())
                return;
            // A vertex with zero weights passes even when start is already at the end.
            const std::size_t count = counts.Next();
            ++vertex;
            if (count > 0 && start + count > controller.weightTotal)
            {
                this->faults.Add("Controller '" + controllerID + "' has fewer vertex weights than its <vcount> counts.");
                return;
            }
            // Vertices ascend, so start only grows and the pair stream moves forward only.
            pairs.SkipTo(start);
            start += count;
            for (std::size_t read = 0; read < count; ++read)
            {
                // Past the text every pair is (0, 0): one check covers them.
                const bool last = !pairs.Active();
                const std::pair<std::size_t, std::size_t> pair = pairs.Next();
                const std::size_t joint = pair.first;
                const std::size_t weight = pair.second;
                // The weight index is checked only when the weights source holds values.
                if (weights->second.count > 0 && !(weightsRead.stride * weight + weightsRead.offset < weights->second.count))
                    return pastEnd(weight, controller.weightInput.accessor);
                // The joint indexes the values of the names source directly.
                if (joint >= joints)
                    return pastEnd(joint, controller.jointInput.accessor);
                // Each distinct joint is checked once; the set also sizes the bone search charge.
                if (checkedJoints.insert(joint).second)
                {
                    if (!(namesRead.stride * joint + namesRead.offset < joints))
                        return pastEnd(joint, controller.jointNameSource);
                    // The matrix needs the value 11 places past its start: stride 16, offset 0 and
                    // joint 2 need index 43 below the count.
                    if (!(matricesRead.stride * joint + matricesRead.offset + 11 < matrices->second.count))
                    {
                        this->faults.Add("Controller '" + controllerID + "' has fewer inverse bind matrices in its source '" +
                                         controller.jointOffsetMatrixSource + "' than joints.");
                        return;
                    }
                }
                // After the first pair read past the text, every further pair repeats it.
                if (last)
                    break;
            }
        }
    }

    void ColladaSceneCheck::FindAnimatedNodes(const std::vector<const Collada::Node*>& order)
    {
        // found holds each node's credit; seen keeps the order of first credit, which becomes the
        // order of animatedNodes.
        std::unordered_map<const Collada::Node*, std::size_t> found;
        std::vector<const Collada::Node*> seen;
        auto add = [&](const std::string& name, std::size_t times) {
            // The credit goes to the first node in the tree that carries the name, which may not
            // be the node doing the lookup.
            auto node = this->firstInTree.find(name);
            if (node == this->firstInTree.end())
                return;
            if (found.emplace(node->second, 0).second)
                seen.push_back(node->second);
            found[node->second] += times;
        };
        for (const Collada::Node* node : order)
        {
            // Each built node credits its id, or else its sid, by the number of times it is built;
            // nodes with neither are reached through the automatic names below.
            if (!node->id.empty())
                add(node->id, this->multiplicity[node]);
            else if (!node->sid.empty())
                add(node->sid, this->multiplicity[node]);
        }
        std::vector<std::string> autoNames;
        for (const auto& entry : this->firstInTree)
        {
            std::size_t counter = 0;
            // Only counters below unnamedNodes are taken.
            if (ReadAutoName(entry.first, counter) && counter < this->unnamedNodes)
                autoNames.push_back(entry.first);
        }
        // Sorted as strings, so counter 10 comes before counter 2.
        std::sort(autoNames.begin(), autoNames.end());
        for (const std::string& name : autoNames)
            add(name, 1);
        // Each node is paired with how many lookups found it.
        for (const Collada::Node* node : seen)
            this->animatedNodes.emplace_back(node, found[node]);
    }
}
