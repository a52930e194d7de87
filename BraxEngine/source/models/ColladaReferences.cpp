/*
 * Walks a parsed COLLADA document once, in document order and without recursion, and records the
 * references that can hurt the importer: scene nodes and their children, node instance urls, the
 * sources that controllers name, source accessors, array counts and skins. FindFault then checks
 * these in a fixed order and returns the message of the first fault, or an empty string when none
 * is found. Graph vertices are indices into sceneNodes for nodes and into controllerIDs for
 * controllers. FindCycle serves both graphs. Every check reads only what the constructor
 * collected.
 */
#include "ColladaReferences.h"

#include <BraxCore/XMLNesting.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace BraxEngine
{
    namespace
    {
        typedef rapidxml::xml_node<char> Node;

        bool HasName(const Node* node, const char* name)
        {
            return std::strcmp(node->name(), name) == 0;
        }

        // An absent attribute and an empty one both give "", so callers that test the first
        // character treat the two alike.
        const char* Attribute(Node* element, const char* name)
        {
            rapidxml::xml_attribute<char>* attribute = element->first_attribute(name);
            return attribute != nullptr ? attribute->value() : "";
        }

        // A url names an id after its first character, a number sign.
        std::string Target(const char* url)
        {
            // The first character is dropped whatever it is, so "#skin1" gives "skin1"; an empty
            // url gives an empty id.
            return url[0] != '\0' ? std::string(url + 1) : std::string();
        }

        // Text with no leading digits reads as 0, and strtoull gives ULLONG_MAX for a value out of
        // range.
        unsigned long long Number(const char* text, unsigned long long absent)
        {
            return text[0] != '\0' ? std::strtoull(text, nullptr, 10) : absent;
        }

        // Document order without recursion.
        Node* Next(Node* node, const Node* document)
        {
            // Descends first; otherwise it climbs until some ancestor below the document has a
            // next sibling. It never steps past the document, and it returns nullptr once the walk
            // climbs back to it.
            if (node->first_node() != nullptr)
                return node->first_node();
            for (; node != document; node = node->parent())
            {
                if (node->next_sibling() != nullptr)
                    return node->next_sibling();
            }
            return nullptr;
        }

        // A vertex on a cycle of the references reached from the starts, or -1;
        // longest counts the vertices of the longest chain from a start.
        // Depth first, without recursion.
        int FindCycle(const std::vector<std::vector<int>>& references, const std::vector<int>& starts, int& longest)
        {
            // Open marks the vertices on the current path, so reaching an Open vertex again closes
            // a cycle. depth holds the longest chain of vertices that starts at a vertex and is
            // final once that vertex is Closed. For example, with 0→1→2, depth[2]=1, depth[1]=2,
            // depth[0]=3, and longest becomes 3.
            enum State : char { Unvisited, Open, Closed };
            std::vector<State> state(references.size(), Unvisited);
            std::vector<int> depth(references.size(), 1);
            // Each entry holds a vertex and the index of its next outgoing edge to try.
            std::vector<std::pair<int, std::size_t>> path;
            longest = 0;
            for (int start : starts)
            {
                // A start already reached from an earlier start was searched completely then.
                if (state[start] != Unvisited)
                    continue;
                state[start] = Open;
                path.emplace_back(start, 0);
                while (!path.empty())
                {
                    const int vertex = path.back().first;
                    if (path.back().second < references[vertex].size())
                    {
                        const int next = references[vertex][path.back().second++];
                        // A self reference is found here on its first edge.
                        if (state[next] == Open)
                            return next;
                        if (state[next] == Closed)
                            depth[vertex] = std::max(depth[vertex], depth[next] + 1);
                        else
                        {
                            state[next] = Open;
                            path.emplace_back(next, 0);
                        }
                        continue;
                    }
                    state[vertex] = Closed;
                    longest = std::max(longest, depth[vertex]);
                    path.pop_back();
                    // Passes a finished child's depth up to its parent on the path, which only
                    // learned of the child when pushing it.
                    if (!path.empty())
                        depth[path.back().first] = std::max(depth[path.back().first], depth[vertex] + 1);
                }
            }
            return -1;
        }
    }

    ColladaReferences::ColladaReferences(Node* document) : hasDoctype(false)
    {
        // Add depends on parents being added before their children, which document order gives;
        // VertexOf on a parent is therefore already settled.
        for (Node* node = document->first_node(); node != nullptr; node = Next(node, document))
        {
            if (node->type() == rapidxml::node_element)
                Add(node);
            else if (node->type() == rapidxml::node_doctype)
                this->hasDoctype = true;
        }
    }

    void ColladaReferences::Add(Node* element)
    {
        // At most one branch matches an element; a skin is also kept apart for the index check.
        if (HasName(element, "node") || HasName(element, "visual_scene"))
            AddSceneNode(element, HasName(element, "visual_scene"));
        else if (HasName(element, "instance_node") && VertexOf(element->parent()) >= 0)
            this->instances.emplace_back(VertexOf(element->parent()), Target(Attribute(element, "url")));
        else if ((HasName(element, "skin") || HasName(element, "morph")) && HasName(element->parent(), "controller"))
            AddControllerSource(element);
        else if (HasName(element, "source") && element->first_attribute("id") != nullptr)
            AddAccessor(element);
        else if (element->name_size() > 6 && std::strcmp(element->name() + element->name_size() - 6, "_array") == 0)
            this->arrayCounts[Attribute(element, "id")] = Number(Attribute(element, "count"), 0);
        if (HasName(element, "skin"))
            this->skins.push_back(element);
    }

    void ColladaReferences::AddSceneNode(Node* element, bool isScene)
    {
        // The new vertex is the next index, which keeps sceneNodes, children and vertices aligned.
        const int index = static_cast<int>(this->sceneNodes.size());
        const int parent = VertexOf(element->parent());
        SceneNode node;
        node.id = Attribute(element, "id");
        // The importer names a visual scene without a name "Scene".
        node.name = isScene && element->first_attribute("name") == nullptr ? "Scene" : Attribute(element, "name");
        // scene is the index of the visual scene holding the node, inherited from the parent, and
        // is -1 for nodes outside any visual scene, such as those in library_nodes.
        node.scene = isScene ? index : parent >= 0 ? this->sceneNodes[parent].scene : -1;
        this->sceneNodes.push_back(node);
        this->children.emplace_back();
        this->vertices[element] = index;
        if (isScene)
            this->scenes.push_back(index);
        if (parent >= 0 && !isScene)
            this->children[parent].push_back(index);
        // Visual scenes and top nodes of library_nodes can be instanced by id; a duplicate id
        // keeps the last one.
        if (isScene || HasName(element->parent(), "library_nodes"))
            this->nodeLibrary[node.id] = index;
        // Nodes inside a visual scene are found by id or by name.
        if (node.scene >= 0)
        {
            IndexInScene(node.id, index);
            IndexInScene(node.name, index);
        }
    }

    void ColladaReferences::AddControllerSource(Node* element)
    {
        // A controller's skin and morph share one vertex, made when the controller id is first
        // seen.
        const std::string id = Attribute(element->parent(), "id");
        auto found = this->controllers.find(id);
        if (found == this->controllers.end())
        {
            found = this->controllers.emplace(id, static_cast<int>(this->controllerIDs.size())).first;
            this->controllerIDs.push_back(id);
            this->controllerSources.emplace_back();
        }
        this->controllerSources[found->second].push_back(Target(Attribute(element, "source")));
    }

    void ColladaReferences::AddAccessor(Node* source)
    {
        Node* technique = source->first_node("technique_common");
        Node* accessor = technique != nullptr ? technique->first_node("accessor") : nullptr;
        if (accessor == nullptr)
            return;
        const char* count = Attribute(accessor, "count");
        // counted records whether a count was given at all. A missing stride reads as 1 and a
        // missing offset as 0. A later source with the same id replaces the earlier one.
        this->accessors[Attribute(source, "id")] = Accessor{count[0] != '\0', Number(count, 0),
                                                            Number(Attribute(accessor, "stride"), 1),
                                                            Number(Attribute(accessor, "offset"), 0),
                                                            Target(Attribute(accessor, "source"))};
    }

    void ColladaReferences::IndexInScene(const std::string& key, int index)
    {
        // Only the last entry is compared, so a key gains a new entry each time its scene differs
        // from the last one recorded. For example, "a" twice in scene 0 and then in scene 3 gives
        // the first node in 0 and the first in 3.
        std::vector<int>& found = this->firstInScene[key];
        if (found.empty() || this->sceneNodes[found.back()].scene != this->sceneNodes[index].scene)
            found.push_back(index);
    }

    int ColladaReferences::VertexOf(Node* element) const
    {
        auto found = this->vertices.find(element);
        // Elements that are not recorded nodes, the document included, give -1.
        return found != this->vertices.end() ? found->second : -1;
    }

    std::string ColladaReferences::FindFault() const
    {
        // The importer's reader ends a DOCTYPE elsewhere than this check's
        // parser can, and so could read elements that were never checked.
        if (this->hasDoctype)
            return "The file holds a DOCTYPE, which COLLADA does not use.";
        // Checks run in order and stop at the first fault; skins are checked in document order.
        std::string fault = FindNodeFault();
        if (fault.empty())
            fault = FindControllerFault();
        for (std::size_t index = 0; fault.empty() && index < this->skins.size(); ++index)
            fault = FindSkinFault(this->skins[index]);
        return fault;
    }

    std::vector<std::vector<int>> ColladaReferences::NodeReferences() const
    {
        // Library ids are tried before scene nodes. A url that resolves to neither adds no edge.
        std::vector<std::vector<int>> references = this->children;
        for (const std::pair<int, std::string>& instance : this->instances)
        {
            auto library = this->nodeLibrary.find(instance.second);
            if (library != this->nodeLibrary.end())
            {
                references[instance.first].push_back(library->second);
                continue;
            }
            // Which visual scene is the importer's is not looked at: the node
            // of every scene counts.
            auto inScenes = this->firstInScene.find(instance.second);
            if (inScenes != this->firstInScene.end())
            {
                for (int node : inScenes->second)
                    references[instance.first].push_back(node);
            }
        }
        return references;
    }

    std::string ColladaReferences::FindNodeFault() const
    {
        // The importer builds what the visual scenes reach, and only that.
        int longest = 0;
        // Only visual scenes are starts, so library nodes that no scene reaches are never checked.
        // longest counts the visual scene itself as a level.
        const int cycle = FindCycle(NodeReferences(), this->scenes, longest);
        if (cycle >= 0)
        {
            const SceneNode& node = this->sceneNodes[cycle];
            return "Node instances form a cycle through '" + (node.id.empty() ? node.name : node.id) + "'.";
        }
        if (longest > BraxCore::XML::deepestNesting)
            return "Node instances nest deeper than " + std::to_string(BraxCore::XML::deepestNesting) + " levels.";
        return std::string();
    }

    std::string ColladaReferences::FindControllerFault() const
    {
        // A source that names anything other than a controller, such as a geometry, adds no edge.
        std::vector<std::vector<int>> references(this->controllerIDs.size());
        for (std::size_t index = 0; index < this->controllerSources.size(); ++index)
        {
            for (const std::string& source : this->controllerSources[index])
            {
                auto found = this->controllers.find(source);
                if (found != this->controllers.end())
                    references[index].push_back(found->second);
            }
        }
        // Every controller is a start, so a cycle is found whether or not anything instances it.
        std::vector<int> all(references.size());
        for (std::size_t index = 0; index < all.size(); ++index)
            all[index] = static_cast<int>(index);
        int longest = 0;
        const int cycle = FindCycle(references, all, longest);
        if (cycle >= 0)
            return "Controller sources form a cycle through '" + this->controllerIDs[cycle] + "'.";
        return std::string();
    }

    std::string ColladaReferences::FindSkinFault(Node* skin) const
    {
        Node* weights = skin->first_node("vertex_weights");
        Node* pairs = weights != nullptr ? weights->first_node("v") : nullptr;
        if (pairs == nullptr)
            return std::string();
        // The importer reads each pair as a joint index, then a weight index;
        // it takes the joint names from <joints>.
        std::vector<std::string> jointSources, weightSources;
        Node* joints = skin->first_node("joints");
        // JOINT inputs are taken from both lists, and WEIGHT inputs only from the vertex weights.
        for (Node* list : {joints, weights})
        {
            for (Node* input = list != nullptr ? list->first_node("input") : nullptr; input != nullptr;
                 input = input->next_sibling("input"))
            {
                const std::string semantic = Attribute(input, "semantic");
                if (semantic == "JOINT")
                    jointSources.push_back(Target(Attribute(input, "source")));
                else if (semantic == "WEIGHT" && list == weights)
                    weightSources.push_back(Target(Attribute(input, "source")));
            }
        }
        const char* cursor = pairs->value();
        // Even positions are joint indices and odd ones weight indices; for example, "0 1 2 0"
        // checks joints 0 and 2 and weights 1 and 0. Each index is checked against every source of
        // its kind.
        for (std::size_t position = 0;; ++position)
        {
            while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n')
                ++cursor;
            if (*cursor == '\0')
                return std::string();
            char* end = nullptr;
            unsigned long long index = std::strtoull(cursor, &end, 10);
            // A word that does not start with a number is skipped up to the next space, so "12abc"
            // reads as 12 and then "abc" as 0.
            if (end == cursor)
            {
                // The importer reads a word as 0.
                index = 0;
                while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n')
                    ++end;
            }
            cursor = end;
            for (const std::string& source : position % 2 == 0 ? jointSources : weightSources)
            {
                if (index >= IndexLimit(source))
                    return "Skin index " + std::to_string(index) + " of controller '" + Attribute(skin->parent(), "id") +
                           "' is past the end of its source '" + source + "'.";
            }
        }
    }

    // One past the last index whose value lies inside the source's array: the
    // importer reads the array at stride × index + offset, and sizes its joints
    // by the array, without a check. A source or array the importer cannot
    // resolve it refuses itself.
    unsigned long long ColladaReferences::IndexLimit(const std::string& sourceID) const
    {
        // An unresolved source or array gives ULLONG_MAX, which no index reaches, so it raises no
        // fault here.
        auto accessor = this->accessors.find(sourceID);
        if (accessor == this->accessors.end())
            return ULLONG_MAX;
        auto array = this->arrayCounts.find(accessor->second.array);
        if (array == this->arrayCounts.end())
            return ULLONG_MAX;
        const Accessor& source = accessor->second;
        unsigned long long limit = 0;
        // With 10 values, an offset of 1 and a stride of 3, indices 0 to 2 read values 1, 4 and 7,
        // and (10−1−1)/3+1 gives 3. A stride of 0 gives the array's count, and an offset at or
        // past the end leaves 0, so every index is past the end.
        if (source.offset < array->second)
            limit = source.stride == 0 ? array->second : (array->second - source.offset - 1) / source.stride + 1;
        // A given count caps the limit even when the array holds more.
        return source.counted ? std::min(limit, source.count) : limit;
    }
}
