#pragma once

#include <assimp/scene.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

// How an imported scene says its nodes stand at a time, worked out in double
// precision from the scene alone: every channel's position, rotation and
// scaling keys each at their own times (ticks over the animation's ticks per
// second, the animations one after another), interpolated linearly (rotations
// along the shorter arc) and held before the first and after the last key of
// each list, and every node placed by walking its parents. It shares nothing
// with the engine it checks.
class FilePoseReference
{
public:
    explicit FilePoseReference(const aiScene* scene) : scene(scene)
    {
        double offset = 0.0;
        for (unsigned int animationIndex = 0; animationIndex < scene->mNumAnimations; ++animationIndex)
        {
            const aiAnimation* animation = scene->mAnimations[animationIndex];
            const double rate = animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 1.0;
            for (unsigned int channelIndex = 0; channelIndex < animation->mNumChannels; ++channelIndex)
            {
                const aiNodeAnim* channel = animation->mChannels[channelIndex];
                const aiNode* node = scene->mRootNode->FindNode(channel->mNodeName);
                if (node == nullptr)
                    continue;
                this->tracks[node].emplace_back();
                Track& track = this->tracks[node].back();
                for (unsigned int key = 0; key < channel->mNumPositionKeys; ++key)
                    AddVector(track.positions, channel->mPositionKeys[key], offset, rate);
                for (unsigned int key = 0; key < channel->mNumScalingKeys; ++key)
                    AddVector(track.scales, channel->mScalingKeys[key], offset, rate);
                for (unsigned int key = 0; key < channel->mNumRotationKeys; ++key)
                {
                    const aiQuatKey& value = channel->mRotationKeys[key];
                    glm::dquat rotation(value.mValue.w, value.mValue.x, value.mValue.y, value.mValue.z);
                    const double length = std::sqrt(glm::dot(rotation, rotation));
                    const double time = offset + value.mTime / rate;
                    if (std::isfinite(time) && std::isfinite(length) && length > 0.0)
                        track.rotations.push_back({time, rotation / length});
                }
                Order(track.positions);
                Order(track.rotations);
                Order(track.scales);
                for (const auto& key : track.positions)
                    Widen(track, key.time);
                for (const auto& key : track.rotations)
                    Widen(track, key.time);
                for (const auto& key : track.scales)
                    Widen(track, key.time);
            }
            offset += animation->mDuration / rate;
        }
        for (const auto& entry : this->tracks)
        {
            for (const Track& track : entry.second)
            {
                if (track.first <= track.last)
                {
                    this->first = std::min(this->first, track.first);
                    this->last = std::max(this->last, track.last);
                }
            }
        }
    }

    bool Animated() const { return this->first <= this->last; }

    // The nodes that channels move.
    std::vector<const aiNode*> AnimatedNodes() const
    {
        std::vector<const aiNode*> nodes;
        for (const auto& entry : this->tracks)
            nodes.push_back(entry.first);
        return nodes;
    }
    double FirstKeyTime() const { return this->first; }
    double LastKeyTime() const { return this->last; }

    // The node's transform in the scene's space at a time.
    glm::dmat4 Global(const aiNode* node, double time) const
    {
        glm::dmat4 global(1.0);
        for (const aiNode* step = node; step != nullptr; step = step->mParent)
            global = Local(step, time) * global;
        return global;
    }

    // Where the vertices of the scene's meshes stand as their nodes place them, and where every node stands
    // at each of the times: the model's extent is the diagonal of their box.
    double Extent(const std::vector<double>& times) const
    {
        glm::dvec3 low(INFINITY), high(-INFINITY);
        auto include = [&](const glm::dvec3& point) {
            if (std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z))
            {
                low = glm::min(low, point);
                high = glm::max(high, point);
            }
        };
        std::vector<const aiNode*> pending{this->scene->mRootNode};
        while (!pending.empty())
        {
            const aiNode* node = pending.back();
            pending.pop_back();
            for (double time : times)
                include(glm::dvec3(Global(node, time)[3]));
            const glm::dmat4 rest = Global(node, this->first <= this->last ? this->first : 0.0);
            for (unsigned int index = 0; index < node->mNumMeshes; ++index)
            {
                const aiMesh* mesh = this->scene->mMeshes[node->mMeshes[index]];
                for (unsigned int vertex = 0; vertex < mesh->mNumVertices; ++vertex)
                {
                    const aiVector3D& p = mesh->mVertices[vertex];
                    include(glm::dvec3(rest * glm::dvec4(p.x, p.y, p.z, 1.0)));
                }
            }
            for (unsigned int index = 0; index < node->mNumChildren; ++index)
                pending.push_back(node->mChildren[index]);
        }
        const double diagonal = low.x <= high.x ? glm::length(high - low) : 0.0;
        return diagonal > 0.0 ? diagonal : 1.0;
    }

private:
    template <typename Value>
    struct Timed
    {
        double time;
        Value value;
    };

    // One channel: its keys, and the time from its first key to its last.
    struct Track
    {
        std::vector<Timed<glm::dvec3>> positions;
        std::vector<Timed<glm::dquat>> rotations;
        std::vector<Timed<glm::dvec3>> scales;
        double first = INFINITY;
        double last = -INFINITY;
    };

    // In time order; of several keys at one time (a jump), the last in the
    // file stands, since one time has one pose.
    template <typename Value>
    static void Order(std::vector<Timed<Value>>& list)
    {
        std::stable_sort(list.begin(), list.end(),
                         [](const Timed<Value>& a, const Timed<Value>& b) { return a.time < b.time; });
        std::vector<Timed<Value>> kept;
        for (const Timed<Value>& key : list)
        {
            if (!kept.empty() && kept.back().time == key.time)
                kept.back() = key;
            else
                kept.push_back(key);
        }
        list.swap(kept);
    }

    static void AddVector(std::vector<Timed<glm::dvec3>>& list, const aiVectorKey& key, double offset, double rate)
    {
        const double time = offset + key.mTime / rate;
        const glm::dvec3 value(key.mValue.x, key.mValue.y, key.mValue.z);
        if (std::isfinite(time) && std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z))
            list.push_back({time, value});
    }

    static void Widen(Track& track, double time)
    {
        track.first = std::min(track.first, time);
        track.last = std::max(track.last, time);
    }

    // Where a node's channels (one per take of a file, one after another)
    // say it stands at a time: the last channel whose keys reach over the
    // time decides, or else the one whose keys end nearest to it, the later
    // of two as near. False when no channel has keys.
    bool Pose(const std::vector<Track>& tracks, const aiMatrix4x4& own, double time, glm::dmat4& local) const
    {
        const Track* deciding = nullptr;
        double nearest = INFINITY;
        for (const Track& track : tracks)
        {
            if (track.first > track.last)
                continue;
            const double distance =
                time < track.first ? track.first - time : (time > track.last ? time - track.last : -1.0);
            if (distance < 0.0 || (nearest >= 0.0 && distance <= nearest))
            {
                deciding = &track;
                nearest = distance;
            }
        }
        if (deciding == nullptr)
            return false;
        local = Compose(TrackParts(*deciding, own, time));
        return true;
    }

    static glm::dvec3 Between(const glm::dvec3& a, const glm::dvec3& b, double f) { return glm::mix(a, b, f); }
    static glm::dquat Between(const glm::dquat& a, const glm::dquat& b, double f) { return glm::slerp(a, b, f); }

    // A list's value at a time: its key there, its two keys around the time interpolated, or its nearest end.
    template <typename Value>
    static Value Sample(const std::vector<Timed<Value>>& list, double time, const Value& none)
    {
        if (list.empty())
            return none;
        auto after = std::upper_bound(list.begin(), list.end(), time,
                                      [](double t, const Timed<Value>& key) { return t < key.time; });
        if (after == list.begin())
            return list.front().value;
        const Timed<Value>& before = *(after - 1);
        if (after == list.end() || before.time == time)
            return before.value;
        return Between(before.value, after->value, (time - before.time) / (after->time - before.time));
    }

    glm::dmat4 Local(const aiNode* node, double time) const
    {
        const aiMatrix4x4& m = node->mTransformation;
        glm::dmat4 local;
        auto found = this->tracks.find(node);
        if (found != this->tracks.end() && Pose(found->second, m, time, local))
            return local;
        // aiMatrix4x4 is row-major; glm is column-major.
        return glm::dmat4(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4,
                          m.d4);
    }

    struct Parts
    {
        glm::dvec3 position;
        glm::dquat rotation;
        glm::dvec3 scale;
    };

    static Parts TrackParts(const Track& track, const aiMatrix4x4& own, double time)
    {
        aiVector3D restScale, restPosition;
        aiQuaternion restRotation;
        own.Decompose(restScale, restRotation, restPosition);
        return {Sample(track.positions, time, glm::dvec3(restPosition.x, restPosition.y, restPosition.z)),
                glm::normalize(Sample(track.rotations, time,
                                      glm::dquat(restRotation.w, restRotation.x, restRotation.y, restRotation.z))),
                Sample(track.scales, time, glm::dvec3(restScale.x, restScale.y, restScale.z))};
    }

    static glm::dmat4 Compose(const Parts& parts)
    {
        glm::dmat4 local = glm::mat4_cast(parts.rotation);
        local[0] *= parts.scale.x;
        local[1] *= parts.scale.y;
        local[2] *= parts.scale.z;
        local[3] = glm::dvec4(parts.position, 1.0);
        return local;
    }

    const aiScene* scene;
    std::map<const aiNode*, std::vector<Track>> tracks;
    double first = INFINITY;
    double last = -INFINITY;
};
