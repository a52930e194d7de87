#include "ColladaTestEdits.h"
#include "ModelTestSupport.h"
#include "SceneShapes.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

// Nodes that share a name each get a bone of their own: the first node of the
// name, depth-first, keys its bone by the name, every other one by the name,
// "#" and the first number from 2 on that names no node and no bone yet.

namespace
{
    // A scene of no mesh whose one animation has a channel for each leaf
    // named, in the order given: the bones are made as the channels find
    // their nodes.
    std::unique_ptr<aiScene> AnimatedScene(aiNode* root, const std::vector<std::string>& animated)
    {
        std::unique_ptr<aiScene> scene(new aiScene());
        scene->mRootNode = root;
        aiAnimation* animation = new aiAnimation();
        animation->mDuration = 1.0;
        animation->mTicksPerSecond = 1.0;
        animation->mNumChannels = static_cast<unsigned int>(animated.size());
        animation->mChannels = new aiNodeAnim*[animated.size()];
        for (size_t index = 0; index < animated.size(); ++index)
            animation->mChannels[index] = SceneShapes::Channel(animated[index]);
        scene->mNumAnimations = 1;
        scene->mAnimations = new aiAnimation*[1]{animation};
        return scene;
    }

    aiNode* Node(const std::string& name, std::vector<aiNode*> children = {})
    {
        return SceneShapes::Node(name, {}, children);
    }

    // Each bone's key and the key of its parent ("" for none).
    std::map<std::string, std::string> BoneParents(const BraxCore::Dictionary<Bone*>& bones)
    {
        std::map<std::string, std::string> parents;
        for (uint32_t index = 0; index < bones.count; ++index)
        {
            const Bone* bone = bones.buffer[index]->value;
            EXPECT_STREQ(bones.buffer[index]->key, bone->name.c_str());
            parents[bones.buffer[index]->key] = bone->parent != nullptr ? bone->parent->name.c_str() : "";
        }
        return parents;
    }
}

TEST_F(ModelLibraryTest, NodesOfOneNameKeyTheirBonesByTheFirstFreeNumber)
{
    struct Case
    {
        const char* what;
        aiNode* root;
        std::vector<std::string> animated;
        std::map<std::string, std::string> parents;  // bone key: parent's key
    };
    const Case cases[] = {
        {"siblings", Node("Root", {Node("X", {Node("a")}), Node("X", {Node("b")}), Node("X", {Node("c")})}),
         {"c", "a", "b"},
         {{"Root", ""}, {"X", "Root"}, {"X#2", "Root"}, {"X#3", "Root"}, {"a", "X"}, {"b", "X#3"}, {"c", "X#2"}}},
        // The numbers that nodes already carry are passed over, whenever the
        // node that carries one gets its bone.
        {"nodes named as numbered keys",
         Node("Root", {Node("X", {Node("a")}), Node("X", {Node("b")}), Node("X#2", {Node("c")}), Node("X", {Node("d")}),
                       Node("X#4", {Node("e")})}),
         {"a", "b", "c", "d", "e"},
         {{"Root", ""}, {"X", "Root"}, {"X#3", "Root"}, {"X#2", "Root"}, {"X#5", "Root"}, {"X#4", "Root"}, {"a", "X"},
          {"b", "X#3"}, {"c", "X#2"}, {"d", "X#5"}, {"e", "X#4"}}},
        // A repeated numbered name is numbered again.
        {"a numbered name repeated",
         Node("Root", {Node("X#2", {Node("a")}), Node("X#2", {Node("b")}), Node("X", {Node("c")}),
                       Node("X", {Node("d")})}),
         {"d", "b", "a", "c"},
         {{"Root", ""}, {"X#2", "Root"}, {"X#2#2", "Root"}, {"X", "Root"}, {"X#3", "Root"}, {"a", "X#2"},
          {"b", "X#2#2"}, {"c", "X"}, {"d", "X#3"}}},
        {"a chain of one name", Node("Root", {Node("X", {Node("X", {Node("X", {Node("a")})})})}), {"a"},
         {{"Root", ""}, {"X", "Root"}, {"X#2", "X"}, {"X#3", "X#2"}, {"a", "X#3"}}},
        // Each name numbers its own nodes.
        {"two names interleaved",
         Node("Root", {Node("X", {Node("a")}), Node("Y", {Node("b")}), Node("X", {Node("c")}), Node("Y", {Node("d")}),
                       Node("X", {Node("e")})}),
         {"e", "d", "c", "b", "a"},
         {{"Root", ""}, {"X", "Root"}, {"Y", "Root"}, {"X#2", "Root"}, {"Y#2", "Root"}, {"X#3", "Root"},
          {"a", "X"}, {"b", "Y"}, {"c", "X#3"}, {"d", "Y#2"}, {"e", "X#2"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<aiScene> scene = AnimatedScene(c.root, c.animated);
        testing::internal::CaptureStdout();
        std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
        testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, definition);
        EXPECT_EQ(c.parents, BoneParents(definition->bones));
    }
}

// Each node of a repeated name costs about what a node of its own name does:
// a file of many loads within its bound, as one of as many names does.
TEST_F(ModelLibraryTest, TwentyThousandNodesOfOneNameLoadWithABoneForEach)
{
    const unsigned int nodes = 20000;
    std::vector<aiNode*> children;
    std::vector<std::string> animated;
    for (unsigned int index = 0; index < nodes; ++index)
    {
        char name[8];
        std::snprintf(name, sizeof(name), "L%05u", index);
        animated.push_back(name);
        children.push_back(Node("Same", {Node(name)}));
    }
    std::unique_ptr<aiScene> scene = AnimatedScene(Node("Root", children), animated);
    // As the exporter writes it: deflated, the file would be refused for the
    // importer's own work on 20,000 channels, whatever their nodes' names.
    const std::string path = TestFilePath("same-named-nodes.assbin");
    Assimp::Exporter exporter;
    ASSERT_EQ(AI_SUCCESS, exporter.Export(scene.get(), "assbin", path)) << exporter.GetErrorString();
    scene.reset();

    std::string printed;
    std::unique_ptr<Model> model = LoadPrinting(path, printed);
    std::remove(path.c_str());
    ASSERT_NE(nullptr, model) << printed;
    // The root, a bone for each node of the name and one for each leaf.
    ASSERT_EQ(1 + 2 * nodes, model->bones.count);
    const std::string last = "Same#" + std::to_string(nodes);
    const BraxCore::SearchResult found = model->bones.Find(last.c_str());
    ASSERT_TRUE(found.exists);
    ASSERT_EQ(1u, model->bones.buffer[found.index]->value->children.count);
    EXPECT_STREQ("L19999", model->bones.buffer[found.index]->value->children[0]->name.c_str());
}
