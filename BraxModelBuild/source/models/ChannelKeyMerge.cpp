#include "ChannelKeyMerge.h"

#include "FiniteNumbers.h"

#include "../animation/KeyBlend.h"

#include <BraxEngine/Slerp.h>

#include <assimp/anim.h>

#include <algorithm>
#include <cmath>

namespace BraxEngine
{
    namespace
    {
        template <typename Value>
        struct TimedValue
        {
            double time;
            Value value;
        };

        bool Convert(const aiVector3D& value, glm::vec3& converted)
        {
            converted = glm::vec3(value.x, value.y, value.z);
            return IsFinite(value);
        }

        // Of unit length, or false: interpolating a rotation that is not, or
        // posing a bone by one, scales as much as it turns, and a long one
        // overflows. Its length is found in double, where no float squares
        // past the range. Every key is divided by it, one a hair from unit
        // length too: such keys are common, and the bone would grow and
        // shrink by as much from one key to the next.
        bool Convert(const aiQuaternion& value, glm::quat& converted)
        {
            const double w = value.w, x = value.x, y = value.y, z = value.z;
            const double length = std::sqrt(w * w + x * x + y * y + z * z);
            if (!std::isfinite(length) || !(length > 0.0))
                return false;
            converted = glm::quat(static_cast<float>(w / length), static_cast<float>(x / length),
                                  static_cast<float>(y / length), static_cast<float>(z / length));
            return true;
        }

        template <typename Key, typename Value>
        std::vector<TimedValue<Value>> UsableKeys(const Key* keys, unsigned int count, double offset,
                                                  double ticksPerSecond, unsigned int& timeless,
                                                  unsigned int& unbounded)
        {
            std::vector<TimedValue<Value>> usable;
            usable.reserve(count);
            for (unsigned int index = 0; index < count; ++index)
            {
                TimedValue<Value> entry;
                entry.time = offset + keys[index].mTime / ticksPerSecond;
                if (!std::isfinite(entry.time))
                    ++timeless;
                else if (!Convert(keys[index].mValue, entry.value))
                    ++unbounded;
                else
                    usable.push_back(entry);
            }
            return usable;
        }

        glm::vec3 Interpolate(const glm::vec3& a, const glm::vec3& b, float f) { return Lerp(a, b, f); }
        glm::quat Interpolate(const glm::quat& a, const glm::quat& b, float f) { return Slerp(a, b, f); }

        // A list's values at rising times, from a cursor that only moves on.
        template <typename Value>
        class ListReader
        {
        public:
            ListReader(const std::vector<TimedValue<Value>>& list, const Value& rest) : list(list), rest(rest) {}

            Value At(double time)
            {
                const size_t count = this->list.size();
                if (count == 0)
                    return this->rest;
                // past: the keys at or before the time.
                while (this->past < count && this->list[this->past].time <= time)
                    ++this->past;
                if (this->past == 0)
                    return this->list.front().value;
                const TimedValue<Value>& before = this->list[this->past - 1];
                if (before.time == time || this->past == count)
                    return before.value;
                const TimedValue<Value>& after = this->list[this->past];
                const float factor = static_cast<float>(TimeFraction(before.time, time, after.time));
                return Interpolate(before.value, after.value, factor);
            }

        private:
            const std::vector<TimedValue<Value>>& list;
            const Value rest;
            size_t past = 0;
        };

        template <typename First, typename Second>
        bool SameTimes(const std::vector<TimedValue<First>>& first, const std::vector<TimedValue<Second>>& second)
        {
            return first.size() == second.size() &&
                   std::equal(first.begin(), first.end(), second.begin(),
                              [](const TimedValue<First>& a, const TimedValue<Second>& b) { return a.time == b.time; });
        }

        // In time order; of several keys at one time, the last in the list
        // stands, since a key frame holds one pose.
        template <typename Value>
        void SortByTime(std::vector<TimedValue<Value>>& list)
        {
            std::stable_sort(list.begin(), list.end(),
                             [](const TimedValue<Value>& a, const TimedValue<Value>& b) { return a.time < b.time; });
            size_t kept = 0;
            for (size_t index = 0; index < list.size(); ++index)
            {
                if (kept > 0 && list[kept - 1].time == list[index].time)
                    list[kept - 1] = list[index];
                else
                    list[kept++] = list[index];
            }
            list.resize(kept);
        }
    }

    void MergeChannelKeys(const aiNodeAnim& channel, double offset, double ticksPerSecond, const MergedKey& rest,
                          std::vector<MergedKey>& keys, ChannelKeySkips& skipped)
    {
        std::vector<TimedValue<glm::vec3>> positions = UsableKeys<aiVectorKey, glm::vec3>(
            channel.mPositionKeys, channel.mNumPositionKeys, offset, ticksPerSecond, skipped.timeless.position,
            skipped.unbounded.position);
        std::vector<TimedValue<glm::quat>> rotations = UsableKeys<aiQuatKey, glm::quat>(
            channel.mRotationKeys, channel.mNumRotationKeys, offset, ticksPerSecond, skipped.timeless.rotation,
            skipped.unbounded.rotation);
        std::vector<TimedValue<glm::vec3>> scales = UsableKeys<aiVectorKey, glm::vec3>(
            channel.mScalingKeys, channel.mNumScalingKeys, offset, ticksPerSecond, skipped.timeless.scaling,
            skipped.unbounded.scaling);

        // Taken as they stand, in their own order: keys that share their
        // times need no interpolation.
        if (SameTimes(positions, rotations) && SameTimes(positions, scales))
        {
            keys.reserve(keys.size() + positions.size());
            for (size_t index = 0; index < positions.size(); ++index)
                keys.push_back(
                    MergedKey{positions[index].time, positions[index].value, rotations[index].value, scales[index].value});
            return;
        }

        SortByTime(positions);
        SortByTime(rotations);
        SortByTime(scales);
        std::vector<double> times;
        times.reserve(positions.size() + rotations.size() + scales.size());
        for (const auto& key : positions)
            times.push_back(key.time);
        for (const auto& key : rotations)
            times.push_back(key.time);
        for (const auto& key : scales)
            times.push_back(key.time);
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());

        ListReader<glm::vec3> position(positions, rest.position);
        ListReader<glm::quat> rotation(rotations, rest.rotation);
        ListReader<glm::vec3> scale(scales, rest.scale);
        keys.reserve(keys.size() + times.size());
        for (double time : times)
            keys.push_back(MergedKey{time, position.At(time), rotation.At(time), scale.At(time)});
    }
}
