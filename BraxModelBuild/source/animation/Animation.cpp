/*
 * Holds an animation's key frames in a map keyed by time, and turns an AnimationSequence into a
 * flat playback list of (key frame index, duration) items. Play must run before
 * GetKeyFramesAtTime. That method walks the list to find the two key frames around a time and the
 * blend factor between them, and wraps back to the looping frame once time passes the end. The
 * animation owns the channel key maps it lists and deletes them when destroyed.
 */
#include <BraxEngine/Animation.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace BraxEngine
{
    Animation::~Animation()
    {
        for (uint32_t index = 0; index < this->channelKeyMaps.count; ++index)
            delete this->channelKeyMaps.buffer[index];
    }

    uint32_t Animation::AddKeyFrame(double atTime)
    {
        // A key frame is added only when none exists at exactly that time, so a repeated time
        // keeps the first one; the index returned comes from the search made before the add.
        BraxCore::SearchResult found = this->keyFrames.Find(atTime);
        if (!found.exists)
            this->keyFrames.Add(atTime, KeyFrame{atTime});
        return found.index;
    }

    void Animation::AddKeyFrames(const double* times, uint32_t count)
    {
        std::vector<BraxCore::MapItem<double, KeyFrame>> items(count);
        for (uint32_t index = 0; index < count; ++index)
            items[index] = {times[index], KeyFrame{times[index]}};
        this->keyFrames.AddAll(items.data(), count);
    }

    bool Animation::FindKeyFrame(double atTime, uint32_t& index) const
    {
        BraxCore::SearchResult found = this->keyFrames.Find(atTime);
        // On a miss, `index` is left as the caller passed it.
        if (found.exists)
            index = found.index;
        return found.exists;
    }

    void Animation::Play(const AnimationSequence& sequence)
    {
        // Each call starts a fresh timeline, dropping earlier playback, duration and loop point;
        // with no key frames, nothing is queued and playing is not set.
        this->totalDuration = 0.0;
        this->playback.Clear();
        this->loopStart = -1;
        if (this->keyFrames.count == 0)
            return;

        const uint32_t last = this->keyFrames.count - 1;
        for (uint32_t frameIndex = 0; frameIndex < sequence.frames.count; ++frameIndex)
        {
            const AnimationSequenceFrame* frame = sequence.frames.buffer[frameIndex];
            // Key indices past the last key frame are clamped to it.
            uint32_t start = std::min(frame->startKey, last);
            uint32_t end = std::min(frame->endKey, last);
            // Only the last looping frame's start is kept, as the index its first item will take.
            if (frame->loop)
                this->loopStart = static_cast<int>(this->playback.count);

            // The timeline starts at its first key frame, not at 0: counted
            // from 0, a first key frame at t would be played from 2t on, and
            // one before 0 would cut as much off the end.
            double previous = this->keyFrames.buffer[start > 0 ? start - 1 : 0]->key;
            for (uint32_t key = start; key <= end; ++key)
            {
                double keyTime = this->keyFrames.buffer[key]->key;
                // Each item's duration is the gap from the key before it. With keys at 1.0, 1.5
                // and 2.5 and a frame over keys 0 to 2, the items are (0, 0), (1, 0.5) and (2,
                // 1.0), and totalDuration grows by 1.5.
                PlaybackItem item = {key, keyTime - previous};
                this->playback.PushBack(item);
                this->totalDuration += item.duration;
                previous = keyTime;
            }
            if (this->playback.count > 0)
                this->time = this->playback.buffer[0].duration;
        }
        this->playing = true;
    }

    bool Animation::GetKeyFramesAtTime(double atTime, uint32_t& firstKeyFrame, uint32_t& secondKeyFrame,
                                       float& factor) const
    {
        const uint32_t count = this->playback.count;
        if (count == 0 || std::isnan(atTime))
            return false;
        // A looping frame that added no items leaves loopStart equal to count, which would index
        // past the list.
        if (this->loopStart >= 0 && static_cast<uint32_t>(this->loopStart) >= count)
            return false;
        const PlaybackItem* items = this->playback.buffer;

        // The end comparison and the loop start count item 0's duration; the
        // item starts below do not.
        double position = atTime;
        // Past the end, a sequence without a loop holds its last pose, and one with a loop maps
        // the time into the span after the loop item's end.
        if (atTime > this->totalDuration)
        {
            if (this->loopStart < 0)
            {
                position = this->totalDuration;
            }
            else
            {
                // loopBegin sums items 0 through loopStart, so it includes the loop item's own
                // duration.
                double loopBegin = 0.0;
                for (int index = 0; index <= this->loopStart; ++index)
                    loopBegin += items[index].duration;
                double loopLength = this->totalDuration - loopBegin;
                position = loopBegin;
                if (loopLength > 0.0)
                {
                    double whole;
                    position = loopBegin + std::modf(atTime / loopLength, &whole) * loopLength;
                }
            }
        }

        uint32_t item = 0;
        double itemStart = 0.0;
        double start = 0.0;
        // Item i starts at the sum of durations 1 to i, and the last item whose start is not past
        // `position` is chosen; with the items above, position 0.7 picks item 1, which starts at
        // 0.5.
        for (uint32_t index = 1; index < count; ++index)
        {
            start += items[index].duration;
            if (start > position)
                break;
            item = index;
            itemStart = start;
        }

        // The blend target is the next item, or the loop item after the last one; with neither,
        // the last item blends with itself.
        uint32_t next = item;
        if (item + 1 < count)
            next = item + 1;
        else if (this->loopStart >= 0)
            next = static_cast<uint32_t>(this->loopStart);

        double nextDuration = items[next].duration;
        firstKeyFrame = items[item].keyFrameIndex;
        secondKeyFrame = items[next].keyFrameIndex;
        // The factor is measured against the next item's duration, the gap to its key: position
        // 0.7 gives (0.7 - 0.5) / 1.0 = 0.2. A zero gap gives 0 instead of a division by zero.
        factor = nextDuration != 0.0 ? static_cast<float>((position - itemStart) / nextDuration) : 0.0f;
        return true;
    }
}
