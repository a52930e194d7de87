#pragma once

#include <BraxCore/Vector.h>

#include <cstdint>

namespace BraxEngine
{
    // A range of key frames to play, endKey included.
    struct AnimationSequenceFrame
    {
        uint32_t startKey;
        uint32_t endKey;
        // Kept with the frame for callers that blend; playback takes its pace
        // from the key-frame times alone.
        double transitionTime;
        bool loop;
    };

    // What Animation::Play is asked to play; the animation keeps nothing of it.
    class AnimationSequence
    {
    public:
        AnimationSequence() = default;
        AnimationSequence(const AnimationSequence&) = delete;
        AnimationSequence& operator=(const AnimationSequence&) = delete;
        virtual ~AnimationSequence();

        void AddFrame(uint32_t startKey, uint32_t endKey, double transitionTime, bool loop);

        BraxCore::Vector<AnimationSequenceFrame*> frames;
    };
}
