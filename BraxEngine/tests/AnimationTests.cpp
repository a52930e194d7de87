/*
 * Exercises BraxEngine::Animation through its public fields. AddKeyFrame builds a sorted timeline
 * of key frames. Play turns an AnimationSequence of key-frame ranges into a playback list with
 * per-item durations, loopStart, totalDuration and time. GetKeyFramesAtTime maps a time onto two
 * key-frame indices and a blend factor. Key frames must be added before Play, and Play must run
 * before sampling. The expectations fix how durations follow key-frame gaps, how times past the
 * end wrap into the loop or hold the last key frame, and when sampling fails without writing its
 * outputs.
 */
#include <BraxEngine/Animation.h>

#include <gtest/gtest.h>

#include <cmath>

using BraxEngine::Animation;
using BraxEngine::AnimationSequence;

namespace
{
    // Key frames at 0, 0.25, 0.5 ... (count of them).
    void AddEvenKeyFrames(Animation& animation, uint32_t count)
    {
        // Thirty key frames run from 0 to 7.25, so every gap between neighbours is 0.25; the
        // expected durations rely on that spacing.
        for (uint32_t index = 0; index < count; ++index)
            animation.AddKeyFrame(0.25 * index);
    }

    void PlayOne(Animation& animation, uint32_t start, uint32_t end, bool loop)
    {
        AnimationSequence sequence;
        // The range is inclusive, and the playback durations expected below equal key-frame gaps,
        // not the 0.041 passed here.
        sequence.AddFrame(start, end, 0.041, loop);
        animation.Play(sequence);
    }
}

TEST(Animation, AddKeyFrameKeepsTheTimelineSortedAndReusesExactTimes)
{
    Animation animation;
    // Returned indices are positions at the moment of the call, so later insertions shift them:
    // 2.0 is answered with 0, later with 1.
    EXPECT_EQ(0u, animation.AddKeyFrame(2.0));
    EXPECT_EQ(0u, animation.AddKeyFrame(1.0));  // before the first: takes index 0
    EXPECT_EQ(2u, animation.AddKeyFrame(3.0));
    EXPECT_EQ(1u, animation.AddKeyFrame(2.0));  // exists: same key frame, nothing added
    EXPECT_EQ(1u, animation.AddKeyFrame(1.5));
    ASSERT_EQ(4u, animation.keyFrames.count);
    const double expected[] = {1.0, 1.5, 2.0, 3.0};
    for (uint32_t index = 0; index < 4; ++index)
    {
        EXPECT_EQ(expected[index], animation.keyFrames.buffer[index]->key);
        EXPECT_EQ(expected[index], animation.keyFrames.buffer[index]->value.time);
    }
}

TEST(Animation, PlayBuildsThePlaybackListOfALoopingRange)
{
    Animation animation;
    AddEvenKeyFrames(animation, 30);
    PlayOne(animation, 3, 10, true);

    // Keys 3 to 10 give 8 items, each timed by the gap back to the previous key frame (0.75 - 0.5
    // for key 3); totalDuration sums them, 8 x 0.25 = 2.0.
    ASSERT_EQ(8u, animation.playback.count);
    for (uint32_t index = 0; index < 8; ++index)
    {
        EXPECT_EQ(3 + index, animation.playback[index].keyFrameIndex);
        EXPECT_DOUBLE_EQ(0.25, animation.playback[index].duration);
    }
    EXPECT_EQ(0, animation.loopStart);
    EXPECT_DOUBLE_EQ(2.0, animation.totalDuration);
    // Play restarts time at the first item's duration: 0.25 here, 0 when the first item is key
    // frame 0.
    EXPECT_DOUBLE_EQ(0.25, animation.time);
    EXPECT_TRUE(animation.playing);
}

TEST(Animation, KeyFramesOfALoopingRangeAtTimes)
{
    struct Case { double time; uint32_t first; uint32_t second; float factor; };
    // The expectations place item i at 0.25 x i with factor (time - item start) / 0.25, e.g. 0.3
    // gives (0.3 - 0.25) / 0.25 = 0.2 on key 4; -1.0 gives -4, so the factor is not clamped.
    const Case cases[] = {
        {0.25, 4, 5, 0.0f},   // exactly an item's start: that item, factor 0
        {0.3, 4, 5, 0.2f},
        {0.1, 3, 4, 0.4f},    // before the second item's start: item 0
        {-1.0, 3, 4, -4.0f},  // negative times stay on item 0
        {1.75, 10, 3, 0.0f},  // the last item blends towards the loop item
        {2.0, 10, 3, 1.0f},   // the end itself, not yet wrapped
        {2.1, 5, 6, 0.4f},    // 0.25 + frac(2.1 / 1.75) x 1.75 = 0.6
        {3.85, 5, 6, 0.4f},   // once more round: 0.25 + frac(3.85 / 1.75) x 1.75 = 0.6
    };
    Animation animation;
    AddEvenKeyFrames(animation, 30);
    PlayOne(animation, 3, 10, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        uint32_t first = 99, second = 99;
        float factor = -99.0f;
        ASSERT_TRUE(animation.GetKeyFramesAtTime(c.time, first, second, factor));
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.second, second);
        EXPECT_NEAR(c.factor, factor, 1e-5f);
    }
}

TEST(Animation, WithoutALoopTheEndIsHeld)
{
    Animation animation;
    AddEvenKeyFrames(animation, 30);
    PlayOne(animation, 3, 10, false);
    // With no looping frame loopStart is -1 and any time from the end on holds key frame 10 as
    // both outputs.
    EXPECT_EQ(-1, animation.loopStart);
    for (double time : {2.0, 2.1, 100.0})
    {
        SCOPED_TRACE(time);
        uint32_t first = 0, second = 0;
        float factor = -1.0f;
        ASSERT_TRUE(animation.GetKeyFramesAtTime(time, first, second, factor));
        EXPECT_EQ(10u, first);
        EXPECT_EQ(10u, second);
        EXPECT_NEAR(1.0f, factor, 1e-6f);  // (D - s7) / d7: the last key frame either way
    }
}

TEST(Animation, RangesPastTheLastKeyFramePlayTheLastKeyFrameAlone)
{
    Animation animation;
    AddEvenKeyFrames(animation, 5);
    PlayOne(animation, 7, 12, true);
    // Both ends of 7..12 lie past key frame 4, the last of five, so the range collapses to that
    // key frame with its 0.25 gap from key frame 3.
    ASSERT_EQ(1u, animation.playback.count);
    EXPECT_EQ(4u, animation.playback[0].keyFrameIndex);
    EXPECT_DOUBLE_EQ(0.25, animation.playback[0].duration);
    EXPECT_DOUBLE_EQ(0.25, animation.totalDuration);

    // A loop of one item has no length past its start: it stays on that item.
    for (double time : {0.0, 0.25, 0.3, 7.0})
    {
        SCOPED_TRACE(time);
        uint32_t first = 0, second = 0;
        float factor = -1.0f;
        ASSERT_TRUE(animation.GetKeyFramesAtTime(time, first, second, factor));
        EXPECT_EQ(4u, first);
        EXPECT_EQ(4u, second);
        EXPECT_TRUE(std::isfinite(factor));
    }
}

TEST(Animation, SeveralFramesFollowOneAnotherAndTheLastLoopingOneWins)
{
    Animation animation;
    AddEvenKeyFrames(animation, 12);
    AnimationSequence sequence;
    // Frames append in order: keys 0, 1, 2; nothing for 6..4; keys 8 and 9 at playback index 3.
    // Key frame 0 has no predecessor, so its duration is 0 and the total is 4 x 0.25 = 1.0.
    sequence.AddFrame(0, 2, 0.0, true);
    sequence.AddFrame(6, 4, 0.0, false);  // start past end: selects nothing
    sequence.AddFrame(8, 9, 0.0, true);
    animation.Play(sequence);

    const uint32_t keys[] = {0, 1, 2, 8, 9};
    const double durations[] = {0.0, 0.25, 0.25, 0.25, 0.25};
    ASSERT_EQ(5u, animation.playback.count);
    for (uint32_t index = 0; index < 5; ++index)
    {
        EXPECT_EQ(keys[index], animation.playback[index].keyFrameIndex);
        EXPECT_DOUBLE_EQ(durations[index], animation.playback[index].duration);
    }
    // Two frames loop; loopStart takes the later one's first playback index.
    EXPECT_EQ(3, animation.loopStart);
    EXPECT_DOUBLE_EQ(1.0, animation.totalDuration);
    EXPECT_DOUBLE_EQ(0.0, animation.time);

    uint32_t first = 0, second = 0;
    float factor = 0.0f;
    // Key 8 sits at 0.75 and key 9 at 1.0, so 0.9 blends by (0.9 - 0.75) / 0.25 = 0.6.
    ASSERT_TRUE(animation.GetKeyFramesAtTime(0.9, first, second, factor));
    EXPECT_EQ(8u, first);
    EXPECT_EQ(9u, second);
    EXPECT_NEAR(0.6f, factor, 1e-5f);
    ASSERT_TRUE(animation.GetKeyFramesAtTime(1.0, first, second, factor));
    EXPECT_EQ(9u, first);
    EXPECT_EQ(8u, second);  // from the last item back to the loop item
    EXPECT_NEAR(0.0f, factor, 1e-6f);
    // Past the end: 0.75 + frac(1.2 / 0.25) x 0.25 = 0.95, in the loop's first item.
    ASSERT_TRUE(animation.GetKeyFramesAtTime(1.2, first, second, factor));
    EXPECT_EQ(8u, first);
    EXPECT_EQ(9u, second);
    EXPECT_NEAR(0.8f, factor, 1e-5f);
}

TEST(Animation, PlayAgainReplacesThePlaybackAndRestartsTheTime)
{
    Animation animation;
    AddEvenKeyFrames(animation, 30);
    PlayOne(animation, 3, 10, true);
    // Moving time far past the first range shows the next Play resets it.
    animation.time = 5.0;
    PlayOne(animation, 20, 21, false);
    // Nothing of the first range survives: two items, loopStart -1 and totalDuration 2 x 0.25.
    ASSERT_EQ(2u, animation.playback.count);
    EXPECT_EQ(20u, animation.playback[0].keyFrameIndex);
    EXPECT_EQ(-1, animation.loopStart);
    EXPECT_DOUBLE_EQ(0.5, animation.totalDuration);
    EXPECT_DOUBLE_EQ(0.25, animation.time);
}

TEST(Animation, NothingToSampleLeavesTheResultsAlone)
{
    // No key frames at all; a looping frame that selected nothing at the end.
    Animation empty;
    PlayOne(empty, 0, 3, true);
    // With an empty timeline Play builds no items and leaves playing false.
    EXPECT_FALSE(empty.playing);
    EXPECT_EQ(0u, empty.playback.count);

    Animation loopPastEnd;
    AddEvenKeyFrames(loopPastEnd, 6);
    AnimationSequence sequence;
    sequence.AddFrame(0, 2, 0.0, false);
    // The looping 5..1 selects nothing, yet loopStart becomes 3, the count after keys 0 to 2, one
    // past the last item.
    sequence.AddFrame(5, 1, 0.0, true);
    loopPastEnd.Play(sequence);
    EXPECT_EQ(3, loopPastEnd.loopStart);

    for (Animation* animation : {&empty, &loopPastEnd})
    {
        // NaN joins ordinary and far-past times; each call returns false and leaves the 77 and 7.0
        // sentinels unchanged.
        for (double time : {0.0, 0.3, 10.0, std::nan("")})
        {
            uint32_t first = 77, second = 77;
            float factor = 7.0f;
            EXPECT_FALSE(animation->GetKeyFramesAtTime(time, first, second, factor));
            EXPECT_EQ(77u, first);
            EXPECT_EQ(77u, second);
            EXPECT_EQ(7.0f, factor);
        }
    }
}

// Played from key frame 0, a timeline starts at its first key frame, before
// 0 or after it: the first pose is that key frame's and the whole timeline plays.
TEST(Animation, ATimelinePlaysFromItsFirstKeyFrame)
{
    for (double first : {-2.4, 0.5})
    {
        SCOPED_TRACE(first);
        // Key frame 0 gets duration 0 wherever it sits, so the gaps 1 and 3 give 4.0 for both
        // starting values.
        Animation animation;
        for (double offset : {0.0, 1.0, 4.0})
            animation.AddKeyFrame(first + offset);
        PlayOne(animation, 0, 2, false);
        EXPECT_DOUBLE_EQ(0.0, animation.time);
        EXPECT_DOUBLE_EQ(4.0, animation.totalDuration);

        uint32_t a = 0, b = 0;
        float factor = 0.0f;
        ASSERT_TRUE(animation.GetKeyFramesAtTime(0.0, a, b, factor));
        EXPECT_EQ(0u, a);
        EXPECT_EQ(1u, b);
        EXPECT_EQ(0.0f, factor);
        // Key 1's item starts at 1.0 and the gap to key 2 is 3.0, so (2.5 - 1.0) / 3.0 = 0.5.
        ASSERT_TRUE(animation.GetKeyFramesAtTime(2.5, a, b, factor));
        EXPECT_EQ(1u, a);
        EXPECT_EQ(2u, b);
        EXPECT_FLOAT_EQ(0.5f, factor);
        ASSERT_TRUE(animation.GetKeyFramesAtTime(4.0, a, b, factor));
        EXPECT_EQ(2u, a);
    }
}
