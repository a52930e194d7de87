#include "ColladaTestEdits.h"
#include "ImportReasons.h"
#include "ModelTestSupport.h"
#include "SceneShapes.h"
#include "TemporaryWorkingFolder.h"

#include "models/ImportedNames.h"

#include <BraxEngine/AnimationSequence.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/Model.h>

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;
using namespace SceneShapes;

// Names in a model file are any bytes: tabs and spaces that the XHTML log
// writes many times over, line breaks that would start lines of their own,
// bytes that are not UTF-8. What the engine logs of them stays on one line
// of well-formed UTF-8, and one load adds at most 1 MB to the log as the log
// writes it.

namespace
{
    aiNode* PlacedAtNaN(aiNode* node)
    {
        node->mTransformation.a4 = std::nanf("");
        return node;
    }

    // 1,000 nodes placed at NaN, each named `name` and its number: each
    // gives the build a message that quotes its name.
    std::unique_ptr<aiScene> NamedNodesAtNaN(const std::string& name)
    {
        std::vector<aiNode*> nodes;
        for (int index = 0; index < 1000; ++index)
            nodes.push_back(PlacedAtNaN(Node(name + std::to_string(index), {0})));
        return Scene({Strip(3)}, Node("root", {}, nodes));
    }

    // A node of the name placed at NaN, and a skinned mesh whose bone names
    // no node: the name and "#".
    std::unique_ptr<aiScene> NameInTwoMessages(const std::string& name)
    {
        aiMesh* mesh = Strip(3, true);
        mesh->mBones[0]->mName = aiString(name + "#");
        return Scene({mesh}, Node("root", {0}, {PlacedAtNaN(Node(name, {}))}));
    }

    // An animated node of the name below two nodes scaled by 1e13: where
    // its keys move it by 3e38, its pose is past what a float holds.
    std::unique_ptr<aiScene> ChainPastFloats(const std::string& name)
    {
        aiNode* node = Node(name, {});
        for (int level = 0; level < 2; ++level)
        {
            node = Node("S" + std::to_string(level), {}, {node});
            node->mTransformation = aiMatrix4x4(aiVector3D(1e13f, 1e13f, 1e13f), aiQuaternion(), aiVector3D());
        }
        std::unique_ptr<aiScene> scene = Scene({Strip(3)}, Node("root", {0}, {node}));
        aiNodeAnim* channel = new aiNodeAnim();
        channel->mNodeName = aiString(name);
        channel->mNumPositionKeys = 2;
        channel->mPositionKeys = new aiVectorKey[2]{{0.0, aiVector3D(0, 0, 0)}, {1.0, aiVector3D(3e38f, 0, 0)}};
        aiAnimation* animation = new aiAnimation();
        animation->mDuration = 1.0;
        animation->mTicksPerSecond = 1.0;
        animation->mNumChannels = 1;
        animation->mChannels = new aiNodeAnim*[1]{channel};
        scene->mNumAnimations = 1;
        scene->mAnimations = new aiAnimation*[1]{animation};
        return scene;
    }

    std::string WriteAssbin(const TemporaryWorkingFolder& folder, const char* name, std::unique_ptr<aiScene> scene)
    {
        const std::string path = folder.path + "/" + name;
        folder.Write(name, Assbin(scene.get(), path + ".export", true));
        return path;
    }

    std::size_t SizeOf(const std::string& path)
    {
        std::error_code ignored;
        const std::uintmax_t size = std::filesystem::file_size(path, ignored);
        return size == static_cast<std::uintmax_t>(-1) ? 0 : static_cast<std::size_t>(size);
    }
}

TEST_F(ModelLibraryTest, NamesOfTabsOrSpacesAddAtMostOneMBToTheLogAsItWritesThem)
{
    TemporaryWorkingFolder folder;
    const std::string paths[] = {
        WriteAssbin(folder, "tabs.assbin", NamedNodesAtNaN(std::string(1016, '\t'))),
        WriteAssbin(folder, "spaces.assbin", NamedNodesAtNaN(std::string(1016, ' '))),
    };
    for (const char* log : {"var/logs/engine.html", "engine.txt"})
    {
        for (const std::string& path : paths)
        {
            SCOPED_TRACE(std::string(log) + ", " + path);
            std::filesystem::create_directories(folder.path + "/var/logs");
            StartLogging(log);
            const std::size_t before = SizeOf(log);
            std::string printed;
            std::unique_ptr<Model> model = LoadPrinting(path, printed);
            const std::size_t written = SizeOf(log) - before;
            StopLogging();
            ASSERT_NE(nullptr, model) << printed.substr(0, 2000);
            EXPECT_LE(written, 1048576u);
            // Far more than a few lines, and every line within 1 KB.
            EXPECT_GT(written, 1048576u / 2);
            ExpectBoundedLog(printed, path);
            model.reset();
            ModelLibrary::Shutdown();
        }
    }
}

TEST_F(ModelLibraryTest, LineBreaksAndBadBytesInNamesReachTheLogOnOneLine)
{
    struct Case
    {
        const char* what;
        std::string name;    // as the file spells it
        std::string quoted;  // as the log shows it
    };
    const Case cases[] = {
        {"a line feed", "A\nB", "A\\nB"},
        {"a line that would pass for the engine's", "A\r\nError importing x: y", "A\\r\\nError importing x: y"},
        {"Latin-1", "F\xFC\xDF" "e", "F\\xFC\\xDFe"},
        {"a cut sequence", "C\xE2\x82", "C\\xE2\\x82"},
        {"a line feed spelled out", "D\\n", "D\\\\n"},
        {"well-formed and a tab", "H\xC3\xBC" "fte\tL", "H\xC3\xBC" "fte\tL"},
    };
    TemporaryWorkingFolder folder;
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path =
            WriteAssbin(folder, ("name" + std::to_string(index++) + ".assbin").c_str(), NameInTwoMessages(c.name));
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        ASSERT_NE(nullptr, model) << printed;
        EXPECT_EQ("ModelLibrary::ProcessNode() - Bone " + c.quoted + "# names no node, skipped.\n" +
                      "ModelLibrary::ProcessNode() - Node " + c.quoted +
                      " has a transform that is not finite, skipped with its meshes and the nodes below it.\n",
                  printed);
        model.reset();
        ModelLibrary::Shutdown();
    }
}

// The engine's own message about a bone quotes the bone's name, which is the
// file's: 1,020 bytes that a name and a line spell as 3,060.
TEST_F(ModelLibraryTest, ABoneOfALongNamePosedPastFloatsIsLoggedOnOneCutLine)
{
    std::string name;
    for (int pair = 0; pair < 510; ++pair)
        name += "\xF8\n";
    TemporaryWorkingFolder folder;
    const std::string path = WriteAssbin(folder, "chain.assbin", ChainPastFloats(name));
    std::string printed;
    std::unique_ptr<Model> model = LoadPrinting(path, printed);
    ASSERT_NE(nullptr, model) << printed;
    EXPECT_EQ("", printed);
    ASSERT_EQ(2u, model->animation.keyFrames.count);
    printed = PrintedPlayingFirstInterval(*model);
    EXPECT_EQ(1, std::count(printed.begin(), printed.end(), '\n')) << printed;
    EXPECT_LE(printed.size(), 1025u);
    EXPECT_TRUE(IsWellFormedName(printed.data(), printed.size()));
    EXPECT_EQ(0u, printed.rfind("Model::Update() - Bone \\xF8\\n\\xF8\\n", 0)) << printed;
    EXPECT_NE(std::string::npos, printed.find(" more bytes]\n")) << printed;
}
