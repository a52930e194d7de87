#pragma once

#include "ColladaFaults.h"
#include "ColladaImportCost.h"
#include "ColladaLibraries.h"

#include <vector>

namespace BraxEngine
{
    // Reads <library_geometries> as the importer does, primitive by
    // primitive, keeping what its meshes hold (counts, face sizes and the
    // position index behind every face corner) and noting where its reading
    // of the primitives would crash, abort or never end.
    class ColladaGeometryReader
    {
    public:
        ColladaGeometryReader(Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost);

        void ReadGeometryLibrary(pugi::xml_node library);

    private:
        enum PrimitiveType
        {
            Lines,
            LineStrip,
            Polygon,
            Polylist,
            Triangles,
            TriFans,
            TriStrips,
        };

        struct Primitives
        {
            PrimitiveType type;
            std::size_t count;
            std::vector<std::size_t> vertexCounts;
            std::vector<Collada::InputChannel> inputs;
        };

        // What a corner costs the importer, and below which index at each
        // offset its inputs all read it safely.
        struct CornerCheck
        {
            std::size_t bytes = 0;
            std::size_t steps = 0;
            std::size_t positions = 0;
            std::vector<std::pair<std::size_t, std::size_t>> bounds;
        };

        void ReadMesh(pugi::xml_node element, Collada::Mesh& mesh);
        void ReadVertexData(pugi::xml_node element, Collada::Mesh& mesh);
        void ReadIndexData(pugi::xml_node element, Collada::Mesh& mesh);
        std::size_t ReadPrimitives(pugi::xml_node element, Collada::Mesh& mesh, Primitives& primitives);
        bool ResolveInputs(std::vector<Collada::InputChannel>& inputs, const Collada::Mesh& mesh, bool perIndex);
        bool CopyVertex(std::size_t vertex, std::size_t offsets, std::size_t points, std::size_t vertexOffset,
                        Collada::Mesh& mesh, const Primitives& primitives, std::size_t primitive,
                        const std::vector<std::size_t>& indices, const CornerCheck& check);
        CornerCheck PrepareCorners(const Collada::Mesh& mesh, const Primitives& primitives, std::size_t vertexOffset);
        static std::size_t AppendedBytes(const Collada::InputChannel& input);
        static std::size_t SafeIndexBound(const Collada::InputChannel& input);
        static bool ColourFits(const Collada::InputChannel& input);
        std::size_t Throws();
        bool ExtractDataObject(const Collada::InputChannel& input, std::size_t index, Collada::Mesh& mesh);
        void Fault(const Collada::Mesh& mesh, const std::string& text);

        Collada::Libraries& libraries;
        ColladaFaults& faults;
        ColladaImportCost& cost;
    };

    namespace ColladaInputs
    {
        // An input's kind by its semantic, as the importer maps it.
        Collada::InputType TypeOf(const std::string& semantic);

        // An <input> as the importer reads it into a list; false when it is
        // of no kind the importer keeps.
        bool Read(pugi::xml_node element, Collada::InputChannel& input);
    }
}
