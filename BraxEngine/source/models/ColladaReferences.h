#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace BraxEngine
{
    // What a parsed COLLADA document refers to by id, resolved the way the
    // importer resolves it: the nodes that scene nodes instance, the sources
    // of controllers, and the sources that skin weights index. The importer
    // follows each of these without a guard.
    class ColladaReferences
    {
    public:
        explicit ColladaReferences(rapidxml::xml_node<char>* document);

        // The first reference the importer would not survive, or an empty text.
        std::string FindFault() const;

    private:
        typedef rapidxml::xml_node<char> Node;

        struct SceneNode
        {
            std::string id;
            std::string name;
            int scene; // the visual scene holding the node, or -1
        };

        struct Accessor
        {
            bool counted;
            unsigned long long count;
            unsigned long long stride;
            unsigned long long offset;
            std::string array;
        };

        void Add(Node* element);
        void AddSceneNode(Node* element, bool isScene);
        void AddControllerSource(Node* element);
        void AddAccessor(Node* source);
        void IndexInScene(const std::string& key, int index);
        int VertexOf(Node* element) const;
        std::vector<std::vector<int>> NodeReferences() const;
        std::string FindNodeFault() const;
        std::string FindControllerFault() const;
        std::string FindSkinFault(Node* skin) const;
        unsigned long long IndexLimit(const std::string& sourceID) const;

        bool hasDoctype;
        std::vector<SceneNode> sceneNodes;
        std::unordered_map<Node*, int> vertices;
        std::vector<int> scenes;
        std::vector<std::vector<int>> children;
        std::vector<std::pair<int, std::string>> instances;
        // Visual scenes and the top nodes of the node libraries by id: the
        // importer looks here first, the last of an id winning.
        std::unordered_map<std::string, int> nodeLibrary;
        // By id and by name, the first node of each visual scene: where the
        // importer looks when the library lacks the id.
        std::unordered_map<std::string, std::vector<int>> firstInScene;
        std::unordered_map<std::string, int> controllers;
        std::vector<std::string> controllerIDs;
        std::vector<std::vector<std::string>> controllerSources;
        std::unordered_map<std::string, Accessor> accessors;
        std::unordered_map<std::string, unsigned long long> arrayCounts;
        std::vector<Node*> skins;
    };
}
