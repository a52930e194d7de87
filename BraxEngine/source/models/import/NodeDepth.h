#pragma once

#include <assimp/scene.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// How deep a scene's nodes may nest, shared by the engine and its import
// helper so that both refuse the same scenes with the same words.
namespace BraxEngine
{
    namespace NodeDepth
    {
        // The engine walks a scene's nodes, and the chains of bones made from
        // them, by recursion, and so does the importer's reader of its binary
        // format: a tree nested deeper than any real model would overflow the
        // stack of the thread that loads it.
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
