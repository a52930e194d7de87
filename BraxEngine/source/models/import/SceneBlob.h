#pragma once

#include <cstddef>

namespace BraxEngine
{
    // A scene in the importer's binary format, looked at before the
    // importer reads it. Its reader follows the node tree by recursion, at
    // about 1.2 KB of stack a level, and would overflow the stack on a tree
    // nested some thousands deep before anything else could refuse it.
    namespace SceneBlob
    {
        // How deep the blob's nodes nest, the root counting 1, found from
        // the sizes of their chunks without recursion. False when the blob is
        // not an uncompressed scene whose node chunks nest within each other
        // (the import helper never compresses), or when a node's name is too
        // long for the reader.
        bool NodeDepth(const char* data, std::size_t size, unsigned int& depth);
    }
}
