#include "ColladaTestEdits.h"
#include "ModelTestSupport.h"
#include "SceneShapes.h"

#include "models/format/DefinitionFormat.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

// A name in a file is any bytes, and the bone dictionary reads names as
// UTF-8: two names that differ only where it stops reading, or where it reads
// two spellings as one character, must still give two bones, each found by
// its own channels and mesh bones.

namespace
{
    struct NamePair
    {
        const char* what;
        std::string outer, inner;              // as the file spells them
        std::string outerBone, innerBone;      // the bones' names
    };

    using std::string_literals::operator""s;

    const NamePair namePairs[] = {
        {"a byte past what UTF-8 uses", "A\xF8", "A\xF9", "A\\xF8", "A\\xF9"},
        {"Latin-1", "F\xFC\xDF" "e_L", "F\xFC\xDF" "e_R", "F\\xFC\\xDFe_L", "F\\xFC\\xDFe_R"},
        {"a cut sequence", "B", "B\xE2\x82", "B", "B\\xE2\\x82"},
        {"an embedded NUL", "C", "C\0D"s, "C", "C\\x00D"},
        {"an overlong spelling of a letter", "A", "\xC1\x81", "A", "\\xC1\\x81"},
        {"a lone continuation byte and its two-byte spelling", "\xC2\x80", "\x80", "\xC2\x80", "\\x80"},
        {"the escape spelled out", "E\\xF8", "E\xF8", "E\\\\xF8", "E\\xF8"},
        {"well-formed names", "H\xC3\xBC" "fte", "\xE6\x89\x8B\xF0\x9F\xA6\xB4", "H\xC3\xBC" "fte",
         "\xE6\x89\x8B\xF0\x9F\xA6\xB4"},
    };

    // Root > outer > inner; a strip of three vertices whose bones name the
    // two nodes in the order given, the first weighting vertex 0 and the
    // second vertices 1 and 2; a channel of the inner node.
    std::unique_ptr<aiScene> NestedNamesScene(const NamePair& names, bool innerFirst)
    {
        aiNode* inner = SceneShapes::Node(names.inner, {});
        aiNode* outer = SceneShapes::Node(names.outer, {}, {inner});
        aiMesh* mesh = SceneShapes::Strip(3, true);
        delete mesh->mBones[0];
        delete[] mesh->mBones;
        const std::string boneNames[] = {innerFirst ? names.inner : names.outer,
                                         innerFirst ? names.outer : names.inner};
        mesh->mNumBones = 2;
        mesh->mBones = new aiBone*[2];
        for (unsigned int index = 0; index < 2; ++index)
        {
            aiBone* bone = new aiBone();
            bone->mName = aiString(boneNames[index]);
            bone->mNumWeights = index == 0 ? 1 : 2;
            bone->mWeights = index == 0 ? new aiVertexWeight[1]{{0, 1.0f}}
                                        : new aiVertexWeight[2]{{1, 1.0f}, {2, 1.0f}};
            mesh->mBones[index] = bone;
        }
        std::unique_ptr<aiScene> scene = SceneShapes::Scene({mesh}, SceneShapes::Node("Root", {0}, {outer}));
        aiAnimation* animation = new aiAnimation();
        animation->mDuration = 1.0;
        animation->mTicksPerSecond = 1.0;
        animation->mNumChannels = 1;
        animation->mChannels = new aiNodeAnim*[1]{SceneShapes::Channel(names.inner)};
        scene->mNumAnimations = 1;
        scene->mAnimations = new aiAnimation*[1]{animation};
        return scene;
    }

    const Bone* Named(const BraxCore::Dictionary<Bone*>& bones, const std::string& name)
    {
        const BraxCore::SearchResult found = bones.Find(name.data(), static_cast<int32_t>(name.size()));
        return found.exists ? bones.buffer[found.index]->value : nullptr;
    }

    // Three bones, the inner one below the outer one, the channel moving the
    // inner one and each mesh bone weighting its own vertices.
    void ExpectOwnBones(const ModelDefinition& definition, const NamePair& names, bool innerFirst)
    {
        ASSERT_EQ(3u, definition.bones.count);
        const Bone* outer = Named(definition.bones, names.outerBone);
        const Bone* inner = Named(definition.bones, names.innerBone);
        ASSERT_NE(nullptr, outer);
        ASSERT_NE(nullptr, inner);
        ASSERT_NE(outer, inner);
        EXPECT_EQ(names.outerBone, outer->name.c_str());
        EXPECT_EQ(names.innerBone, inner->name.c_str());
        EXPECT_EQ(outer, inner->parent);

        ASSERT_EQ(1u, definition.channels.count);
        EXPECT_EQ(inner, definition.channels.buffer[0]->value);

        ASSERT_EQ(1u, definition.meshBoneWeights.count);
        const MeshBoneWeights* weights = definition.meshBoneWeights[0];
        ASSERT_NE(nullptr, weights);
        ASSERT_EQ(2u, weights->count);
        EXPECT_EQ(innerFirst ? inner : outer, (*weights)[0]->bone);
        EXPECT_EQ(innerFirst ? outer : inner, (*weights)[1]->bone);
    }
}

TEST_F(ModelLibraryTest, NamesThatDifferInAnyByteGiveBonesOfTheirOwn)
{
    for (const NamePair& names : namePairs)
    {
        for (bool innerFirst : {false, true})
        {
            SCOPED_TRACE(std::string(names.what) + (innerFirst ? ", inner bone first" : ", outer bone first"));
            std::unique_ptr<aiScene> scene = NestedNamesScene(names, innerFirst);
            testing::internal::CaptureStdout();
            std::unique_ptr<ModelDefinition> built(DefinitionBuilder::CreateDefinition(scene.get()));
            const std::string printed = testing::internal::GetCapturedStdout();
            ASSERT_NE(nullptr, built);
            EXPECT_EQ("", printed);
            ExpectOwnBones(*built, names, innerFirst);

            // The engine reads the bones back as the import helper writes them.
            std::vector<char> bytes;
            DefinitionFormat::Write(built.get(), {}, bytes);
            DefinitionFormat::Answer answer;
            std::string error;
            ASSERT_TRUE(DefinitionFormat::Read(bytes.data(), bytes.size(), answer, error)) << error;
            ASSERT_NE(nullptr, answer.definition);
            ExpectOwnBones(*answer.definition, names, innerFirst);
        }
    }
}

// The same names through a file and the import helper, to a model.
TEST_F(ModelLibraryTest, NamesThatDifferInAnyByteKeepTheirBonesThroughAFile)
{
    for (const NamePair& names : namePairs)
    {
        SCOPED_TRACE(names.what);
        const std::string path = TestFilePath(("nested-names-" + std::to_string(&names - namePairs) + ".assbin").c_str());
        {
            std::unique_ptr<aiScene> scene = NestedNamesScene(names, true);
            Assimp::Exporter exporter;
            ASSERT_EQ(AI_SUCCESS, exporter.Export(scene.get(), "assbin", path)) << exporter.GetErrorString();
        }
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        std::remove(path.c_str());
        ASSERT_NE(nullptr, model) << printed;
        ASSERT_EQ(3u, model->bones.count);
        const Bone* outer = Named(model->bones, names.outerBone);
        const Bone* inner = Named(model->bones, names.innerBone);
        ASSERT_NE(nullptr, outer);
        ASSERT_NE(nullptr, inner);
        EXPECT_EQ(outer, inner->parent);
        ASSERT_EQ(1u, model->channels.count);
        EXPECT_EQ(inner, model->channels.buffer[0]->value);
    }
}
