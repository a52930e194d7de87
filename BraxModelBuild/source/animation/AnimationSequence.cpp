/*
 * Keeps an ordered list of heap-allocated playback frames, each a key range with a transition time
 * and loop flag, which the sequence deletes.
 */
#include <BraxEngine/AnimationSequence.h>

namespace BraxEngine
{
    AnimationSequence::~AnimationSequence()
    {
        for (uint32_t index = 0; index < this->frames.count; ++index)
            delete this->frames.buffer[index];
    }

    void AnimationSequence::AddFrame(uint32_t startKey, uint32_t endKey, double transitionTime, bool loop)
    {
        this->frames.PushBack(new AnimationSequenceFrame{startKey, endKey, transitionTime, loop});
    }
}
