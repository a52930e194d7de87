#pragma once

#include <BraxCore/Map.h>
#include <BraxCore/Vector.h>
#include <BraxEngine/AnimationKey.h>
#include <BraxEngine/AnimationSequence.h>

#include <cstdint>

namespace BraxEngine
{
    struct KeyFrame
    {
        double time;
    };

    // One bone's keys by key-frame index.
    typedef BraxCore::Map<int, AnimationKey*> ChannelKeyMap;

    struct PlaybackItem
    {
        uint32_t keyFrameIndex;
        // From the timeline's previous key frame (0 for key frame 0, where the timeline starts).
        double duration;
    };

    // One timeline of key frames shared by every channel of a model, and what
    // is being played on it.
    class Animation
    {
    public:
        Animation() = default;
        Animation(const Animation&) = delete;
        Animation& operator=(const Animation&) = delete;
        // Deletes the channel key maps, not the keys they point to.
        ~Animation();

        // The index of the key frame at exactly this time, made when missing;
        // later key frames move up by one.
        uint32_t AddKeyFrame(double time);

        // A key frame at each of the times not yet on the timeline, all at
        // once: key frames added one by one in no time order move the later
        // ones for each. Indices taken before go stale where earlier times come in.
        void AddKeyFrames(const double* times, uint32_t count);

        // The index of the key frame at exactly this time; false when there is none.
        bool FindKeyFrame(double time, uint32_t& index) const;

        void Play(const AnimationSequence& sequence);

        // The pose at a time: the first key frame blended towards the second by
        // factor. False, with nothing written, when nothing can be sampled (an
        // empty playback list, or a loop item past its end): callers keep the
        // pose they have.
        bool GetKeyFramesAtTime(double atTime, uint32_t& firstKeyFrame, uint32_t& secondKeyFrame,
                                float& factor) const;

        BraxCore::Map<double, KeyFrame> keyFrames;
        BraxCore::Vector<ChannelKeyMap*> channelKeyMaps;
        BraxCore::Vector<PlaybackItem> playback;
        double totalDuration = 0.0;
        bool playing = false;
        double time = 0.0;
        int loopStart = -1;
    };
}
