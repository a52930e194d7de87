#include "ChannelPose.h"

#include "animation/KeyBlend.h"

namespace BraxEngine
{
    namespace
    {
        const TransformAnimationKey& KeyAt(const ChannelKeyMap& keys, uint32_t index)
        {
            // Channel maps hold transform keys only: the import and the model copy make no other.
            return *static_cast<const TransformAnimationKey*>(keys.buffer[index]->value);
        }
    }

    bool ChannelPoseAt(const ChannelKeyMap& keys, const BraxCore::Map<double, KeyFrame>& keyFrames, uint32_t keyFrame,
                       TransformAnimationKey& pose)
    {
        if (keys.count == 0)
            return false;
        const BraxCore::SearchResult found = keys.Find(static_cast<int>(keyFrame));
        if (found.exists)
        {
            pose = KeyAt(keys, found.index);
            return true;
        }
        if (found.index == 0)
        {
            pose = KeyAt(keys, 0);
            return true;
        }
        if (found.index == keys.count)
        {
            pose = KeyAt(keys, keys.count - 1);
            return true;
        }
        const uint32_t before = static_cast<uint32_t>(keys.buffer[found.index - 1]->key);
        const uint32_t after = static_cast<uint32_t>(keys.buffer[found.index]->key);
        // A key filed past the timeline's end has no time to blend by: the
        // nearer key that has one stands.
        if (after >= keyFrames.count || keyFrame >= keyFrames.count)
        {
            pose = KeyAt(keys, found.index - 1);
            return true;
        }
        const double factor = TimeFraction(keyFrames.buffer[before]->key, keyFrames.buffer[keyFrame]->key,
                                           keyFrames.buffer[after]->key);
        BlendKeys(KeyAt(keys, found.index - 1), KeyAt(keys, found.index), static_cast<float>(factor), pose);
        return true;
    }

    const ChannelKeyMap* ChannelAt(const ChannelKeyMap* const* channels, size_t count, uint32_t keyFrame,
                                   KeyFrameSide side)
    {
        const bool ending = side == KeyFrameSide::ending;
        const ChannelKeyMap* instant = nullptr;
        const ChannelKeyMap* started = nullptr;
        const ChannelKeyMap* earliest = nullptr;
        uint32_t earliestFirst = 0;
        for (size_t index = count; index-- > 0;)
        {
            const ChannelKeyMap* keys = channels[index];
            if (keys->count == 0)
                continue;
            const uint32_t first = static_cast<uint32_t>(keys->buffer[0]->key);
            const uint32_t last = static_cast<uint32_t>(keys->buffer[keys->count - 1]->key);
            if (ending ? first < keyFrame && keyFrame <= last : first <= keyFrame && keyFrame < last)
                return keys;
            // A channel keyed at this key frame alone stands only where no
            // channel reaches over the interval: one that does moves its
            // bone there, and a lone key among its keys would outvote it.
            if (first == keyFrame && last == keyFrame && instant == nullptr)
                instant = keys;
            const bool hasStarted = ending ? first < keyFrame : first <= keyFrame;
            if (hasStarted && started == nullptr)
                started = keys;
            if (earliest == nullptr || first < earliestFirst)
            {
                earliest = keys;
                earliestFirst = first;
            }
        }
        if (instant != nullptr)
            return instant;
        return started != nullptr ? started : earliest;
    }
}
