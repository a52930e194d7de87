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

    // Of the channels that move one bone (the takes of a file, one after
    // another on the timeline), the one that poses it at a key frame: the
    // last whose keys reach over the key frame, or else the one whose keys
    // end nearest to it in time, the later of two as near. Null when none
    // has keys.
    const ChannelKeyMap* ChannelAt(const ChannelKeyMap* const* channels, size_t count,
                                   const BraxCore::Map<double, KeyFrame>& keyFrames, uint32_t keyFrame);
}
