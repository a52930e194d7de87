#pragma once

#include <BraxCore/Vector.h>

namespace BraxEngine
{
    class Bone;

    // One bone's share of one vertex.
    struct VertexBoneWeight
    {
        Bone* bone;
        float weight;
    };

    // The bones of one vertex, in the order they were added.
    typedef BraxCore::Vector<VertexBoneWeight> VertexBoneWeights;
}
