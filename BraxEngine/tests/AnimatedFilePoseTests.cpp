#include "FilePoseReference.h"
#include "GltfWriter.h"
#include "ModelTestSupport.h"
#include "TemporaryWorkingFolder.h"

#include "models/ModelImportSettings.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/VertexArray.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace BraxEngine;

// Animated files, loaded through the import helper and played, pose their
// bones as the files say: within 1e-4 of the model's extent and 0.05 degrees
// of FilePoseReference, at every key time, between every two and at evenly
// spread times.

namespace
{
    const char* const testModels = "/usr/share/assimp/models/";

    bool IsFinite(const glm::mat4& matrix)
    {
        for (int column = 0; column < 4; ++column)
        {
            for (int row = 0; row < 4; ++row)
            {
                if (!std::isfinite(matrix[column][row]))
                    return false;
            }
        }
        return true;
    }

    double Degrees(const glm::dvec3& a, const glm::dvec3& b)
    {
        const double cosine = glm::dot(a, b) / (glm::length(a) * glm::length(b));
        return glm::degrees(std::acos(std::min(1.0, std::max(-1.0, cosine))));
    }

    // Where a bone of the played model departs from the file at a time, or "".
    std::string Departure(const Bone& bone, const glm::dmat4& expected, double extent)
    {
        glm::vec3 position, scale;
        glm::quat orientation;
        bone.GetAbsoluteTransformComponents(position, orientation, scale);
        std::ostringstream text;
        const double distance = glm::length(glm::dvec3(position) - glm::dvec3(expected[3]));
        if (!(distance <= 1e-4 * extent))
        {
            text << "bone " << bone.name.c_str() << " is " << distance << " units off (extent " << extent << ")";
            return text.str();
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            glm::dvec3 unit(0.0);
            unit[axis] = 1.0;
            const glm::dvec3 played = glm::dquat(orientation) * (unit * double(scale[axis]));
            const glm::dvec3 file(expected[axis]);
            const double fileLength = glm::length(file);
            const double lengthOff = std::fabs(glm::length(played) - fileLength);
            if (!(lengthOff <= 1e-4 * std::max(fileLength, 1e-12)))
            {
                text << "bone " << bone.name.c_str() << " is scaled " << glm::length(played) << " instead of "
                     << fileLength << " along axis " << axis;
                return text.str();
            }
            if (fileLength > 0.0 && !(Degrees(played, file) <= 0.05))
            {
                text << "bone " << bone.name.c_str() << " is turned " << Degrees(played, file) << " degrees off";
                return text.str();
            }
        }
        return "";
    }

    // What happened when a file was played: the first departure from the
    // reference ("" when none), and what the engine printed.
    struct Played
    {
        bool loaded = false;
        std::string departure;
        std::string printed;
    };

    // A file time at which a played model is compared with its file, and
    // whether its skinned vertices are checked too.
    struct SampleTime
    {
        double time;
        bool skinned;

        bool operator<(const SampleTime& other) const { return this->time < other.time; }
        bool operator==(const SampleTime& other) const { return this->time == other.time; }
    };

    // Every key time, every midpoint between two, and 400 times spread
    // evenly from the first key to the last. Skinning every vertex at each
    // would cost more than all the rest: it is checked at every tenth of the
    // spread times.
    std::vector<SampleTime> SampleTimes(const FilePoseReference& reference)
    {
        const std::vector<double>& keys = reference.KeyTimes();
        const double first = reference.FirstKeyTime();
        const double span = reference.LastKeyTime() - first;
        const int spread = 400;
        std::vector<SampleTime> times;
        for (int index = 0; index <= spread; ++index)
            times.push_back({first + span * index / spread, index % 10 == 0});
        for (double key : keys)
            times.push_back({key, false});
        for (size_t index = 1; index < keys.size(); ++index)
            times.push_back({keys[index - 1] + (keys[index] - keys[index - 1]) / 2.0, false});
        // Of a time given twice, the first (a spread one) stays.
        std::stable_sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        return times;
    }

    // Loads the file, plays its whole timeline, and at each sample time, and
    // once past the end, compares every bone that a node's name finds with
    // that node in the reference. Only at a time where a take of some length
    // ends and another begins does the pose of either do. With finiteOnly, it
    // only asks that every pose and skinned vertex stays finite.
    Played PlayAgainstFile(const std::string& path, bool finiteOnly = false)
    {
        Played result;
        Assimp::Importer importer;
        const aiScene* scene = ModelImportSettings::ReadFile(importer, path);
        if (scene == nullptr)
        {
            result.departure = std::string("not read in this process: ") + importer.GetErrorString();
            return result;
        }
        const FilePoseReference reference(scene);

        testing::internal::CaptureStdout();
        std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(path.c_str()));
        result.loaded = model != nullptr;
        if (model == nullptr || !reference.Animated() || model->animation.keyFrames.count == 0)
        {
            result.printed = testing::internal::GetCapturedStdout();
            result.departure = model == nullptr ? "not loaded" : "not animated";
            return result;
        }
        AnimationSequence sequence;
        sequence.AddFrame(0, model->animation.keyFrames.count - 1, 0.041, false);
        model->animation.Play(sequence);

        // The played timeline starts at its first key frame.
        const double start = model->animation.keyFrames.buffer[0]->key;
        struct Sample
        {
            double played;
            double file;
            bool skinned;
        };
        std::vector<Sample> samples;
        std::vector<double> skinnedTimes;
        for (const SampleTime& time : SampleTimes(reference))
        {
            samples.push_back({time.time - start, time.time, time.skinned || finiteOnly});
            if (time.skinned)
                skinnedTimes.push_back(time.time);
        }
        samples.push_back({model->animation.totalDuration + 1.0, reference.LastKeyTime(), true});
        const double extent = finiteOnly ? 1.0 : reference.Extent(skinnedTimes);

        // The node of each bone, found once: its place among the reference's nodes.
        const size_t noNode = SIZE_MAX;
        std::vector<size_t> nodes(model->bones.count, noNode);
        for (uint32_t index = 0; index < model->bones.count && !finiteOnly; ++index)
        {
            const aiNode* node = scene->mRootNode->FindNode(model->bones.buffer[index]->value->name.c_str());
            if (node != nullptr)
                nodes[index] = reference.IndexOf(node);
        }
        for (const aiNode* node : reference.AnimatedNodes())
        {
            if (!finiteOnly && !model->bones.Find(node->mName.C_Str()).exists)
                result.departure = std::string("node ") + node->mName.C_Str() + " is animated but has no bone";
        }
        for (const Sample& sample : samples)
        {
            if (!result.departure.empty())
                break;
            // Set, not stepped to, so that a key frame is met exactly.
            model->animation.time = sample.played;
            model->Update(0.0);
            std::vector<glm::dmat4> from, upTo;
            const bool eitherTake = !finiteOnly && reference.TakesMeetAt(sample.file);
            if (!finiteOnly)
                from = reference.Globals(sample.file, FilePoseReference::Side::from);
            for (uint32_t index = 0; index < model->bones.count && result.departure.empty(); ++index)
            {
                const Bone* bone = model->bones.buffer[index]->value;
                if (!IsFinite(bone->skinningMatrix) || !std::isfinite(bone->position.x + bone->position.y +
                                                                     bone->position.z + bone->orientation.w +
                                                                     bone->scale.x + bone->scale.y + bone->scale.z))
                    result.departure = std::string("bone ") + bone->name.c_str() + " is not finite";
                // A bone of a repeated name has no node: its children show where it stands.
                if (finiteOnly || !result.departure.empty() || nodes[index] == noNode)
                    continue;
                result.departure = Departure(*bone, from[nodes[index]], extent);
                if (result.departure.empty() || !eitherTake)
                    continue;
                if (upTo.empty())
                    upTo = reference.Globals(sample.file, FilePoseReference::Side::upTo);
                if (Departure(*bone, upTo[nodes[index]], extent).empty())
                    result.departure.clear();
            }
            for (uint32_t mesh = 0; mesh < model->meshes.count && sample.skinned; ++mesh)
            {
                const VertexArray* drawn = model->meshes[mesh]->UpdateSkinnedGeometry();
                for (uint32_t value = 0; value < 14 * drawn->vertexCount && result.departure.empty(); ++value)
                {
                    if (!std::isfinite(drawn->vertices[value]))
                        result.departure = "a skinned vertex is not finite";
                }
            }
            if (!result.departure.empty())
            {
                std::ostringstream at;
                at.precision(17);
                at << " at file time " << sample.file;
                result.departure += at.str();
            }
        }
        result.printed = testing::internal::GetCapturedStdout();
        return result;
    }

    std::vector<float> Turn(float degrees, float x, float y, float z)
    {
        const float half = glm::radians(degrees) / 2.0f;
        return {x * std::sin(half), y * std::sin(half), z * std::sin(half), std::cos(half)};
    }

    std::vector<float> Joined(std::initializer_list<std::vector<float>> parts)
    {
        std::vector<float> all;
        for (const std::vector<float>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // Nodes "A" > "A" > "C", the inner A placed apart from the outer one, and C animated.
    std::string NestedNamesake()
    {
        GltfWriter file;
        file.nodes = {{"A", {1}, {0, 1, 0}, {}, {}},
                      {"A", {2}, {2, 0, 0}, Turn(30, 0, 0, 1), {}},
                      {"C", {}, {0, 0, 1}, {}, {}}};
        file.roots = {0};
        file.channels = {{2, "rotation", {0, 1}, Joined({Turn(0, 1, 0, 0), Turn(90, 1, 0, 0)})},
                         {2, "translation", {0, 1}, {0, 0, 1, 0, 3, 1}}};
        return file.Text();
    }

    // A node animated on translation alone, turned and scaled at rest.
    std::string TranslationAlone()
    {
        GltfWriter file;
        file.nodes = {{"Root", {1}, {}, {}, {}}, {"T", {}, {}, Turn(40, 0, 0, 1), {2, 2, 2}}};
        file.roots = {0};
        file.channels = {{1, "translation", {0, 1, 2}, {0, 0, 0, 1, 0, 0, 1, 2, 0}}};
        return file.Text();
    }

    // A keyed at 0 and 2 s, B at 0, 1 and 2 s.
    std::string TwoChannels()
    {
        GltfWriter file;
        file.nodes = {{"Root", {1, 2}, {}, {}, {}}, {"A", {}, {}, {}, {}}, {"B", {}, {}, {}, {}}};
        file.roots = {0};
        file.channels = {{1, "rotation", {0, 2}, Joined({Turn(0, 0, 0, 1), Turn(170, 0, 0, 1)})},
                         {1, "translation", {0, 2}, {0, 0, 0, 2, 0, 0}},
                         {2, "translation", {0, 1, 2}, {0, 0, 0, 1, 0, 0, 2, 0, 0}}};
        return file.Text();
    }

    // Positions at the ends of the float range, rotations far from unit
    // length, and four nested bones each scaled by 10^13.
    std::string Overflows()
    {
        GltfWriter file;
        const std::vector<float> huge{1e13f, 1e13f, 1e13f};
        file.nodes = {{"Root", {1, 2, 3}, {}, {}, {}}, {"P", {}, {}, {}, {}},  {"R", {}, {}, {}, {}},
                      {"S1", {4}, {}, {}, huge},      {"S2", {5}, {}, {}, huge}, {"S3", {6}, {}, {}, huge},
                      {"S4", {}, {}, {}, huge}};
        file.roots = {0};
        file.channels = {{1, "translation", {0, 1}, {-3e38f, 0, 0, 3e38f, 0, 0}},
                         {2, "rotation", {0, 1}, {0, 0, 4e19f, 4e19f, 4e19f, 0, 0, 4e19f}},
                         {6, "translation", {0, 1}, {0, 0, 0, 1, 0, 0}}};
        return file.Text();
    }

    // Two unnamed frames, one inside the other and placed apart, and an animated frame below them.
    const char* const unnamedFrames =
        "xof 0303txt 0032\n"
        "Frame {\n"
        " FrameTransformMatrix {\n"
        "  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,2.0,0.0,1.0;;\n"
        " }\n"
        " Frame {\n"
        "  FrameTransformMatrix {\n"
        "   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,3.0,0.0,0.0,1.0;;\n"
        "  }\n"
        "  Frame C {\n"
        "  }\n"
        " }\n"
        "}\n"
        "AnimationSet {\n"
        " Animation {\n"
        "  { C }\n"
        "  AnimationKey {\n"
        "   2;\n"
        "   2;\n"
        "   0;3;0.0,0.0,0.0;;,\n"
        "   10;3;1.0,0.0,0.0;;;\n"
        "  }\n"
        "  AnimationKey {\n"
        "   0;\n"
        "   2;\n"
        "   0;4;1.0,0.0,0.0,0.0;;,\n"
        "   10;4;0.7071068,0.0,0.0,0.7071068;;;\n"
        "  }\n"
        " }\n"
        "}\n";
}

TEST_F(ModelLibraryTest, AnimatedFilesPoseAsTheySay)
{
    TemporaryWorkingFolder folder;
    folder.Write("unnamed-frames.x", unnamedFrames);
    folder.Write("nested-namesake.gltf", NestedNamesake());
    folder.Write("translation-alone.gltf", TranslationAlone());
    folder.Write("two-channels.gltf", TwoChannels());
    folder.Write("overflows.gltf", Overflows());

    struct Case
    {
        std::string file;
        bool finiteOnly;
        const char* message;  // printed while loading and playing; null for nothing
    };
    const std::string models = testModels;
    const Case cases[] = {
        // Names repeated down a chain: no bone is its own ancestor.
        {folder.path + "/unnamed-frames.x", false, "More than one node is named : "},
        {folder.path + "/nested-namesake.gltf", false, "More than one node is named A: "},
        {folder.path + "/translation-alone.gltf", false, nullptr},
        // A moves between its own keys while B's key at 1 s passes.
        {folder.path + "/two-channels.gltf", false, nullptr},
        {folder.path + "/overflows.gltf", true, "Model::Update() - Bone S4 is posed past what a float holds"},
        // Keys from -2.4 s on.
        {models + "LWS/move_y_pre_ofrep_post_osc.lws", false, nullptr},
        // Native formats whose channels have lists of different lengths.
        {models + "BVH/01_01.bvh", false, nullptr},
        {models + "CSM/ThomasFechten.csm", false, nullptr},
        {models + "ASE/anim2.ASE", false, nullptr},
        {models + "3DS/CameraRollAnimWithChildObject.3ds", false, nullptr},
        {models + "MDL/MDL (HL1)/sequence_transitions.mdl", false, nullptr},
        {models + "glTF2/simple_skin/simple_skin.gltf", false, nullptr},
        // A first key after 0.
        {models + "X/anim_test.x", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const Played played = PlayAgainstFile(c.file, c.finiteOnly);
        ASSERT_TRUE(played.loaded) << played.departure << "\n" << played.printed;
        EXPECT_EQ("", played.departure);
        if (c.message != nullptr)
        {
            EXPECT_NE(std::string::npos, played.printed.find(c.message)) << played.printed;
            // Once per name, or once per model.
            EXPECT_EQ(played.printed.find(c.message), played.printed.rfind(c.message)) << played.printed;
        }
        ModelLibrary::Shutdown();
    }
}

namespace
{
    // Every animated model of the importer's test models that loads. Those
    // that do not pose as their files say are listed with why; a file that
    // starts to pose as it says should lose its reason. The list was made by
    // reading every file of the package; only OutOfMemory.off is left out,
    // which takes minutes to refuse.
    struct AnimatedTestModel
    {
        const char* file;
        const char* reason;  // why it does not pose as it says; null when it does
    };
    const AnimatedTestModel animatedTestModels[] = {
        {"3DS/CameraRollAnim.3ds", nullptr},
        {"3DS/CameraRollAnimWithChildObject.3ds", nullptr},
        {"3DS/RotatingCube.3DS", nullptr},
        {"3DS/TargetCameraAnim.3ds", nullptr},
        {"ASE/CameraRollAnim.ase", nullptr},
        {"ASE/CameraRollAnimWithChildObject.ase", nullptr},
        // Its parents are scaled unevenly, by up to 1e-4, and turned: the file's axes of Bip01 R Hand stand up
        // to 0.015 degrees from square, and one is 1.3e-4 longer than a bone can make it.
        {"ASE/MotionCaptureROM.ase", "parents scaled unevenly and turned: a bone composes scales axis by axis and cannot shear"},
        {"ASE/RotatingCube.ASE", nullptr},
        {"ASE/TargetCameraAnim.ase", nullptr},
        {"ASE/anim.ASE", nullptr},
        {"ASE/anim2.ASE", nullptr},
        {"BVH/01_01.bvh", nullptr},
        {"BVH/01_03.bvh", nullptr},
        {"BVH/Boxing_Toes.bvh", nullptr},
        {"CSM/ThomasFechten.csm", nullptr},
        {"Collada/anims_with_full_rotations_between_keys.DAE", nullptr},
        {"Collada/box_nested_animation.dae", nullptr},
        {"FBX/animation_with_skeleton.fbx", nullptr},
        {"FBX/huesitos.fbx", nullptr},
        {"LWS/move_x.lws", nullptr},
        {"LWS/move_x_oldformat_56.lws", nullptr},
        {"LWS/move_x_oldformat_6.lws", nullptr},
        {"LWS/move_x_post_constant.lws", nullptr},
        {"LWS/move_x_post_linear.lws", nullptr},
        {"LWS/move_x_post_offset_repeat.lws", nullptr},
        {"LWS/move_x_post_repeat.lws", nullptr},
        {"LWS/move_x_post_reset.lws", nullptr},
        {"LWS/move_xz_bezier.lws", nullptr},
        {"LWS/move_xz_hermite.lws", nullptr},
        {"LWS/move_xz_linear.lws", nullptr},
        {"LWS/move_xz_spline.lws", nullptr},
        {"LWS/move_xz_stepped.lws", nullptr},
        {"LWS/move_y_pre_ofrep_post_osc.lws", nullptr},
        {"MDL/MDL (HL1)/alpha_test.mdl", nullptr},
        {"MDL/MDL (HL1)/blend_additive.mdl", nullptr},
        {"MDL/MDL (HL1)/chrome_sphere.mdl", nullptr},
        {"MDL/MDL (HL1)/duplicate_bodyparts.mdl", nullptr},
        {"MDL/MDL (HL1)/duplicate_sequence_groups/duplicate_sequence_groups.mdl", nullptr},
        {"MDL/MDL (HL1)/duplicate_sequences.mdl", nullptr},
        {"MDL/MDL (HL1)/duplicate_submodels.mdl", nullptr},
        {"MDL/MDL (HL1)/man.mdl", nullptr},
        {"MDL/MDL (HL1)/sequence_transitions.mdl", nullptr},
        {"MDL/MDL (HL1)/unnamed_bodyparts.mdl", nullptr},
        {"MDL/MDL (HL1)/unnamed_bones.mdl", nullptr},
        {"MDL/MDL (HL1)/unnamed_sequence_groups/unnamed_sequence_groups.mdl", nullptr},
        {"MDL/MDL (HL1)/unnamed_sequences.mdl", nullptr},
        {"SMD/WusonSMD.smd", nullptr},
        {"SMD/holy_grailref.smd", nullptr},
        {"SMD/triangle.smd", nullptr},
        {"X/BCN_Epileptic.X", nullptr},
        {"X/Testwuson.X", nullptr},
        {"X/anim_test.x", nullptr},
        {"glTF2/simple_skin/simple_skin.gltf", nullptr},
    };

    // The list is played a format folder at a time, each a test of its own
    // that stays short on a slow machine, with how many of its files pose.
    struct AnimatedTestModelFolder
    {
        const char* folder;
        int posing;
    };
    const AnimatedTestModelFolder animatedTestModelFolders[] = {
        {"3DS", 4}, {"ASE", 6}, {"BVH", 3}, {"CSM", 1}, {"Collada", 2}, {"FBX", 2},
        {"LWS", 14}, {"MDL", 13}, {"SMD", 3}, {"X", 3}, {"glTF2", 1},
    };

    bool InFolder(const AnimatedTestModel& model, const std::string& folder)
    {
        return std::string(model.file).compare(0, folder.size() + 1, folder + "/") == 0;
    }

    class EveryAnimatedTestModel : public ModelLibraryTest,
                                   public testing::WithParamInterface<AnimatedTestModelFolder>
    {
    };
}

// Every file of the list lies in one of the folders, and 52 of them pose.
TEST(AnimatedTestModels, TheFoldersHoldTheWholeListAndItsPosingFiles)
{
    int posing = 0;
    for (const AnimatedTestModelFolder& folder : animatedTestModelFolders)
        posing += folder.posing;
    EXPECT_EQ(52, posing);
    for (const AnimatedTestModel& model : animatedTestModels)
    {
        const auto holding =
            std::count_if(std::begin(animatedTestModelFolders), std::end(animatedTestModelFolders),
                          [&](const AnimatedTestModelFolder& folder) { return InFolder(model, folder.folder); });
        EXPECT_EQ(1, holding) << model.file;
    }
}

// Each animated test model of a folder, played as above.
TEST_P(EveryAnimatedTestModel, PosesAsItSays)
{
    if (!std::filesystem::exists(testModels))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    int posing = 0;
    for (const AnimatedTestModel& c : animatedTestModels)
    {
        if (!InFolder(c, GetParam().folder))
            continue;
        SCOPED_TRACE(c.file);
        const Played played = PlayAgainstFile(std::string(testModels) + c.file);
        ASSERT_TRUE(played.loaded) << played.departure << "\n" << played.printed;
        if (c.reason == nullptr)
            EXPECT_EQ("", played.departure);
        else
            EXPECT_NE("", played.departure) << "no longer: " << c.reason;
        posing += played.departure.empty() ? 1 : 0;
        ModelLibrary::Shutdown();
    }
    EXPECT_EQ(GetParam().posing, posing);
}

INSTANTIATE_TEST_SUITE_P(ModelLibraryTest, EveryAnimatedTestModel, testing::ValuesIn(animatedTestModelFolders),
                         [](const testing::TestParamInfo<AnimatedTestModelFolder>& info) {
                             return std::string(info.param.folder);
                         });

namespace
{
    const aiAnimation* TakeNamed(const aiScene* scene, const char* name)
    {
        for (unsigned int index = 0; index < scene->mNumAnimations; ++index)
        {
            if (std::string(scene->mAnimations[index]->mName.C_Str()) == name)
                return scene->mAnimations[index];
        }
        return nullptr;
    }

    // Where a take's keys begin and end on the file's timeline: the takes
    // one after another, each key at its take's start plus its ticks over
    // the take's ticks per second.
    struct FileSpan
    {
        double first = INFINITY;
        double last = -INFINITY;
    };

    FileSpan SpanOf(const aiScene* scene, const aiAnimation* take)
    {
        double offset = 0.0;
        for (unsigned int index = 0; scene->mAnimations[index] != take; ++index)
        {
            const aiAnimation* before = scene->mAnimations[index];
            offset += before->mDuration / (before->mTicksPerSecond > 0.0 ? before->mTicksPerSecond : 1.0);
        }
        const double rate = take->mTicksPerSecond > 0.0 ? take->mTicksPerSecond : 1.0;
        FileSpan span;
        auto widen = [&](double ticks) {
            span.first = std::min(span.first, offset + ticks / rate);
            span.last = std::max(span.last, offset + ticks / rate);
        };
        for (unsigned int channel = 0; channel < take->mNumChannels; ++channel)
        {
            const aiNodeAnim* keys = take->mChannels[channel];
            for (unsigned int key = 0; key < keys->mNumPositionKeys; ++key)
                widen(keys->mPositionKeys[key].mTime);
            for (unsigned int key = 0; key < keys->mNumRotationKeys; ++key)
                widen(keys->mRotationKeys[key].mTime);
            for (unsigned int key = 0; key < keys->mNumScalingKeys; ++key)
                widen(keys->mScalingKeys[key].mTime);
        }
        return span;
    }

    // Where a bone of the played model departs from its channel's first or
    // last keys (one of each list), or "".
    std::string DepartureFromKeys(const Model& model, const aiNodeAnim* channel, bool last)
    {
        const BraxCore::SearchResult found = model.bones.Find(channel->mNodeName.C_Str());
        if (!found.exists)
            return std::string("no bone ") + channel->mNodeName.C_Str();
        const Bone* bone = model.bones.buffer[found.index]->value;
        const aiVector3D& position = channel->mPositionKeys[last ? channel->mNumPositionKeys - 1 : 0].mValue;
        const aiQuaternion& rotation = channel->mRotationKeys[last ? channel->mNumRotationKeys - 1 : 0].mValue;
        const aiVector3D& scale = channel->mScalingKeys[last ? channel->mNumScalingKeys - 1 : 0].mValue;
        const glm::quat file = glm::normalize(glm::quat(rotation.w, rotation.x, rotation.y, rotation.z));
        std::ostringstream text;
        const float distance = glm::length(bone->position - glm::vec3(position.x, position.y, position.z));
        if (!(distance <= 1e-5f * std::max(1.0f, glm::length(glm::vec3(position.x, position.y, position.z)))))
            text << "bone " << bone->name.c_str() << " is " << distance << " units off its key";
        else if (!(std::fabs(glm::dot(bone->orientation, file)) >= 1.0f - 1e-6f))
            text << "bone " << bone->name.c_str() << " is turned "
                 << glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(bone->orientation, file)))))
                 << " degrees off its key";
        else if (!(glm::length(bone->scale - glm::vec3(scale.x, scale.y, scale.z)) <= 1e-5f))
            text << "bone " << bone->name.c_str() << " is scaled off its key";
        return text.str();
    }
}

// Testwuson.X has three takes, Wuson_Run, Wuson_Walk and Wuson_Bind. Bind
// is one instant, at the time where Walk's last keys lie: it has a key frame
// of its own all the same, just after Walk's, and each take shows its own
// keys there: Bind played alone, Walk played to its end and held, and the
// whole timeline held at its end, where Bind stands last.
TEST_F(ModelLibraryTest, ATakeOfOneInstantIsShownOnItsOwn)
{
    const std::string path = std::string(testModels) + "X/Testwuson.X";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    Assimp::Importer importer;
    const aiScene* scene = ModelImportSettings::ReadFile(importer, path);
    ASSERT_NE(nullptr, scene) << importer.GetErrorString();
    const aiAnimation* walk = TakeNamed(scene, "Wuson_Walk");
    const aiAnimation* bind = TakeNamed(scene, "Wuson_Bind");
    ASSERT_NE(nullptr, walk);
    ASSERT_NE(nullptr, bind);
    const FileSpan walkSpan = SpanOf(scene, walk);
    const FileSpan bindSpan = SpanOf(scene, bind);
    // The file lays Bind where Walk ends.
    ASSERT_EQ(bindSpan.first, bindSpan.last);
    ASSERT_EQ(walkSpan.last, bindSpan.first);

    testing::internal::CaptureStdout();
    std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(path.c_str()));
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, model) << printed;
    const Animation& timeline = model->animation;
    uint32_t walkFirst = 0, walkLast = 0;
    ASSERT_TRUE(timeline.FindKeyFrame(walkSpan.first, walkFirst));
    ASSERT_TRUE(timeline.FindKeyFrame(walkSpan.last, walkLast));
    // Bind's key frame: the next one, a hair after Walk's last, and no other
    // take's channel has a key there.
    const uint32_t bindFrame = walkLast + 1;
    ASSERT_LT(bindFrame, timeline.keyFrames.count);
    EXPECT_GT(timeline.keyFrames.buffer[bindFrame]->key, bindSpan.first);
    EXPECT_NEAR(bindSpan.first, timeline.keyFrames.buffer[bindFrame]->key, 1e-12);
    int bindChannels = 0;
    for (uint32_t channel = 0; channel < timeline.channelKeyMaps.count; ++channel)
    {
        const ChannelKeyMap& keys = *timeline.channelKeyMaps[channel];
        if (keys.Find(static_cast<int>(bindFrame)).exists)
        {
            EXPECT_EQ(1u, keys.count) << "channel " << channel;
            ++bindChannels;
        }
    }
    EXPECT_EQ(static_cast<int>(bind->mNumChannels), bindChannels);

    struct Case
    {
        const char* name;
        uint32_t start, end;
        const aiAnimation* take;
        bool lastKeys;
    };
    const Case cases[] = {
        {"Bind alone", bindFrame, bindFrame, bind, false},
        {"Walk held at its end", walkFirst, walkLast, walk, true},
        {"the whole timeline held at its end", 0, timeline.keyFrames.count - 1, bind, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationSequence sequence;
        sequence.AddFrame(c.start, c.end, 0.041, false);
        model->animation.Play(sequence);
        model->animation.time = model->animation.totalDuration + 1.0;
        model->Update(0.0);
        for (unsigned int channel = 0; channel < c.take->mNumChannels; ++channel)
            EXPECT_EQ("", DepartureFromKeys(*model, c.take->mChannels[channel], c.lastKeys));
    }
}
