#pragma once

#include <assimp/scene.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// How an imported scene says its nodes stand at a time, worked out in double
// precision from the scene alone: every channel's position, rotation and
// scaling keys each at their own times (ticks over the animation's ticks per
// second, the animations one after another), interpolated linearly (rotations
// along the shorter arc) and held before the first and after the last key of
// each list, and every node placed by walking its parents. Each animation (a
// take) poses the nodes it has channels for from its first key to its last;
// past its end a node keeps the pose its last take left it in. No take's keys
// lie before the latest key of the takes before it: one that would moves
// later, and the takes after it with it, until its first key lies there. A
// take of one instant is a pose of its own: where the takes before it reach
// its time, it stands just after their latest key (the least step a double
// takes), and the takes after it begin just after it, so that it is shown
// neither in their place nor they in its. It shares nothing with the engine
// it checks.
class FilePoseReference
{
public:
    // Where a time lies when a take starts or ends there: the pose from the
    // time on (the starting take's) or up to it (the ending take's).
    enum class Side
    {
        from,
        upTo,
    };

    explicit FilePoseReference(const aiScene* scene) : scene(scene)
    {
        double offset = 0.0;
        double reached = -INFINITY;    // the latest key of the takes so far
        bool reachedByInstant = false;  // whether a take of one instant stands there
        for (unsigned int animationIndex = 0; animationIndex < scene->mNumAnimations; ++animationIndex)
        {
            const aiAnimation* animation = scene->mAnimations[animationIndex];
            const double rate = animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 1.0;
            this->takes.emplace_back();
            std::vector<TrackPlace> takeTracks;
            for (unsigned int channelIndex = 0; channelIndex < animation->mNumChannels; ++channelIndex)
            {
                const aiNodeAnim* channel = animation->mChannels[channelIndex];
                const aiNode* node = scene->mRootNode->FindNode(channel->mNodeName);
                if (node == nullptr)
                    continue;
                this->tracks[node].emplace_back();
                Track& track = this->tracks[node].back();
                track.take = animationIndex;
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
                this->takes.back().first = std::min(this->takes.back().first, track.first);
                this->takes.back().last = std::max(this->takes.back().last, track.last);
                takeTracks.push_back({node, this->tracks[node].size() - 1});
            }
            offset += animation->mDuration / rate;
            Span& take = this->takes.back();
            if (take.first <= take.last)
            {
                Place(takeTracks, reached, reachedByInstant, take, offset);
                if (take.last >= reached)
                {
                    reached = take.last;
                    reachedByInstant = take.first == take.last;
                }
            }
            for (const TrackPlace& place : takeTracks)
                AddKeyTimes(this->tracks[place.node][place.index]);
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
        Index();
        std::sort(this->keyTimes.begin(), this->keyTimes.end());
        this->keyTimes.erase(std::unique(this->keyTimes.begin(), this->keyTimes.end()), this->keyTimes.end());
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
    // Every time at which a list has a key, in order.
    const std::vector<double>& KeyTimes() const { return this->keyTimes; }

    // Whether a take of some length ends at the time and another begins
    // there: the only times at which the pose of either is right.
    bool TakesMeetAt(double time) const
    {
        bool ends = false, begins = false;
        for (const Span& take : this->takes)
        {
            if (take.first < take.last)
            {
                ends = ends || take.last == time;
                begins = begins || take.first == time;
            }
        }
        return ends && begins;
    }

    // The place of a node in what Globals gives.
    size_t IndexOf(const aiNode* node) const { return this->indexOf.at(node); }

    // Every node's transform in the scene's space at a time, by IndexOf.
    std::vector<glm::dmat4> Globals(double time, Side side = Side::from) const
    {
        std::vector<glm::dmat4> globals(this->nodes.size());
        for (size_t index = 0; index < this->nodes.size(); ++index)
        {
            const Node& node = this->nodes[index];
            const glm::dmat4 local = Local(node, time, side);
            globals[index] = node.parent != noParent ? globals[node.parent] * local : local;
        }
        return globals;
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
        for (double time : times)
        {
            for (const glm::dmat4& global : Globals(time))
                include(glm::dvec3(global[3]));
        }
        const std::vector<glm::dmat4> rest = Globals(this->first <= this->last ? this->first : 0.0);
        for (size_t index = 0; index < this->nodes.size(); ++index)
        {
            const aiNode* node = this->nodes[index].node;
            for (unsigned int meshIndex = 0; meshIndex < node->mNumMeshes; ++meshIndex)
            {
                const aiMesh* mesh = this->scene->mMeshes[node->mMeshes[meshIndex]];
                for (unsigned int vertex = 0; vertex < mesh->mNumVertices; ++vertex)
                {
                    const aiVector3D& p = mesh->mVertices[vertex];
                    include(glm::dvec3(rest[index] * glm::dvec4(p.x, p.y, p.z, 1.0)));
                }
            }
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

    // One channel: its keys, the time from its first key to its last, and
    // the take it belongs to.
    struct Track
    {
        std::vector<Timed<glm::dvec3>> positions;
        std::vector<Timed<glm::dquat>> rotations;
        std::vector<Timed<glm::dvec3>> scales;
        double first = INFINITY;
        double last = -INFINITY;
        unsigned int take = 0;
    };

    // The time from a take's first key to its last, over all its channels.
    struct Span
    {
        double first = INFINITY;
        double last = -INFINITY;
    };

    struct Parts
    {
        glm::dvec3 position;
        glm::dquat rotation;
        glm::dvec3 scale;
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

    void AddKeyTimes(const Track& track)
    {
        for (const auto& key : track.positions)
            this->keyTimes.push_back(key.time);
        for (const auto& key : track.rotations)
            this->keyTimes.push_back(key.time);
        for (const auto& key : track.scales)
            this->keyTimes.push_back(key.time);
    }

    // Where a track lies in tracks: a node's list may grow while a take is read.
    struct TrackPlace
    {
        const aiNode* node;
        size_t index;
    };

    template <typename Value>
    static void Move(std::vector<Timed<Value>>& list, double shift, double earliest)
    {
        for (auto& key : list)
            key.time = std::max(earliest, key.time + shift);
    }

    // A take that begins before the latest key of the takes before it moves
    // to begin there, or just after it where either is a take of one
    // instant; the takes after it move with it, and begin after an instant.
    void Place(const std::vector<TrackPlace>& takeTracks, double reached, bool reachedByInstant, Span& take,
               double& offset)
    {
        const bool instant = take.first == take.last;
        const double earliest = instant || reachedByInstant ? std::nextafter(reached, INFINITY) : reached;
        const double shift = earliest - take.first;
        if (take.first < earliest && std::isfinite(shift) && std::isfinite(take.last + shift))
        {
            take = Span{};
            for (const TrackPlace& place : takeTracks)
            {
                Track& track = this->tracks[place.node][place.index];
                Move(track.positions, shift, earliest);
                Move(track.rotations, shift, earliest);
                Move(track.scales, shift, earliest);
                if (track.first <= track.last)
                {
                    track.first = std::max(earliest, track.first + shift);
                    track.last = std::max(earliest, track.last + shift);
                    take.first = std::min(take.first, track.first);
                    take.last = std::max(take.last, track.last);
                }
            }
            if (std::isfinite(offset + shift))
                offset += shift;
        }
        const double next = std::nextafter(take.first, INFINITY);
        if (instant && offset <= take.first && std::isfinite(next))
            offset = next;
    }

    // Where a node's channels say it stands at a time: of the takes with a
    // channel for it, the last whose keys reach over the time on the side
    // asked for; else the last of one instant at that time; else the last
    // that began before, its keys held past its end; else, before any began,
    // the one that begins first. False when no channel has keys.
    bool Pose(const std::vector<Track>& tracks, const Parts& rest, double time, Side side, glm::dmat4& local) const
    {
        const Track* covering = nullptr;
        const Track* instantAt = nullptr;
        const Track* started = nullptr;
        const Track* earliest = nullptr;
        for (const Track& track : tracks)
        {
            if (track.first > track.last)
                continue;
            const Span& take = this->takes[track.take];
            const bool instant = take.first == take.last && take.first == time;
            const bool begun = side == Side::from ? take.first <= time : take.first < time;
            if (begun && (side == Side::from ? time < take.last : time <= take.last))
                covering = &track;
            if (instant)
                instantAt = &track;
            if (begun)
                started = &track;
            if (earliest == nullptr || take.first <= this->takes[earliest->take].first)
                earliest = &track;
        }
        const Track* deciding = covering != nullptr ? covering : instantAt;
        if (deciding == nullptr)
            deciding = started != nullptr ? started : earliest;
        if (deciding == nullptr)
            return false;
        local = Compose(TrackParts(*deciding, rest, time));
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

    static const size_t noParent = SIZE_MAX;

    // A node of the scene, where its parent lies among the nodes, its own
    // transformation, and for an animated node its channels and rest pose.
    struct Node
    {
        const aiNode* node;
        size_t parent;
        glm::dmat4 own;
        const std::vector<Track>* tracks;
        Parts rest;
    };

    // Every node of the tree, each after its parent, by its own parent
    // pointer (which need not name the node that holds it).
    void Index()
    {
        std::vector<const aiNode*> all{this->scene->mRootNode};
        for (size_t next = 0; next < all.size(); ++next)
        {
            for (unsigned int index = 0; index < all[next]->mNumChildren; ++index)
                all.push_back(all[next]->mChildren[index]);
        }
        std::vector<const aiNode*> chain;
        for (const aiNode* node : all)
        {
            chain.clear();
            for (const aiNode* step = node; step != nullptr && this->indexOf.count(step) == 0; step = step->mParent)
                chain.push_back(step);
            for (auto step = chain.rbegin(); step != chain.rend(); ++step)
            {
                const aiNode* placed = *step;
                // aiMatrix4x4 is row-major; glm is column-major.
                const aiMatrix4x4& m = placed->mTransformation;
                Node entry{placed,
                           placed->mParent != nullptr ? this->indexOf.at(placed->mParent) : noParent,
                           glm::dmat4(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4,
                                      m.b4, m.c4, m.d4),
                           nullptr,
                           {}};
                auto found = this->tracks.find(placed);
                if (found != this->tracks.end())
                {
                    entry.tracks = &found->second;
                    entry.rest = RestParts(m);
                }
                this->indexOf.emplace(placed, this->nodes.size());
                this->nodes.push_back(entry);
            }
        }
    }

    glm::dmat4 Local(const Node& node, double time, Side side) const
    {
        glm::dmat4 local;
        if (node.tracks != nullptr && Pose(*node.tracks, node.rest, time, side, local))
            return local;
        return node.own;
    }

    static Parts RestParts(const aiMatrix4x4& own)
    {
        aiVector3D scale, position;
        aiQuaternion rotation;
        own.Decompose(scale, rotation, position);
        return {glm::dvec3(position.x, position.y, position.z),
                glm::dquat(rotation.w, rotation.x, rotation.y, rotation.z), glm::dvec3(scale.x, scale.y, scale.z)};
    }

    static Parts TrackParts(const Track& track, const Parts& rest, double time)
    {
        return {Sample(track.positions, time, rest.position),
                glm::normalize(Sample(track.rotations, time, rest.rotation)), Sample(track.scales, time, rest.scale)};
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
    std::vector<Span> takes;
    std::vector<Node> nodes;
    std::unordered_map<const aiNode*, size_t> indexOf;
    std::vector<double> keyTimes;
    double first = INFINITY;
    double last = -INFINITY;
};
