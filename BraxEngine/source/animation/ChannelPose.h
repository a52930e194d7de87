#pragma once

#include <BraxEngine/Animation.h>

#include <cstdint>

namespace BraxEngine
{
    // The pose a channel gives its bone at a key frame of the timeline: its
    // own key there; where it has none, its keys before and after blended by
    // their key frames' times; before its first key or after its last, that
    // key. A channel keyed more sparsely than the timeline thus moves between
    // its own keys. Two binary searches in the channel's own keys, so that a
    // frame costs the same per channel however many key frames other
    // channels add. False for a channel without keys.
    bool ChannelPoseAt(const ChannelKeyMap& keys, const BraxCore::Map<double, KeyFrame>& keyFrames, uint32_t keyFrame,
                       TransformAnimationKey& pose);

    // Where a key frame lies in the interval being played: at its start
    // (the pose from the key frame on) or at its end (the pose up to it).
    enum class KeyFrameSide
    {
        starting,
        ending,
    };

    // Of the channels that move one bone (the takes of a file, one after
    // another on the timeline), the one that poses it at a key frame. The
    // last whose keys reach over the interval on the key frame's side: so
    // where one take ends on the key frame at which the next begins, the
    // interval before is the ending take's and the one after the next
    // take's. Else the last keyed at the key frame alone, a take of one
    // instant, which has that key frame to itself. Else the last that began
    // before the interval, holding its last key past its end, as a bone
    // keeps the pose its take left it in; else, before any began, the one
    // that begins first. Null when none has keys. Linear in the channels;
    // the key frames' times play no part.
    const ChannelKeyMap* ChannelAt(const ChannelKeyMap* const* channels, size_t count, uint32_t keyFrame,
                                   KeyFrameSide side);
}
