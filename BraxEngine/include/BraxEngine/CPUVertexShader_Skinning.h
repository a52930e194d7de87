#pragma once

#include <BraxEngine/CPUVertexShader.h>
#include <BraxEngine/VertexBoneWeight.h>

namespace BraxEngine
{
    // Moves each vertex by the weighted skinning matrices of its bones.
    class CPUVertexShader_Skinning : public CPUVertexShader
    {
    public:
        CPUVertexShader_Skinning();

        void ProcessVertex(Vertex& vertex) override;

        // Entry i: the bones of vertex i; the caller sets it before Execute and
        // it must hold an entry for every vertex processed.
        const VertexBoneWeights* boneWeights;
    };
}
