#pragma once

#include <BraxEngine/ModelDefinition.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace BraxEngine
{
    // A built model definition as flat bytes, for the import helper to hand
    // to the engine. The engine reads it with a reader that trusts nothing in
    // it: every count is held to the bytes left before anything is allocated,
    // every index to its table, every reference points back to something read
    // before, so that the reader's work and memory grow with the bytes alone.
    //
    // Everything is little-endian, in 4-byte units (names padded with zeros):
    //   magic "VDEF", version
    //   message count (at most mostMessages); each: length, bytes
    //   1 when a definition follows, 0 when the scene had no root node
    //   bone count; each bone, parents first: the roots in name order, each
    //   followed by its branch, a bone's children in their order:
    //     parent's index (below its own; 0xFFFFFFFF for none), place in the
    //     dictionary's name order, name length, name, position (3 floats),
    //     orientation (x, y, z, w), scale (3), offset matrix (16, column
    //     major), skinning matrix (16)
    //   mesh count; each mesh:
    //     vertex array: usage (0, static), format pair count, pairs
    //     (attribute, component count: the five of P3T2N3T3B3, the layout
    //     the build makes), vertex count, index count (whole triangles, at
    //     least one), vertices, indices
    //     1 when it has bone weights, else 0; when 1: entry count; each entry:
    //     bone index, weight count (at least 1), pairs (vertex index, weight)
    //   key-frame count; times (doubles, strictly increasing), each the time
    //   of a key below
    //   channel count; each: bone index, key count; each key: key-frame index
    //   (increasing within the channel), position (3), rotation (x, y, z, w),
    //   scale (3)
    // Nothing may follow.
    namespace DefinitionFormat
    {
        const uint32_t version = 1;

        // A build's answer keeps this many of its messages and counts the
        // rest in one more line.
        const uint32_t keptMessages = 1000;
        const uint32_t mostMessages = keptMessages + 1;

        // Appends the definition (null: the scene had no root node) and the
        // messages its build posted, in order.
        void Write(const ModelDefinition* definition, const std::vector<std::string>& messages,
                   std::vector<char>& out);

        struct Answer
        {
            std::unique_ptr<ModelDefinition> definition;  // null when the scene had no root node
            std::vector<std::string> messages;
        };

        // false, with `error` saying what was wrong and nothing kept, for
        // anything Write would not have written.
        bool Read(const char* bytes, std::size_t size, Answer& answer, std::string& error);
    }
}
