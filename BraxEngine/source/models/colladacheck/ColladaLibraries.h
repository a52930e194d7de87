#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace BraxEngine
{
    // What the importer's COLLADA reader keeps of a document, without the
    // values it does not index by: the libraries by id, filled and replaced
    // in the order the reader fills and replaces them, so that the check
    // sees every reference resolve to what the importer's resolves to.
    namespace Collada
    {
        // A data array: the importer holds exactly its count attribute of
        // values, or fails cleanly when the text runs out.
        struct Data
        {
            bool isStringArray = false;
            std::size_t count = 0;
            pugi::xml_node element;   // read again where the values matter
        };

        struct Accessor
        {
            std::size_t count = 0;    // a negative count is a huge one
            std::size_t offset = 0;
            std::size_t stride = 0;
            std::size_t size = 0;     // values per object, from the typed params
            std::size_t subOffset[4] = {0, 0, 0, 0};
            std::string source;
            // Resolved by the mesh reader at a primitive and reset whenever
            // the accessor's id is read again.
            const Data* data = nullptr;
        };

        enum InputType
        {
            InputInvalid,
            InputVertex,
            InputPosition,
            InputNormal,
            InputTexcoord,
            InputColor,
            InputTangent,
            InputBitangent,
        };

        struct InputChannel
        {
            InputType type = InputInvalid;
            std::size_t index = 0;    // the set of texture coordinates and colours
            std::size_t offset = 0;
            std::string accessor;
            Accessor* resolved = nullptr;
        };

        struct SubMesh
        {
            std::size_t faces = 0;
            std::string material;
        };

        struct Mesh
        {
            std::string id;
            std::string name;
            std::string vertexID;
            std::vector<InputChannel> perVertexData;
            std::size_t positions = 0;
            std::vector<std::size_t> faceSizes;
            // The position index behind every corner of every face: the index
            // by which a skin weighs the vertex.
            std::vector<std::size_t> facePositionIndices;
            std::vector<SubMesh> subMeshes;
        };

        struct WeightInput
        {
            std::string accessor;
            std::size_t offset = 0;
        };

        // Numbers that the importer read from an element's text into an
        // array it sized by a count: the first `read` entries come from the
        // text, the rest are 0. The check reads them again from the text
        // where it needs them rather than copy them.
        struct ReadNumbers
        {
            pugi::xml_node element;
            std::size_t read = 0;
        };

        struct Controller
        {
            bool isMorph = false;
            std::string meshID;
            std::string jointNameSource;
            std::string jointOffsetMatrixSource;
            WeightInput jointInput;
            WeightInput weightInput;
            // The weight count of each vertex, and the (joint, weight) index
            // pairs after one another.
            std::size_t vertexCount = 0;
            ReadNumbers weightCounts;
            std::size_t weightTotal = 0;
            ReadNumbers weightPairs;
            std::string morphTarget;
            std::string morphWeight;
        };

        enum TransformType
        {
            LookAt,
            Rotate,
            Translate,
            Scale,
            Skew,
            Matrix,
        };

        struct Transform
        {
            TransformType type;
            std::string sid;
        };

        struct MeshInstance
        {
            std::string meshOrController;
            std::map<std::string, std::string> materials;   // symbol to material
        };

        struct Node
        {
            std::string id;
            std::string sid;
            std::string name;
            Node* parent = nullptr;
            std::vector<Node*> children;
            std::vector<Transform> transforms;
            std::vector<MeshInstance> meshes;
            std::vector<std::string> instances;
        };

        struct Image
        {
            std::string fileName;
            bool hasData = false;
        };

        struct Effect
        {
            // Param sid to the param it refers to, and the seven texture slots
            // by the sampler they name.
            std::map<std::string, std::string> params;
            std::vector<std::string> textures;
        };

        struct Material
        {
            std::string name;
            std::string effect;
        };

        struct AnimationChannel
        {
            std::string target;
            std::string times;
            std::string values;
        };

        // Channels are shared, not copied, where the importer copies them
        // into merged animations and clips.
        struct Animation
        {
            std::string name;
            std::vector<const AnimationChannel*> channels;
            std::vector<Animation*> children;
        };

        struct Libraries
        {
            Libraries() = default;
            Libraries(const Libraries&) = delete;
            Libraries& operator=(const Libraries&) = delete;

            // The version decides how images and samplers are read; a document
            // without one is read as 1.5.
            bool isVersion14 = false;
            bool isVersion15 = true;
            std::map<std::string, Data> data;
            std::map<std::string, Accessor> accessors;
            std::map<std::string, std::unique_ptr<Mesh>> meshes;
            std::map<std::string, Controller> controllers;
            std::map<std::string, Image> images;
            std::map<std::string, Effect> effects;
            std::map<std::string, Material> materials;
            // Every node ever made, and the ones the library finds by id.
            std::vector<std::unique_ptr<Node>> allNodes;
            std::map<std::string, Node*> nodes;
            Node* root = nullptr;
            std::vector<std::unique_ptr<Animation>> allAnimations;
            std::vector<std::unique_ptr<AnimationChannel>> allChannels;
            Animation animations;
            std::map<std::string, Animation*> animationsByID;
            std::vector<std::pair<std::string, std::vector<std::string>>> animationClips;
        };
    }
}
