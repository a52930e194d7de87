#pragma once

#include "ColladaFaults.h"
#include "ColladaImportCost.h"
#include "ColladaLibraries.h"

#include <vector>

namespace BraxEngine
{
    namespace ColladaAnimationCheck
    {
        // Follows the importer as it applies every channel of every animation
        // to the nodes it built, each given with how many built nodes share
        // it. Notes a channel that would read its keys past their arrays,
        // write past a node's transforms or before them, turn a rotation
        // into endless or countless samples, or make more keys than the
        // bound on them allows. Prices the importer's work for each
        // animation: every built node searched for by name through the
        // root's tree and compared with every channel, and every key of a
        // node made by a scan of its channels' keys from the start.
        struct Scene
        {
            std::size_t builtNodes;
            std::size_t treeNodes;
        };
        void Check(const Collada::Libraries& libraries,
                   const std::vector<std::pair<const Collada::Node*, std::size_t>>& animatedNodes, const Scene& scene,
                   ColladaFaults& faults, ColladaImportCost& cost);
    }
}
