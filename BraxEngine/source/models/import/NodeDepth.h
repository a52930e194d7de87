#pragma once

#include <assimp/scene.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// How deep a scene's nodes may nest: the import helper refuses a deeper scene
// in these words before it builds anything from it.
namespace BraxEngine
{
    namespace NodeDepth
    {
        // The build follows the chains of bones made from a scene's nodes by
        // recursion, and so does the engine when it poses them: a tree nested
        // deeper than any real model would overflow the stack of the thread
        // that builds or poses it.
        constexpr unsigned int deepest = 1000;

        // The depth of the tree, the root counting 1, found without recursion.
        inline unsigned int OfTree(const aiNode* root)
        {
            std::vector<std::pair<const aiNode*, unsigned int>> pending;
            if (root != nullptr)
                pending.emplace_back(root, 1);
            unsigned int depth = 0;
            while (!pending.empty())
            {
                const auto [node, level] = pending.back();
                pending.pop_back();
                depth = std::max(depth, level);
                for (unsigned int index = 0; index < node->mNumChildren; ++index)
                {
                    if (node->mChildren[index] != nullptr)
                        pending.emplace_back(node->mChildren[index], level + 1);
                }
            }
            return depth;
        }

        inline std::string TooDeep(unsigned int depth)
        {
            char text[128];
            std::snprintf(text, sizeof(text), "The scene's nodes are nested %u deep, deeper than the engine follows (%u).",
                          depth, deepest);
            return text;
        }
    }
}
