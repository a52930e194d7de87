/*
 * Compares two model definitions field by field through gtest, with floats, vectors and matrices
 * compared by their bits rather than their values. ExpectSameDefinitions is the entry point. It
 * checks counts, then walks the meshes (geometry, material pointer, bone weights), the bones in
 * dictionary order, the key-frame times, and the channels with their keys, calling the smaller
 * Expect helpers. Bones belong to each definition separately, so they are matched across the two
 * by name, never by pointer. Each loop runs only after the counts it indexes by have been asserted
 * equal, so an index valid in one definition is valid in the other.
 */
#pragma once

#include <BraxEngine/Bone.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/VertexArray.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Two model definitions compared field by field, floats to the bit: what one
// way of building or carrying a definition must keep of another's.

template <typename T>
bool SameBits(const T& first, const T& second)
{
    // Comparing bytes means -0.0 differs from 0.0 and a NaN matches only its own bits, and every
    // component of a vector, quaternion or matrix counts.
    return std::memcmp(&first, &second, sizeof(T)) == 0;
}

// The first of count items whose bits differ; count when none does.
template <typename T>
uint32_t FirstDifference(const T* first, const T* second, uint32_t count)
{
    // Returning count when all items match lets a caller expect count, and a failure then prints
    // the first index that differs.
    for (uint32_t index = 0; index < count; ++index)
    {
        if (!SameBits(first[index], second[index]))
            return index;
    }
    return count;
}

inline void ExpectSameGeometry(const BraxEngine::VertexArray* actual, const BraxEngine::VertexArray* expected)
{
    EXPECT_EQ(expected->usage, actual->usage);
    // These are asserted rather than expected because the loops and buffer comparisons below index
    // both sides by the expected counts.
    ASSERT_EQ(expected->format.count, actual->format.count);
    for (int entry = 0; entry < expected->format.count; ++entry)
        EXPECT_EQ(expected->format.attributes[entry], actual->format.attributes[entry]) << "format entry " << entry;
    ASSERT_EQ(expected->vertexCount, actual->vertexCount);
    ASSERT_EQ(expected->indexCount, actual->indexCount);
    // GetSize gives floats per vertex, so 3 vertices of a 14-float layout compare 42 floats.
    const uint32_t floats = expected->vertexCount * static_cast<uint32_t>(expected->format.GetSize());
    EXPECT_EQ(floats, FirstDifference(actual->vertices, expected->vertices, floats)) << "first float that differs";
    EXPECT_EQ(expected->indexCount, FirstDifference(actual->indices, expected->indices, expected->indexCount))
        << "first index that differs";
}

// The bones by name: each definition's entries name bones of its own.
inline void ExpectSameWeights(const BraxEngine::MeshBoneWeights* actual, const BraxEngine::MeshBoneWeights* expected)
{
    // A mesh without weights has null here, and both sides must agree on that.
    ASSERT_EQ(expected == nullptr, actual == nullptr);
    if (expected == nullptr)
        return;
    ASSERT_EQ(expected->count, actual->count);
    for (uint32_t bone = 0; bone < expected->count; ++bone)
    {
        const BraxEngine::BoneWeights* expectedEntry = (*expected)[bone];
        const BraxEngine::BoneWeights* actualEntry = (*actual)[bone];
        // Entries are compared in order, each bone by name.
        SCOPED_TRACE(expectedEntry->bone->name.c_str());
        EXPECT_STREQ(expectedEntry->bone->name.c_str(), actualEntry->bone->name.c_str());
        ASSERT_EQ(expectedEntry->weights.count, actualEntry->weights.count);
        for (uint32_t weight = 0; weight < expectedEntry->weights.count; ++weight)
        {
            EXPECT_EQ(expectedEntry->weights[weight].vertexIndex, actualEntry->weights[weight].vertexIndex);
            EXPECT_TRUE(SameBits(expectedEntry->weights[weight].weight, actualEntry->weights[weight].weight));
        }
    }
}

inline void ExpectSameBone(const BraxEngine::Bone* actual, const BraxEngine::Bone* expected)
{
    SCOPED_TRACE(expected->name.c_str());
    // The name is compared by its length and raw data rather than through c_str, so text after a
    // NUL would still count. The parent and children are compared by c_str.
    ASSERT_EQ(expected->name.lengthInTs, actual->name.lengthInTs);
    EXPECT_EQ(0, std::memcmp(expected->name.data, actual->name.data, expected->name.lengthInTs));
    ASSERT_EQ(expected->parent == nullptr, actual->parent == nullptr);
    if (expected->parent != nullptr)
    {
        EXPECT_STREQ(expected->parent->name.c_str(), actual->parent->name.c_str());
    }
    // The order of the children decides the order of every model's walk.
    ASSERT_EQ(expected->children.count, actual->children.count);
    for (uint32_t child = 0; child < expected->children.count; ++child)
        EXPECT_STREQ(expected->children[child]->name.c_str(), actual->children[child]->name.c_str()) << child;
    // The transforms must match to the bit.
    EXPECT_TRUE(SameBits(expected->position, actual->position));
    EXPECT_TRUE(SameBits(expected->orientation, actual->orientation));
    EXPECT_TRUE(SameBits(expected->scale, actual->scale));
    EXPECT_TRUE(SameBits(expected->offsetMatrix, actual->offsetMatrix));
    EXPECT_TRUE(SameBits(expected->skinningMatrix, actual->skinningMatrix));
}

inline void ExpectSameKeys(const BraxEngine::ChannelKeyMap* actual, const BraxEngine::ChannelKeyMap* expected)
{
    ASSERT_EQ(expected->count, actual->count);
    for (uint32_t key = 0; key < expected->count; ++key)
    {
        // Keys must line up in stored order, and each value must be a TransformAnimationKey; if
        // either cast fails, checking stops for this channel.
        EXPECT_EQ(expected->buffer[key]->key, actual->buffer[key]->key);
        const auto* expectedKey = dynamic_cast<const BraxEngine::TransformAnimationKey*>(expected->buffer[key]->value);
        const auto* actualKey = dynamic_cast<const BraxEngine::TransformAnimationKey*>(actual->buffer[key]->value);
        ASSERT_NE(nullptr, expectedKey);
        ASSERT_NE(nullptr, actualKey);
        EXPECT_TRUE(SameBits(expectedKey->position, actualKey->position)) << key;
        EXPECT_TRUE(SameBits(expectedKey->rotation, actualKey->rotation)) << key;
        EXPECT_TRUE(SameBits(expectedKey->scale, actualKey->scale)) << key;
    }
}

inline void ExpectSameDefinitions(const BraxEngine::ModelDefinition* actual, const BraxEngine::ModelDefinition* expected)
{
    EXPECT_EQ(expected->tangentsGenerated, actual->tangentsGenerated);
    ASSERT_EQ(expected->vertexArrays.count, actual->vertexArrays.count);
    ASSERT_EQ(expected->materials.count, actual->materials.count);
    ASSERT_EQ(expected->meshBoneWeights.count, actual->meshBoneWeights.count);
    for (uint32_t mesh = 0; mesh < expected->vertexArrays.count; ++mesh)
    {
        SCOPED_TRACE("mesh " + std::to_string(mesh));
        ExpectSameGeometry(actual->vertexArrays[mesh], expected->vertexArrays[mesh]);
        // Materials are compared as pointers, so across two definitions only null, or one object
        // shared by both, can match.
        EXPECT_EQ(expected->materials[mesh], actual->materials[mesh]);
        ExpectSameWeights(actual->meshBoneWeights[mesh], expected->meshBoneWeights[mesh]);
    }

    ASSERT_EQ(expected->bones.count, actual->bones.count);
    for (uint32_t bone = 0; bone < expected->bones.count; ++bone)
    {
        // Bones are compared in the dictionary's stored order.
        const BraxCore::DictionaryItem<BraxEngine::Bone*>* expectedItem = expected->bones.buffer[bone];
        const BraxCore::DictionaryItem<BraxEngine::Bone*>* actualItem = actual->bones.buffer[bone];
        // A key given up to its NUL is the same key as its bytes given with their size.
        auto keyBytes = [](const BraxCore::DictionaryItem<BraxEngine::Bone*>* item) {
            return item->keySizeInBytes >= 0 ? std::string(item->key, static_cast<size_t>(item->keySizeInBytes))
                                             : std::string(item->key);
        };
        EXPECT_EQ(keyBytes(expectedItem), keyBytes(actualItem));
        ExpectSameBone(actualItem->value, expectedItem->value);
    }

    const BraxEngine::Animation& expectedAnimation = expected->animation;
    const BraxEngine::Animation& actualAnimation = actual->animation;
    ASSERT_EQ(expectedAnimation.keyFrames.count, actualAnimation.keyFrames.count);
    for (uint32_t frame = 0; frame < expectedAnimation.keyFrames.count; ++frame)
    {
        // Key frames must match in both their key and their time, to the bit.
        EXPECT_TRUE(SameBits(expectedAnimation.keyFrames.buffer[frame]->key, actualAnimation.keyFrames.buffer[frame]->key))
            << frame;
        EXPECT_TRUE(SameBits(expectedAnimation.keyFrames.buffer[frame]->value.time,
                             actualAnimation.keyFrames.buffer[frame]->value.time));
    }
    ASSERT_EQ(expectedAnimation.channelKeyMaps.count, actualAnimation.channelKeyMaps.count);
    ASSERT_EQ(expected->channels.count, actual->channels.count);
    // Only the count of the key objects is compared here; the keys themselves are compared through
    // each channel below.
    EXPECT_EQ(expected->keys.count, actual->keys.count);
    for (uint32_t channel = 0; channel < expectedAnimation.channelKeyMaps.count; ++channel)
    {
        SCOPED_TRACE("channel " + std::to_string(channel));
        BraxEngine::ChannelKeyMap* expectedKeys = expectedAnimation.channelKeyMaps[channel];
        BraxEngine::ChannelKeyMap* actualKeys = actualAnimation.channelKeyMaps[channel];
        ExpectSameKeys(actualKeys, expectedKeys);
        // Each channel's bone is looked up in the channels dictionary, keyed by the channel's key
        // map, and compared by name.
        const BraxCore::SearchResult expectedBone = expected->channels.Find(expectedKeys);
        const BraxCore::SearchResult actualBone = actual->channels.Find(actualKeys);
        ASSERT_TRUE(expectedBone.exists);
        ASSERT_TRUE(actualBone.exists);
        EXPECT_STREQ(expected->channels.buffer[expectedBone.index]->value->name.c_str(),
                     actual->channels.buffer[actualBone.index]->value->name.c_str());
    }
}
