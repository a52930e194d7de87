#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

struct aiNodeAnim;

namespace BraxEngine
{
    // One key of a channel: its time in seconds on the file's timeline and
    // the bone's local pose then.
    struct MergedKey
    {
        double time;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };

    // Keys of each list left out, by why.
    struct SkippedKeys
    {
        unsigned int position = 0;
        unsigned int rotation = 0;
        unsigned int scaling = 0;
    };

    struct ChannelKeySkips
    {
        SkippedKeys timeless;   // a time that is not finite
        SkippedKeys unbounded;  // a value that is not finite, or a rotation of no length
    };

    // The keys of a channel, whose position, rotation and scaling lists may
    // each have keys of their own times. Three lists of the same times give
    // a key at each, as they stand. Otherwise there is a key at each time of
    // any list, holding each property's value then: between two keys of its
    // list, interpolated (positions and scales linearly, rotations along the
    // shorter arc); before the list's first key or after its last, that key;
    // from `rest` when the list has no key at all; of a list's keys at one
    // time, the last. Key times are offset +
    // ticks / ticksPerSecond. Rotations come out of unit length.
    void MergeChannelKeys(const aiNodeAnim& channel, double offset, double ticksPerSecond, const MergedKey& rest,
                          std::vector<MergedKey>& keys, ChannelKeySkips& skipped);
}
