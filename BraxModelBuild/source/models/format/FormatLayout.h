#pragma once

#include <cstddef>
#include <cstdint>

namespace BraxEngine
{
    namespace DefinitionFormat
    {
        // What the writer and the reader agree on beyond the interface.
        const char magic[4] = {'V', 'D', 'E', 'F'};
        const uint32_t noParent = 0xFFFFFFFF;
        // The engine poses a bone by recursion up its chain of parents, which
        // holds at most this many bones, the bone itself included; the worker
        // refuses a scene nested deeper, so none of its answers holds more.
        const uint32_t deepestChain = 1000;

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The definition format copies little-endian numbers as they lie in memory."
#endif

        // Names and messages are padded to whole 4-byte units.
        inline size_t PaddingAfter(size_t length) { return (4 - length % 4) % 4; }

        // A bone's pose and a key are written alike: position, rotation
        // (x, y, z, w) and scale.
        const size_t transformFloats = 3 + 4 + 3;
        // A bone's pose, then its offset and skinning matrices.
        const size_t boneFloats = transformFloats + 16 + 16;

        // The fewest bytes each record can take, by which every count is
        // held to the bytes left before anything is made for it.
        const size_t leastMessageBytes = 4;
        // Parent, place, name length and the bone's floats.
        const size_t leastBoneBytes = 3 * 4 + boneFloats * 4;
        // Usage, the format's pair count and its five pairs, vertex and index
        // counts, a vertex of the layout's 14 floats, a triangle, and whether
        // it has weights.
        const size_t leastMeshBytes = 4 + 4 + 5 * 8 + 8 + 14 * 4 + 3 * 4 + 4;
        const size_t weightBytes = 8;
        // Bone, weight count and a weight: a list without weights is never written.
        const size_t leastWeightEntryBytes = 8 + weightBytes;
        const size_t keyFrameBytes = 8;
        // Key-frame index and a transform.
        const size_t keyBytes = 4 + transformFloats * 4;
        // Its time, and a key of its own after the timeline: a key frame
        // without keys is never written.
        const size_t leastKeyFrameBytes = keyFrameBytes + keyBytes;
        // Bone, key count and at least one key: a channel without keys is never written.
        const size_t leastChannelBytes = 8 + keyBytes;
    }
}
