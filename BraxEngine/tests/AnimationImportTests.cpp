#include "ModelTestSupport.h"
#include "TestPNG.h"

#include "models/ModelImportSettings.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/Slerp.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace BraxEngine;

// Where an imported key plays and how a model plays its channels. The keys of
// the crafted scenes carry their own time in seconds as their position's x, so
// that a key filed under the wrong key frame shows.

namespace
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();

    struct Key
    {
        double ticks;
        float x;  // the position's x; the time in seconds unless the case says otherwise
    };

    aiNode* NewNode(const char* name, aiNode* parent)
    {
        aiNode* node = new aiNode(name);
        node->mParent = parent;
        return node;
    }

    // A root with one child node of each name.
    std::unique_ptr<aiScene> NewScene(std::initializer_list<const char*> names)
    {
        std::unique_ptr<aiScene> scene(new aiScene());
        scene->mRootNode = NewNode("Root", nullptr);
        scene->mRootNode->mChildren = new aiNode*[names.size()];
        for (const char* name : names)
            scene->mRootNode->mChildren[scene->mRootNode->mNumChildren++] = NewNode(name, scene->mRootNode);
        return scene;
    }

    aiNodeAnim* NewChannel(const char* node, const std::vector<Key>& keys)
    {
        aiNodeAnim* channel = new aiNodeAnim();
        channel->mNodeName = aiString(node);
        const unsigned int count = static_cast<unsigned int>(keys.size());
        channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys = count;
        channel->mPositionKeys = new aiVectorKey[count];
        channel->mRotationKeys = new aiQuatKey[count];
        channel->mScalingKeys = new aiVectorKey[count];
        for (unsigned int index = 0; index < count; ++index)
        {
            channel->mPositionKeys[index] = aiVectorKey(keys[index].ticks, aiVector3D(keys[index].x, 0.0f, 0.0f));
            channel->mRotationKeys[index] = aiQuatKey(keys[index].ticks, aiQuaternion());
            channel->mScalingKeys[index] = aiVectorKey(keys[index].ticks, aiVector3D(1.0f, 1.0f, 1.0f));
        }
        return channel;
    }

    void AddAnimation(aiScene& scene, double duration, double ticksPerSecond, std::vector<aiNodeAnim*> channels)
    {
        aiAnimation* animation = new aiAnimation();
        animation->mDuration = duration;
        animation->mTicksPerSecond = ticksPerSecond;
        animation->mNumChannels = static_cast<unsigned int>(channels.size());
        animation->mChannels = new aiNodeAnim*[channels.size()];
        std::copy(channels.begin(), channels.end(), animation->mChannels);
        aiAnimation** animations = new aiAnimation*[scene.mNumAnimations + 1];
        std::copy(scene.mAnimations, scene.mAnimations + scene.mNumAnimations, animations);
        animations[scene.mNumAnimations++] = animation;
        delete[] scene.mAnimations;
        scene.mAnimations = animations;
    }

    // A mesh of one triangle, its first corner weighted to the first bone
    // and the other two to the second.
    void AddWeightedTriangle(aiScene& scene, const char* firstBone, const char* secondBone)
    {
        aiMesh* mesh = new aiMesh();
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        mesh->mNumVertices = 3;
        mesh->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->mNumFaces = 1;
        mesh->mFaces = new aiFace[1];
        mesh->mFaces[0].mNumIndices = 3;
        mesh->mFaces[0].mIndices = new unsigned int[3]{0, 1, 2};
        mesh->mNumBones = 2;
        mesh->mBones = new aiBone*[2];
        const char* names[] = {firstBone, secondBone};
        for (int index = 0; index < 2; ++index)
        {
            aiBone* bone = new aiBone();
            bone->mName = aiString(names[index]);
            bone->mNumWeights = index == 0 ? 1 : 2;
            bone->mWeights = index == 0 ? new aiVertexWeight[1]{{0, 1.0f}}
                                        : new aiVertexWeight[2]{{1, 1.0f}, {2, 1.0f}};
            mesh->mBones[index] = bone;
        }
        scene.mNumMeshes = 1;
        scene.mMeshes = new aiMesh*[1]{mesh};
        scene.mRootNode->mNumMeshes = 1;
        scene.mRootNode->mMeshes = new unsigned int[1]{0};
    }

    const Bone* ModelBone(const Model& model, const char* name)
    {
        BraxCore::SearchResult found = model.bones.Find(name);
        return found.exists ? model.bones.buffer[found.index]->value : nullptr;
    }

    // Every key of every channel lies at the time its x gives; returns how many there are.
    uint32_t ExpectEveryKeyAtItsOwnTime(const Animation& animation)
    {
        uint32_t filed = 0;
        for (uint32_t channel = 0; channel < animation.channelKeyMaps.count; ++channel)
        {
            const ChannelKeyMap* keys = animation.channelKeyMaps[channel];
            for (uint32_t key = 0; key < keys->count; ++key)
            {
                const uint32_t frame = static_cast<uint32_t>(keys->buffer[key]->key);
                const auto* transform = dynamic_cast<const TransformAnimationKey*>(keys->buffer[key]->value);
                EXPECT_LT(frame, animation.keyFrames.count);
                EXPECT_NE(nullptr, transform);
                if (frame >= animation.keyFrames.count || transform == nullptr)
                    continue;
                EXPECT_EQ(animation.keyFrames.buffer[frame]->value.time, transform->position.x)
                    << "channel " << channel << ", key frame " << frame;
                ++filed;
            }
        }
        return filed;
    }

    std::vector<double> KeyFrameTimes(const Animation& animation)
    {
        std::vector<double> times;
        for (uint32_t frame = 0; frame < animation.keyFrames.count; ++frame)
            times.push_back(animation.keyFrames.buffer[frame]->value.time);
        return times;
    }

    void Play(Model& model, uint32_t start, uint32_t end)
    {
        AnimationSequence sequence;
        sequence.AddFrame(start, end, 0.041, false);
        model.animation.Play(sequence);
    }

    // What a case leaves to check: the definition, a model of it, and what
    // the import printed.
    struct Imported
    {
        std::unique_ptr<ModelDefinition> definition;
        std::unique_ptr<Model> model;
        std::string printed;
    };
}

TEST_F(ModelLibraryTest, AnimationKeysPlayAtTheirOwnTimes)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<aiScene>()> scene;
        std::vector<double> keyFrameTimes;
        uint32_t keys;
        std::vector<std::string> messages;
        std::function<void(Imported&)> check;
    };
    std::vector<Key> falling;
    for (int key = 999; key >= 0; --key)
        falling.push_back({static_cast<double>(key), static_cast<float>(key)});
    std::vector<double> fallingTimes;
    for (int key = 0; key < 1000; ++key)
        fallingTimes.push_back(key);

    const Case cases[] = {
        {"A keyed at 0 and 2 s, B at 0, 1 and 2 s",
         [] {
             std::unique_ptr<aiScene> scene = NewScene({"A", "B"});
             AddAnimation(*scene, 2.0, 1.0,
                          {NewChannel("A", {{0, 0}, {2, 2}}), NewChannel("B", {{0, 0}, {1, 1}, {2, 2}})});
             return scene;
         },
         {0.0, 1.0, 2.0}, 5, {},
         [](Imported& imported) {
             // At 1 s A has no key: it stands between its own keys, and
             // moves on between 1 and 2 s; it reaches its pose of 2 s at 2 s.
             Play(*imported.model, 0, 2);
             imported.model->Update(1.0);
             EXPECT_FLOAT_EQ(1.0f, ModelBone(*imported.model, "A")->position.x);
             EXPECT_FLOAT_EQ(1.0f, ModelBone(*imported.model, "B")->position.x);
             imported.model->Update(0.75);
             EXPECT_FLOAT_EQ(1.75f, ModelBone(*imported.model, "A")->position.x);
             imported.model->Update(0.75);
             EXPECT_FLOAT_EQ(2.0f, ModelBone(*imported.model, "A")->position.x);
             EXPECT_FLOAT_EQ(2.0f, ModelBone(*imported.model, "B")->position.x);
         }},
        {"1,000 keys in falling time order", [&] {
             std::unique_ptr<aiScene> scene = NewScene({"A"});
             AddAnimation(*scene, 999.0, 1.0, {NewChannel("A", falling)});
             return scene;
         },
         fallingTimes, 1000, {}, nullptr},
        // The first animation counts 2 ticks a second and lasts 4 ticks,
        // past its last key at 2 ticks (1 s); the second, at 1 tick a
        // second, starts when the first has lasted its 2 s.
        {"two animations, the first lasting past its last key",
         [] {
             std::unique_ptr<aiScene> scene = NewScene({"A"});
             AddAnimation(*scene, 4.0, 2.0, {NewChannel("A", {{0, 0}, {2, 1}})});
             AddAnimation(*scene, 1.0, 1.0, {NewChannel("A", {{0, 2}, {1, 3}})});
             return scene;
         },
         {0.0, 1.0, 2.0, 3.0}, 4, {}, nullptr},
        // The second animation starts at a time that is no number: its keys
        // have no place on the timeline.
        {"a NaN duration before an animation",
         [] {
             std::unique_ptr<aiScene> scene = NewScene({"A"});
             AddAnimation(*scene, notANumber, 1.0, {NewChannel("A", {{0, 0}, {1, 1}})});
             AddAnimation(*scene, 1.0, 1.0, {NewChannel("A", {{0, 0}, {0.5, 0.5}})});
             return scene;
         },
         {0.0, 1.0}, 2, {"DefinitionBuilder::CreateDefinition() - Channel A has 2 position, 2 rotation and 2 scaling keys without a time, "
          "skipped."},
         nullptr},
        {"keys whose values are not finite",
         [] {
             std::unique_ptr<aiScene> scene = NewScene({"A"});
             aiNodeAnim* channel = NewChannel("A", {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
             channel->mPositionKeys[1].mValue.y = static_cast<float>(notANumber);
             channel->mRotationKeys[2].mValue.w = std::numeric_limits<float>::infinity();
             AddAnimation(*scene, 3.0, 1.0, {channel});
             return scene;
         },
         // Each list loses its own key: the position's at 1 s and the
         // rotation's at 2 s are interpolated from the keys left.
         {0.0, 1.0, 2.0, 3.0}, 4,
         {"DefinitionBuilder::CreateDefinition() - Channel A has 1 position, 1 rotation and 0 scaling keys with a value "
          "that is not finite or a rotation of no length, skipped."},
         [](Imported& imported) {
             Play(*imported.model, 0, 3);
             imported.model->Update(1.5);
             EXPECT_FLOAT_EQ(1.5f, ModelBone(*imported.model, "A")->position.x);
         }},
        // Positions at 0, 1 and 2 s, rotations at 0 and 2 s (the second of
        // twice unit length), one scaling key at 0.5 s: a key at each time
        // of any list, each list interpolated or held at the others.
        {"lists of their own times",
         [] {
             std::unique_ptr<aiScene> scene = NewScene({"A"});
             aiNodeAnim* channel = NewChannel("A", {{0, 0}, {1, 1}, {2, 2}});
             const float half = std::sqrt(0.5f);
             delete[] channel->mRotationKeys;
             channel->mNumRotationKeys = 2;
             channel->mRotationKeys =
                 new aiQuatKey[2]{{0.0, aiQuaternion()}, {2.0, aiQuaternion(2 * half, 0.0f, 0.0f, 2 * half)}};
             delete[] channel->mScalingKeys;
             channel->mNumScalingKeys = 1;
             channel->mScalingKeys = new aiVectorKey[1]{{0.5, aiVector3D(3.0f, 3.0f, 3.0f)}};
             AddAnimation(*scene, 2.0, 1.0, {channel});
             return scene;
         },
         {0.0, 0.5, 1.0, 2.0}, 4, {},
         [](Imported& imported) {
             Play(*imported.model, 0, 3);
             const Bone* bone = ModelBone(*imported.model, "A");
             imported.model->Update(1.0);
             const glm::quat eighth = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
             EXPECT_NEAR(1.0f, std::fabs(glm::dot(eighth, bone->orientation)), 1e-6f);
             EXPECT_EQ(glm::vec3(3.0f), bone->scale);
             imported.model->Update(1.0);
             EXPECT_NEAR(1.0f, glm::length(bone->orientation), 1e-6f);
         }},
        // Two channels of one bone keyed alike: the later one decides.
        {"two channels on one bone",
         [] {
             std::unique_ptr<aiScene> scene = NewScene({"A"});
             AddAnimation(*scene, 1.0, 1.0,
                          {NewChannel("A", {{0, 0}, {1, 1}}), NewChannel("A", {{0, 0}, {1, 1}})});
             scene->mAnimations[0]->mChannels[1]->mPositionKeys[1].mValue.y = 3.0f;
             return scene;
         },
         {0.0, 1.0}, 4, {},
         [](Imported& imported) {
             Play(*imported.model, 0, 1);
             imported.model->Update(0.5);
             const Bone* bone = ModelBone(*imported.model, "A");
             EXPECT_FLOAT_EQ(1.5f, bone->position.y);
             EXPECT_FLOAT_EQ(1.5f, bone->skinningMatrix[3][1]);
         }},
        // Only bones with a channel get a new skinning matrix; a weighted
        // bone without one keeps its own.
        {"a weighted bone without a channel",
         [] {
             std::unique_ptr<aiScene> scene = NewScene({"A", "Still"});
             AddWeightedTriangle(*scene, "A", "Still");
             AddAnimation(*scene, 1.0, 1.0, {NewChannel("A", {{0, 0}, {1, 1}})});
             return scene;
         },
         {0.0, 1.0}, 2, {},
         [](Imported& imported) {
             Bone* still = imported.model->bones.buffer[imported.model->bones.Find("Still").index]->value;
             const glm::mat4 kept = glm::mat4(2.0f);
             still->skinningMatrix = kept;
             Play(*imported.model, 0, 1);
             imported.model->Update(0.5);
             EXPECT_EQ(kept, still->skinningMatrix);
             const Bone* moved = ModelBone(*imported.model, "A");
             EXPECT_EQ(moved->GetAbsoluteTransform() * moved->offsetMatrix, moved->skinningMatrix);
             EXPECT_FLOAT_EQ(0.5f, moved->position.x);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<aiScene> scene = c.scene();
        Imported imported;
        testing::internal::CaptureStdout();
        imported.definition.reset(DefinitionBuilder::CreateDefinition(scene.get()));
        imported.printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, imported.definition);
        imported.model.reset(ModelLibrary::CreateModel(imported.definition.get()));
        for (const std::string& message : c.messages)
            EXPECT_NE(std::string::npos, imported.printed.find(message)) << imported.printed;
        if (c.messages.empty())
        {
            EXPECT_EQ("", imported.printed);
        }

        EXPECT_EQ(c.keyFrameTimes, KeyFrameTimes(imported.definition->animation));
        EXPECT_EQ(c.keyFrameTimes, KeyFrameTimes(imported.model->animation));
        EXPECT_EQ(c.keys, imported.definition->keys.count);
        EXPECT_EQ(c.keys, imported.model->keys.count);
        EXPECT_EQ(c.keys, ExpectEveryKeyAtItsOwnTime(imported.definition->animation));
        EXPECT_EQ(c.keys, ExpectEveryKeyAtItsOwnTime(imported.model->animation));
        if (c.check)
            c.check(imported);
    }
}

namespace
{
    // Three takes on one timeline, keys at whole and half seconds; a key's x
    // tells whose it is. Run (0 to 1 s): A 0 -> 10; B keyed once, 5; C keyed
    // once in its middle, 30; D 40 -> 41, in no other take. Walk (1 to 2 s,
    // lasting 2 s): A 100 -> 110; B 50 -> 60; C from its middle, 70 -> 80.
    // Idle (3 to 4 s): A 200 -> 210.
    std::unique_ptr<aiScene> ThreeTakes()
    {
        std::unique_ptr<aiScene> scene = NewScene({"A", "B", "C", "D"});
        AddAnimation(*scene, 1.0, 1.0,
                     {NewChannel("A", {{0, 0}, {1, 10}}), NewChannel("B", {{0, 5}}), NewChannel("C", {{0.5, 30}}),
                      NewChannel("D", {{0, 40}, {1, 41}})});
        AddAnimation(*scene, 2.0, 1.0,
                     {NewChannel("A", {{0, 100}, {1, 110}}), NewChannel("B", {{0, 50}, {1, 60}}),
                      NewChannel("C", {{0.5, 70}, {1, 80}})});
        AddAnimation(*scene, 1.0, 1.0, {NewChannel("A", {{0, 200}, {1, 210}})});
        return scene;
    }
}

// A take poses the bones it has channels for by its own keys from its first
// key frame to its last: the next take's keys, which begin on its last key
// frame, play no part in its last interval, nor does the take before in its
// first; a channel keyed once, or from the middle of its take, holds its key
// through the take. Past a take's end a bone keeps the pose it was left in.
TEST_F(ModelLibraryTest, ATakePosesByItsOwnKeysOverItsWholeSpan)
{
    std::unique_ptr<aiScene> scene = ThreeTakes();
    testing::internal::CaptureStdout();
    std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ("", printed);
    EXPECT_EQ((std::vector<double>{0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0}), KeyFrameTimes(definition->animation));

    struct Case
    {
        const char* name;
        uint32_t start, end;  // the key frames played
        bool loop;
        double time;  // the animation's time
        float a, b, c, d;
    };
    const Case cases[] = {
        {"Run's first half", 0, 6, false, 0.25, 2.5f, 5.0f, 30.0f, 40.25f},
        {"Run's last interval", 0, 6, false, 0.75, 7.5f, 5.0f, 30.0f, 40.75f},
        {"the key frame Walk begins on", 0, 6, false, 1.0, 100.0f, 50.0f, 70.0f, 41.0f},
        {"Walk's first half", 0, 6, false, 1.25, 102.5f, 52.5f, 70.0f, 41.0f},
        {"Walk's second half", 0, 6, false, 1.75, 107.5f, 57.5f, 75.0f, 41.0f},
        {"between Walk's last key and Idle's first", 0, 6, false, 2.5, 110.0f, 60.0f, 80.0f, 41.0f},
        {"Idle", 0, 6, false, 3.5, 205.0f, 60.0f, 80.0f, 41.0f},
        {"Run alone, held at its end", 0, 2, false, 5.0, 10.0f, 5.0f, 30.0f, 41.0f},
        {"Run looping, at its last key frame", 0, 2, true, 1.0, 10.0f, 5.0f, 30.0f, 41.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Model> model(ModelLibrary::CreateModel(definition.get()));
        AnimationSequence sequence;
        sequence.AddFrame(c.start, c.end, 0.041, c.loop);
        model->animation.Play(sequence);
        model->animation.time = c.time;
        model->Update(0.0);
        EXPECT_FLOAT_EQ(c.a, ModelBone(*model, "A")->position.x);
        EXPECT_FLOAT_EQ(c.b, ModelBone(*model, "B")->position.x);
        EXPECT_FLOAT_EQ(c.c, ModelBone(*model, "C")->position.x);
        EXPECT_FLOAT_EQ(c.d, ModelBone(*model, "D")->position.x);
    }
}

// Two channels of one bone in one take: one moves it over the whole take,
// the other keys it once in the middle. Where the first reaches over the
// time it decides, at the lone key's key frame too, in either order.
TEST_F(ModelLibraryTest, AChannelKeyedOnceDoesNotOutvoteOneThatCoversTheTime)
{
    for (bool loneFirst : {false, true})
    {
        SCOPED_TRACE(loneFirst ? "the lone key's channel first" : "the lone key's channel last");
        std::unique_ptr<aiScene> scene = NewScene({"A"});
        aiNodeAnim* covering = NewChannel("A", {{0, 0}, {10, 10}});
        aiNodeAnim* lone = NewChannel("A", {{5, 500}});
        AddAnimation(*scene, 10.0, 1.0, loneFirst ? std::vector<aiNodeAnim*>{lone, covering}
                                                  : std::vector<aiNodeAnim*>{covering, lone});
        std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
        ASSERT_NE(nullptr, definition);
        EXPECT_EQ((std::vector<double>{0.0, 5.0, 10.0}), KeyFrameTimes(definition->animation));
        std::unique_ptr<Model> model(ModelLibrary::CreateModel(definition.get()));
        Play(*model, 0, 2);
        for (double time : {2.5, 5.0, 7.5})
        {
            SCOPED_TRACE(time);
            model->animation.time = time;
            model->Update(0.0);
            EXPECT_FLOAT_EQ(static_cast<float>(time), ModelBone(*model, "A")->position.x);
        }
    }
}

// Keys at the far ends of the double range are finite times: what lies
// between them is finite too, when merged and when played, in process and
// through the import helper, whose answer the engine reads back. A's
// rotation has a key at 0 s, between its positions' keys; C, keyed at the
// ends alone, passes the key frame at 0 s.
TEST_F(ModelLibraryTest, FarApartKeyTimesGiveFinitePoses)
{
    const double far = 1.7e308;
    auto farApart = [&] {
        std::unique_ptr<aiScene> scene = NewScene({"A", "C"});
        aiNodeAnim* merged = NewChannel("A", {{-far, -1}, {far, 1}});
        delete[] merged->mRotationKeys;
        merged->mNumRotationKeys = 3;
        merged->mRotationKeys = new aiQuatKey[3]{
            {-far, aiQuaternion()}, {0.0, aiQuaternion(aiVector3D(0, 0, 1), 1.0f)}, {far, aiQuaternion()}};
        AddAnimation(*scene, 0.0, 1.0, {merged, NewChannel("C", {{-far, -1}, {far, 1}})});
        return scene;
    };
    auto expectFinite = [&](Model& model) {
        Play(model, 0, 2);
        for (double time : {0.0, far, std::numeric_limits<double>::max()})
        {
            SCOPED_TRACE(time);
            model.animation.time = time;
            model.Update(0.0);
            for (const char* name : {"A", "C"})
            {
                const Bone* bone = ModelBone(model, name);
                ASSERT_NE(nullptr, bone);
                EXPECT_TRUE(std::isfinite(bone->position.x) && std::isfinite(bone->orientation.w) &&
                            std::isfinite(bone->orientation.z))
                    << name;
                for (int column = 0; column < 4; ++column)
                    EXPECT_TRUE(std::isfinite(glm::dot(bone->skinningMatrix[column], glm::vec4(1.0f)))) << name;
            }
        }
        // At the key frame of 0 s, halfway between C's keys.
        model.animation.time = far;
        model.Update(0.0);
        EXPECT_FLOAT_EQ(0.0f, ModelBone(model, "C")->position.x);
    };

    std::unique_ptr<aiScene> scene = farApart();
    std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
    ASSERT_NE(nullptr, definition);
    ASSERT_EQ(5u, definition->keys.count);
    ASSERT_EQ(3u, definition->animation.channelKeyMaps[0]->count);
    const auto* middle =
        static_cast<const TransformAnimationKey*>(definition->animation.channelKeyMaps[0]->buffer[1]->value);
    EXPECT_FLOAT_EQ(0.0f, middle->position.x);
    std::unique_ptr<Model> model(ModelLibrary::CreateModel(definition.get()));
    expectFinite(*model);

    const std::string path = TestFilePath("far-apart-keys.assbin");
    Assimp::Exporter exporter;
    ASSERT_EQ(AI_SUCCESS, exporter.Export(farApart().get(), "assbin", path)) << exporter.GetErrorString();
    testing::internal::CaptureStdout();
    std::unique_ptr<Model> loaded(ModelLibrary::LoadFromFile(path.c_str()));
    const std::string printed = testing::internal::GetCapturedStdout();
    std::remove(path.c_str());
    ASSERT_NE(nullptr, loaded) << printed;
    EXPECT_EQ("", printed);
    EXPECT_EQ(5u, loaded->keys.count);
    expectFinite(*loaded);
}

namespace
{
    // The pose of a model at a time of its file's animations, worked out
    // plainly from the imported scene: each channel's own keys, the two
    // around the time found by their times in the file, and every animated
    // bone's absolute transform walked up from scratch. Nothing of it comes
    // from the engine's timeline of key frames.

    // A time of the file in seconds. The importer reports times in ticks,
    // and each animation's ticks per second say how long its tick is (a
    // second where it gives no rate). This reference reads key times, not
    // only durations, in seconds by that rate: the meaning the engine chose
    // for the importer's key times, so that a file whose rate is not 1 keeps
    // its keys on the same clock as its durations.
    double FileSeconds(const aiAnimation* animation, double ticks)
    {
        return ticks / (animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 1.0);
    }

    // Where each animation starts on the model's one timeline: the file's
    // animations play one after another, each once the one before it has
    // lasted the duration the file gives it. The last entry is where an
    // animation after them all would start.
    std::vector<double> AnimationStarts(const aiScene* scene)
    {
        std::vector<double> starts = {0.0};
        for (unsigned int index = 0; index < scene->mNumAnimations; ++index)
        {
            const aiAnimation* animation = scene->mAnimations[index];
            starts.push_back(starts.back() + FileSeconds(animation, animation->mDuration));
        }
        return starts;
    }

    // The first and the last key on the model's timeline: its played clock
    // runs from the one to the other.
    std::pair<double, double> KeySpan(const aiScene* scene)
    {
        const std::vector<double> starts = AnimationStarts(scene);
        double first = std::numeric_limits<double>::infinity();
        double last = -first;
        for (unsigned int index = 0; index < scene->mNumAnimations; ++index)
        {
            const aiAnimation* animation = scene->mAnimations[index];
            for (unsigned int channelIndex = 0; channelIndex < animation->mNumChannels; ++channelIndex)
            {
                const aiNodeAnim* channel = animation->mChannels[channelIndex];
                for (unsigned int key = 0; key < channel->mNumPositionKeys; ++key)
                {
                    const double at = starts[index] + FileSeconds(animation, channel->mPositionKeys[key].mTime);
                    first = std::min(first, at);
                    last = std::max(last, at);
                }
            }
        }
        return {first, last};
    }

    // Poses `reference` as its file says it stands at `seconds` on the
    // timeline. A channel poses its bone while the time lies within its keys;
    // where two do, the later one in the file.
    void PoseByReference(const aiScene* scene, Model& reference, double seconds)
    {
        const std::vector<double> starts = AnimationStarts(scene);
        std::vector<Bone*> animated;
        for (unsigned int animationIndex = 0; animationIndex < scene->mNumAnimations; ++animationIndex)
        {
            const aiAnimation* animation = scene->mAnimations[animationIndex];
            const double start = starts[animationIndex];
            for (unsigned int channelIndex = 0; channelIndex < animation->mNumChannels; ++channelIndex)
            {
                const aiNodeAnim* channel = animation->mChannels[channelIndex];
                BraxCore::SearchResult found = reference.bones.Find(channel->mNodeName.C_Str());
                ASSERT_TRUE(found.exists) << channel->mNodeName.C_Str();
                ASSERT_GT(channel->mNumPositionKeys, 0u);
                ASSERT_EQ(channel->mNumPositionKeys, channel->mNumRotationKeys);
                ASSERT_EQ(channel->mNumPositionKeys, channel->mNumScalingKeys);
                Bone* bone = reference.bones.buffer[found.index]->value;
                animated.push_back(bone);
                auto at = [&](unsigned int key) { return start + FileSeconds(animation, channel->mPositionKeys[key].mTime); };
                if (seconds < at(0) || seconds > at(channel->mNumPositionKeys - 1))
                    continue;
                // The last key at or before the time, and the one after it.
                unsigned int a = 0;
                for (unsigned int key = 0; key < channel->mNumPositionKeys; ++key)
                {
                    if (at(key) <= seconds)
                        a = key;
                }
                const unsigned int b = std::min(a + 1, channel->mNumPositionKeys - 1);
                const float factor = at(b) > at(a) ? static_cast<float>((seconds - at(a)) / (at(b) - at(a))) : 0.0f;
                auto position = [&](unsigned int key) {
                    const aiVector3D& value = channel->mPositionKeys[key].mValue;
                    return glm::vec3(value.x, value.y, value.z);
                };
                auto scale = [&](unsigned int key) {
                    const aiVector3D& value = channel->mScalingKeys[key].mValue;
                    return glm::vec3(value.x, value.y, value.z);
                };
                auto rotation = [&](unsigned int key) {
                    const aiQuaternion& value = channel->mRotationKeys[key].mValue;
                    return glm::quat(value.w, value.x, value.y, value.z);
                };
                bone->position = position(a) + factor * (position(b) - position(a));
                bone->orientation = Slerp(rotation(a), rotation(b), factor);
                bone->scale = scale(a) + factor * (scale(b) - scale(a));
            }
        }
        for (Bone* bone : animated)
            bone->skinningMatrix = bone->GetAbsoluteTransform() * bone->offsetMatrix;
    }

    float LargestDifference(const glm::mat4& first, const glm::mat4& second)
    {
        float largest = 0.0f;
        for (int column = 0; column < 4; ++column)
        {
            for (int row = 0; row < 4; ++row)
                largest = std::max(largest, std::fabs(first[column][row] - second[column][row]));
        }
        return largest;
    }
}

// The data folder's models play as a plain reading of their files says, which
// is how they played before keys were filed by their own time and poses were
// computed once per bone: none of them had a key filed elsewhere.
TEST_F(ModelLibraryTest, DataFolderModelsPoseAsTheirFilesSay)
{
    int animatedModels = 0;
    for (const std::string& path : DataModelFiles())
    {
        SCOPED_TRACE(path);
        Assimp::Importer importer;
        const aiScene* scene = ModelImportSettings::ReadFile(importer, path);
        ASSERT_NE(nullptr, scene) << importer.GetErrorString();
        std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene));
        ASSERT_NE(nullptr, definition);
        if (definition->animation.keyFrames.count == 0)
            continue;
        ++animatedModels;
        // The played clock on the file's timeline: playback starts at 0, at
        // the first key, runs to the last key and then loops as the engine
        // defines a loop from key frame 0 (the clock's place in the loop is
        // the fractional part of clock / loop length); a place x on the
        // clock lies x past the first key in the file.
        const std::pair<double, double> span = KeySpan(scene);
        const double first = span.first;
        const double end = span.second;
        ASSERT_LT(first, end);
        auto fileSeconds = [&](double clock) {
            double whole;
            const double length = end - first;
            const double place = clock <= length ? clock : std::modf(clock / length, &whole) * length;
            return first + place;
        };
        std::unique_ptr<Model> played(ModelLibrary::CreateModel(definition.get()));
        std::unique_ptr<Model> reference(ModelLibrary::CreateModel(definition.get()));
        AnimationSequence sequence;
        sequence.AddFrame(0, definition->animation.keyFrames.count - 1, 0.041, true);
        played->animation.Play(sequence);

        // A few seconds in uneven steps, past the end and round the loop.
        double clock = 0.0;
        for (int step = 0; step < 90; ++step)
        {
            const double timeStep = 0.037 + 0.004 * (step % 5);
            played->Update(timeStep);
            clock += timeStep;
            PoseByReference(scene, *reference, fileSeconds(clock));
            for (uint32_t index = 0; index < played->bones.count; ++index)
            {
                const Bone* bone = played->bones.buffer[index]->value;
                const Bone* expected = reference->bones.buffer[index]->value;
                ASSERT_STREQ(expected->name.c_str(), bone->name.c_str());
                ASSERT_LE(LargestDifference(expected->skinningMatrix, bone->skinningMatrix), 1e-6f)
                    << bone->name.c_str() << " at " << clock;
                ASSERT_LE(glm::length(expected->position - bone->position), 1e-6f) << bone->name.c_str();
            }
        }
    }
    EXPECT_GE(animatedModels, 2);
}

namespace
{
    // Walk (0 to 1 s): A 0 -> 10, B 20 -> 30. Pose, one instant lasting no
    // time: A 50, B 60. Run (1 to 2 s): A 100 -> 110, B 120 -> 130. Laid end
    // to end, Walk's end, Pose and Run's start share one time.
    std::unique_ptr<aiScene> InstantBetweenTwoTakes()
    {
        std::unique_ptr<aiScene> scene = NewScene({"A", "B"});
        AddAnimation(*scene, 1.0, 1.0, {NewChannel("A", {{0, 0}, {1, 10}}), NewChannel("B", {{0, 20}, {1, 30}})});
        AddAnimation(*scene, 0.0, 1.0, {NewChannel("A", {{0, 50}}), NewChannel("B", {{0, 60}})});
        AddAnimation(*scene, 1.0, 1.0,
                     {NewChannel("A", {{0, 100}, {1, 110}}), NewChannel("B", {{0, 120}, {1, 130}})});
        return scene;
    }
}

// A take of one instant gets a key frame of its own, just after the take
// before it ends, and the take after it begins just after that: each of the
// three shows its own keys when played alone, at its start and held at its
// end, built in process and read back from the import helper.
TEST_F(ModelLibraryTest, ATakeOfOneInstantHasAKeyFrameOfItsOwn)
{
    std::unique_ptr<aiScene> scene = InstantBetweenTwoTakes();
    testing::internal::CaptureStdout();
    std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ("", printed);
    const double pose = std::nextafter(1.0, 2.0);
    const double runStart = std::nextafter(pose, 2.0);
    EXPECT_EQ((std::vector<double>{0.0, 1.0, pose, runStart, runStart + 1.0}), KeyFrameTimes(definition->animation));

    const std::string path = TestFilePath("instant-between-takes.assbin");
    Assimp::Exporter exporter;
    ASSERT_EQ(AI_SUCCESS, exporter.Export(scene.get(), "assbin", path)) << exporter.GetErrorString();
    testing::internal::CaptureStdout();
    std::unique_ptr<Model> loaded(ModelLibrary::LoadFromFile(path.c_str()));
    printed = testing::internal::GetCapturedStdout();
    std::remove(path.c_str());
    ASSERT_NE(nullptr, loaded) << printed;
    EXPECT_EQ("", printed);
    std::unique_ptr<Model> built(ModelLibrary::CreateModel(definition.get()));

    struct Case
    {
        const char* take;
        uint32_t start, end;
        float firstA, firstB, lastA, lastB;
    };
    const Case cases[] = {
        {"Walk", 0, 1, 0.0f, 20.0f, 10.0f, 30.0f},
        {"Pose", 2, 2, 50.0f, 60.0f, 50.0f, 60.0f},
        {"Run", 3, 4, 100.0f, 120.0f, 110.0f, 130.0f},
    };
    for (Model* model : {built.get(), loaded.get()})
    {
        SCOPED_TRACE(model == built.get() ? "built in process" : "read from the helper");
        EXPECT_EQ(KeyFrameTimes(definition->animation), KeyFrameTimes(model->animation));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.take);
            Play(*model, c.start, c.end);
            model->Update(0.0);
            EXPECT_FLOAT_EQ(c.firstA, ModelBone(*model, "A")->position.x);
            EXPECT_FLOAT_EQ(c.firstB, ModelBone(*model, "B")->position.x);
            model->animation.time = model->animation.totalDuration + 1.0;
            model->Update(0.0);
            EXPECT_FLOAT_EQ(c.lastA, ModelBone(*model, "A")->position.x);
            EXPECT_FLOAT_EQ(c.lastB, ModelBone(*model, "B")->position.x);
        }
    }
}

// A time before the timeline's start, as a negative playback speed gives,
// shows the first pose of what is played, however far back: no finite time
// makes a pose that is not finite.
TEST_F(ModelLibraryTest, ATimeBeforeTheStartShowsTheFirstPose)
{
    std::unique_ptr<aiScene> scene = NewScene({"A"});
    aiNodeAnim* channel = NewChannel("A", {{0, 0}, {1, 1}, {2, 2}});
    channel->mRotationKeys[2].mValue = aiQuaternion(aiVector3D(0, 0, 1), 3.0f);
    channel->mScalingKeys[2].mValue = aiVector3D(4.0f, 4.0f, 4.0f);
    AddAnimation(*scene, 2.0, 1.0, {channel});
    std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
    ASSERT_NE(nullptr, definition);

    struct Case
    {
        const char* name;
        uint32_t start;  // the first key frame played, to the last
        bool loop;
        double playbackSpeed, timeStep;
        float firstX;  // the first pose's position
    };
    const double most = std::numeric_limits<double>::max();
    const Case cases[] = {
        {"half a second before", 0, false, -1.0, 0.5, 0.0f},
        {"1e300 seconds before", 0, false, -1.0, 1e300, 0.0f},
        {"1e300 seconds before a looping range from key frame 1", 1, true, -1.0, 1e300, 1.0f},
        {"the most a double holds before", 1, false, -1.0, most, 1.0f},
        {"run past what a double holds", 0, true, -most, most, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Model> model(ModelLibrary::CreateModel(definition.get()));
        AnimationSequence sequence;
        sequence.AddFrame(c.start, 2, 0.041, c.loop);
        model->animation.Play(sequence);
        model->playbackSpeed = c.playbackSpeed;
        model->Update(c.timeStep);
        const Bone* bone = ModelBone(*model, "A");
        EXPECT_EQ(c.firstX, bone->position.x);
        EXPECT_EQ(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), bone->orientation);
        EXPECT_EQ(glm::vec3(1.0f), bone->scale);
        for (int column = 0; column < 4; ++column)
        {
            for (int row = 0; row < 4; ++row)
                EXPECT_TRUE(std::isfinite(bone->skinningMatrix[column][row])) << column << ", " << row;
        }
    }
}

namespace
{
    // Run (0 to 1 s): A 0 -> 10, B 20 -> 30. Bind, one instant lasting no
    // time: A 50, B 70. Back, keyed from -0.5 s to 0.5 s and lasting to its
    // last key: A 100 -> 110, B 120 -> 130. Walk (0 to 1 s): A 200 -> 210, B
    // 220 -> 230. Again, keyed as Back: A 300 -> 310, B 320 -> 330. Laid end
    // to end, Back and Again would each begin half a second before the takes
    // before them end, Back after a take of one instant, Again after one of
    // some length.
    std::unique_ptr<aiScene> TakesKeyedBeforeTheirStart()
    {
        auto take = [](float a) {
            return std::vector<aiNodeAnim*>{NewChannel("A", {{0, a}, {1, a + 10}}),
                                            NewChannel("B", {{0, a + 20}, {1, a + 30}})};
        };
        auto early = [](float a) {
            return std::vector<aiNodeAnim*>{NewChannel("A", {{-0.5, a}, {0.5, a + 10}}),
                                            NewChannel("B", {{-0.5, a + 20}, {0.5, a + 30}})};
        };
        std::unique_ptr<aiScene> scene = NewScene({"A", "B"});
        AddAnimation(*scene, 1.0, 1.0, take(0));
        AddAnimation(*scene, 0.0, 1.0, {NewChannel("A", {{0, 50}}), NewChannel("B", {{0, 70}})});
        AddAnimation(*scene, 0.5, 1.0, early(100));
        AddAnimation(*scene, 1.0, 1.0, take(200));
        AddAnimation(*scene, 0.5, 1.0, early(300));
        // The glTF writer writes named animations only.
        const char* const names[] = {"Run", "Bind", "Back", "Walk", "Again"};
        for (unsigned int index = 0; index < scene->mNumAnimations; ++index)
            scene->mAnimations[index]->mName = aiString(names[index]);
        return scene;
    }
}

// No take begins among the keys of the takes before it: one keyed before its
// start moves later, with the takes after it, to begin where they end (just
// after, past a take of one instant), so that each take shows its own keys
// when played alone, at its start and held at its end. Built in process and
// read back from the import helper out of the formats that keep such keys.
TEST_F(ModelLibraryTest, ATakeKeyedBeforeItsStartBeginsAfterTheTakesBeforeIt)
{
    std::unique_ptr<aiScene> scene = TakesKeyedBeforeTheirStart();
    testing::internal::CaptureStdout();
    std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ("", printed);
    const double bind = std::nextafter(1.0, 2.0);
    const double back = std::nextafter(bind, 2.0);
    EXPECT_EQ((std::vector<double>{0.0, 1.0, bind, back, back + 1.0, back + 2.0, back + 3.0}),
              KeyFrameTimes(definition->animation));

    std::vector<std::unique_ptr<Model>> models;
    models.emplace_back(ModelLibrary::CreateModel(definition.get()));
    for (const char* name : {"keyed-before.assbin", "keyed-before.gltf"})
    {
        SCOPED_TRACE(name);
        const std::filesystem::path path = TestFilePath(name);
        Assimp::Exporter exporter;
        ASSERT_EQ(AI_SUCCESS, exporter.Export(scene.get(), path.extension() == ".gltf" ? "gltf2" : "assbin",
                                              path.string()))
            << exporter.GetErrorString();
        testing::internal::CaptureStdout();
        models.emplace_back(ModelLibrary::LoadFromFile(path.c_str()));
        printed = testing::internal::GetCapturedStdout();
        std::filesystem::remove(path);
        std::filesystem::remove(std::filesystem::path(path).replace_extension(".bin"));
        ASSERT_NE(nullptr, models.back()) << printed;
        EXPECT_EQ("", printed);
        EXPECT_EQ(KeyFrameTimes(definition->animation), KeyFrameTimes(models.back()->animation));
    }

    struct Case
    {
        const char* take;
        uint32_t start, end;
        float firstA, lastA;  // B is 20 more
    };
    const Case cases[] = {
        {"Run", 0, 1, 0.0f, 10.0f},     {"Bind", 2, 2, 50.0f, 50.0f},   {"Back", 3, 4, 100.0f, 110.0f},
        {"Walk", 4, 5, 200.0f, 210.0f}, {"Again", 5, 6, 300.0f, 310.0f},
    };
    const char* const sources[] = {"built in process", "read from the helper, assbin", "read from the helper, glTF"};
    for (size_t index = 0; index < models.size(); ++index)
    {
        SCOPED_TRACE(sources[index]);
        Model& model = *models[index];
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.take);
            Play(model, c.start, c.end);
            // Played from a key frame after the first, the clock starts as
            // far into the range as that key frame lies past the one before.
            model.animation.time = 0.0;
            model.Update(0.0);
            EXPECT_FLOAT_EQ(c.firstA, ModelBone(model, "A")->position.x);
            EXPECT_FLOAT_EQ(c.firstA + 20.0f, ModelBone(model, "B")->position.x);
            model.animation.time = model.animation.totalDuration + 1.0;
            model.Update(0.0);
            EXPECT_FLOAT_EQ(c.lastA, ModelBone(model, "A")->position.x);
            EXPECT_FLOAT_EQ(c.lastA + 20.0f, ModelBone(model, "B")->position.x);
        }
    }
}
