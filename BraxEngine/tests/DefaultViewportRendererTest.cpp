/*
 * Drives DefaultViewportRenderer without a scene: each test fills the viewport's visible model and
 * light lists itself, calls Render, and reads back the commands recorded into the fixture's
 * RenderCommandQueue. Recorded and Passes turn the queue into words for whole-frame comparisons,
 * while CommandsOf and FindValue pull out typed commands and their shader parameters. SwapQueues
 * plays the main thread at a frame boundary: it flips Renderer::frameIndex and then calls
 * OnSwapRCQueues, which is when a pending resize takes effect and recording moves to the other
 * frame's command pool. SetUp sets the Renderer statics before it creates the renderer, and
 * TearDown resets them once the renderer is gone.
 */
#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/DefaultViewportRenderer.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialDefinition.h>
#include <BraxEngine/AnimationSequence.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/SpotLightComponent.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexArray.h>

#include "ModelTestSupport.h"
#include "rendering/DeletionQueues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    // A viewport whose visible lists the test fills itself, as the scene's
    // culling would, and a renderer recording into a queue of the test's own.
    class DefaultViewportRendererTest : public testing::Test
    {
    protected:
        // Render records here through Renderer::backQueue; tests set count to 0 to start a fresh
        // frame.
        RenderCommandQueue queue;
        std::unique_ptr<DefaultViewportRenderer> renderer;
        SceneViewport viewport;
        // These vectors own everything the viewport's lists and the models point at, and they are
        // freed in TearDown only after the renderer.
        std::vector<std::unique_ptr<SceneNode>> nodes;
        std::vector<std::unique_ptr<Model>> models;
        std::vector<std::unique_ptr<VertexArray>> arrays;
        std::vector<std::unique_ptr<Material>> materials;
        // Every material AddModel makes shares this definition, so a default parameter set on it
        // reaches every material-pass draw.
        MaterialDefinition definition;

        void SetUp() override
        {
            // backQueue must point at the fixture's queue before the renderer exists and before
            // anything is recorded.
            Renderer::backQueue = &this->queue;
            Renderer::frameIndex = 0;
            Renderer::maxColourAttachments = 8;
            this->renderer = std::make_unique<DefaultViewportRenderer>();
            this->renderer->SetOwnerViewport(&this->viewport);
        }

        void TearDown() override
        {
            // The renderer goes first, because its recorded draws point at the fixture's vertex
            // arrays and materials.
            this->renderer.reset();
            this->models.clear();
            this->materials.clear();
            this->arrays.clear();
            this->nodes.clear();
            // The collector runs twice, then the shader library shuts down and the deletion queues
            // are discarded, so textures, shaders and queued deletions left by one test are dealt
            // with before the next.
            for (int pass = 0; pass < 2; ++pass)
                GarbageCollector::CollectTextures();
            ShaderLibrary::Shutdown();
            DeletionQueues::Discard();
            // These are zeroed again so that nothing later finds the queue of a finished test.
            Renderer::backQueue = nullptr;
            Renderer::frameIndex = 0;
            Renderer::maxColourAttachments = 0;
        }

        SceneNode* NewNode()
        {
            // The nodes vector owns the node until TearDown, so the returned pointer stays valid
            // while the vector grows.
            this->nodes.push_back(std::make_unique<SceneNode>());
            return this->nodes.back().get();
        }

        // A visible model of `meshes` meshes; the first `withMaterial` carry a material.
        ModelComponent* AddModel(int meshes, int withMaterial)
        {
            auto model = std::make_unique<Model>();
            for (int index = 0; index < meshes; ++index)
            {
                // Each mesh gets its own empty P3T2N3 array. For AddModel(2, 1), mesh 0 gets a
                // material on the shared definition and mesh 1 gets null.
                this->arrays.push_back(std::make_unique<VertexArray>(0, VertexFormat::P3T2N3));
                Material* material = nullptr;
                if (index < withMaterial)
                {
                    this->materials.push_back(std::make_unique<Material>(&this->definition));
                    material = this->materials.back().get();
                }
                model->AttachMesh(this->arrays.back().get(), material);
            }
            ModelComponent* component = NewNode()->AddComponent<ModelComponent>();
            // The component is given the model before the fixture takes ownership of it, and both
            // keep it alive until TearDown.
            component->SetModel(model.get());
            this->models.push_back(std::move(model));
            // Pushing onto visibleModels is all that makes the component visible to Render; no
            // culling runs here.
            this->viewport.visibleModels.PushBack(component);
            return component;
        }

        void AddLights(int ambient, int directional, int point, int spot)
        {
            // Each light gets a node of its own with default settings, which tests move or turn
            // afterwards through that node.
            for (int i = 0; i < ambient; ++i)
                this->viewport.visibleAmbientLights.PushBack(NewNode()->AddComponent<AmbientLightComponent>());
            for (int i = 0; i < directional; ++i)
                this->viewport.visibleDirectionalLights.PushBack(NewNode()->AddComponent<DirectionalLightComponent>());
            for (int i = 0; i < point; ++i)
                this->viewport.visiblePointLights.PushBack(NewNode()->AddComponent<PointLightComponent>());
            for (int i = 0; i < spot; ++i)
                this->viewport.visibleSpotLights.PushBack(NewNode()->AddComponent<SpotLightComponent>());
        }

        std::string PassName(const Shader* shader) const
        {
            // Maps a lighting pass's shader back to the renderer field it equals. A1D1 is one
            // ambient with one directional light, and a shader none of the fields matches gives ?.
            const DefaultViewportRenderer& r = *this->renderer;
            if (shader == r.ambientDirectionalLightShader) return "A1D1";
            if (shader == r.ambientPointLightShader) return "A1P1";
            if (shader == r.ambientLightShader) return "A1";
            if (shader == r.directionalLightShader) return "D1";
            if (shader == r.pointLightShader) return "P1";
            if (shader == r.spotLightShader) return "S1";
            return "?";
        }

        // The recorded frame as words: Begin, Cull, Draw, Lighting, a pass's
        // kind, End.
        std::vector<std::string> Recorded() const
        {
            std::vector<std::string> words;
            // Each command is named by its dynamic type. A type not listed becomes ?, so an
            // unexpected command breaks a whole-frame comparison instead of vanishing.
            for (uint32_t index = 0; index < this->queue.count; ++index)
            {
                RenderCommand* command = this->queue[index];
                if (dynamic_cast<DVR_RCBegin*>(command) != nullptr) words.push_back("Begin");
                else if (dynamic_cast<RCSetFaceCulling*>(command) != nullptr) words.push_back("Cull");
                else if (dynamic_cast<RCDrawVA*>(command) != nullptr) words.push_back("Draw");
                else if (dynamic_cast<DVR_RCBeginLighting*>(command) != nullptr) words.push_back("Lighting");
                else if (auto* pass = dynamic_cast<DVR_RCBeginLightingPass*>(command)) words.push_back(PassName(pass->shader));
                else if (dynamic_cast<DVR_RCEnd*>(command) != nullptr) words.push_back("End");
                else words.push_back("?");
            }
            return words;
        }

        std::vector<std::string> Passes() const
        {
            std::vector<std::string> passes;
            // Only pass names are kept, ? included, so the pairing checks ignore the draws between
            // passes.
            for (const std::string& word : Recorded())
                if (word != "Begin" && word != "Cull" && word != "Draw" && word != "Lighting" && word != "End")
                    passes.push_back(word);
            return passes;
        }

        template <typename T>
        std::vector<T*> CommandsOf() const
        {
            std::vector<T*> found;
            // Commands come back in recording order, so index 0 is the first of that type in the
            // frame.
            for (uint32_t index = 0; index < this->queue.count; ++index)
                if (T* command = dynamic_cast<T*>(this->queue[index]))
                    found.push_back(command);
            return found;
        }

        // The main thread's side of a frame boundary.
        void SwapQueues()
        {
            // The queue is emptied as a consumed queue would be, and frameIndex flips between 0
            // and 1 before OnSwapRCQueues, so the renderer sees the new index when it reacts.
            this->queue.count = 0;
            Renderer::frameIndex = 1 - Renderer::frameIndex;
            this->renderer->OnSwapRCQueues();
        }
    };

    template <typename Parameter>
    const Parameter* FindValue(const RCDrawVA* draw, const char* name)
    {
        // Returns null when the draw has no parameter of that name or the parameter is of another
        // type.
        return dynamic_cast<const Parameter*>(draw->parameters.Find(name));
    }
}

TEST_F(DefaultViewportRendererTest, LightsArePairedIntoPasses)
{
    struct Case
    {
        int ambient, directional, point, spot;
        std::vector<std::string> passes;
    };
    // In these rows an ambient light first joins a directional light, then a point light, and is
    // otherwise alone; a spot light gets a pass of its own. For {2, 1, 3, 1}, the first ambient
    // takes the directional (A1D1), the second takes a point light (A1P1), and the two other point
    // lights and the spot get one pass each, five in all.
    const Case cases[] = {
        {0, 0, 0, 0, {}},
        {1, 2, 0, 0, {"A1D1", "D1"}},
        {2, 0, 1, 0, {"A1P1", "A1"}},
        {0, 1, 1, 2, {"D1", "P1", "S1", "S1"}},
        {2, 1, 3, 1, {"A1D1", "A1P1", "P1", "P1", "S1"}},
        {3, 1, 1, 0, {"A1D1", "A1P1", "A1"}},
        {1, 0, 0, 0, {"A1"}},
    };
    AddModel(1, 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ambient << " ambient, " << c.directional << " directional, " << c.point
                                        << " point, " << c.spot << " spot");
        // Only the light lists are emptied, so the one model stays visible; nodes from earlier
        // rows stay owned but unseen.
        this->viewport.visibleAmbientLights.count = 0;
        this->viewport.visibleDirectionalLights.count = 0;
        this->viewport.visiblePointLights.count = 0;
        this->viewport.visibleSpotLights.count = 0;
        AddLights(c.ambient, c.directional, c.point, c.spot);
        // Clearing the queue leaves only this row's frame for Passes to read.
        this->queue.count = 0;
        this->renderer->Render();
        EXPECT_EQ(Passes(), c.passes);
        // Two swaps bring frameIndex back to 0, so every row records through the same frame's pool
        // as the first row did.
        SwapQueues();
        SwapQueues();
    }
}

TEST_F(DefaultViewportRendererTest, FrameOrderSkipsMaterialLessMeshesOnlyInTheMaterialPass)
{
    // Two meshes, the second without a material; one model without a model.
    AddModel(2, 1);
    // A component with no model at all must be passed over in every pass.
    this->viewport.visibleModels.PushBack(NewNode()->AddComponent<ModelComponent>());

    // With no lights the frame still records Lighting but no pass, and the material pass draws
    // mesh 0 alone.
    this->renderer->Render();
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Begin", "Cull", "Draw", "Lighting", "End"}));

    SwapQueues();
    AddLights(1, 1, 0, 0);
    // In the A1D1 pass both meshes are drawn, each after a culling command of its own, so the
    // material-less mesh is drawn here.
    this->renderer->Render();
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Begin", "Cull", "Draw", "Lighting", "A1D1", "Cull", "Draw",
                                                    "Cull", "Draw", "End"}));
    std::vector<RCDrawVA*> draws = CommandsOf<RCDrawVA>();
    ASSERT_EQ(draws.size(), 3u);
    // Only the material-pass draw carries a shader; the lighting-pass draws carry null, and their
    // pass's shader sits on the DVR_RCBeginLightingPass command before them.
    EXPECT_NE(draws[0]->shader, nullptr);
    EXPECT_EQ(draws[1]->shader, nullptr);
    EXPECT_EQ(draws[2]->shader, nullptr);
    EXPECT_EQ(draws[2]->vertexArray, this->models[0]->meshes[1]->geometry);
}

TEST_F(DefaultViewportRendererTest, NothingIsRecordedWithoutAnOwnerViewport)
{
    AddModel(1, 1);
    this->renderer->SetOwnerViewport(nullptr);
    this->renderer->Render();
    // Without an owner viewport there is no Begin or End either.
    EXPECT_EQ(this->queue.count, 0u);
}

TEST_F(DefaultViewportRendererTest, MaterialPassShadersArePerDefinitionAndJoinTheChannelSources)
{
    ShaderLibrary::DefineShaderSource("Engine_MaterialPass_VS", "VS");
    ShaderLibrary::DefineShaderSource("Engine_MaterialPass_FS", "FS");
    ShaderLibrary::DefineShaderSource("Test_Diffuse", "diffuse");
    ShaderLibrary::DefineShaderSource("Test_Normal", "normal");
    // The two definitions have identical shader IDs but are distinct objects. Shaders are cached
    // per definition, so c gets a shader of its own even though its sources match a's.
    MaterialDefinition first;
    first.diffuseShaderID = BraxCore::String("Test_Diffuse");
    // Test_Missing has no defined source, so the emissive channel adds nothing between its
    // newlines.
    first.emissiveShaderID = BraxCore::String("Test_Missing");
    first.normalShaderID = BraxCore::String("Test_Normal");
    MaterialDefinition second;
    second.diffuseShaderID = first.diffuseShaderID;
    second.emissiveShaderID = first.emissiveShaderID;
    second.normalShaderID = first.normalShaderID;

    Material a(&first), b(&first), c(&second);
    Shader* shaderA = this->renderer->CreateMaterialPassShader(&a);
    EXPECT_EQ(this->renderer->CreateMaterialPassShader(&b), shaderA);
    Shader* shaderC = this->renderer->CreateMaterialPassShader(&c);
    EXPECT_NE(shaderC, shaderA);
    EXPECT_STREQ(shaderA->vertexSource, "VS");
    // Four newlines always; missing texts are left out.
    EXPECT_STREQ(shaderA->fragmentSource, "FS\ndiffuse\n\n\nnormal");
    EXPECT_STREQ(shaderC->fragmentSource, shaderA->fragmentSource);
    // Three materials give two shaders, one for each definition.
    EXPECT_EQ(this->renderer->materialPassShaders.count, 2u);
}

TEST_F(DefaultViewportRendererTest, MaterialValuesAreCopiedIntoEachDraw)
{
    // The material sets no value of its own, so its draw takes the definition's default.
    this->definition.defaultParameters.Set("EmissiveColour", glm::vec3(1, 2, 3));
    AddModel(1, 1);
    this->renderer->Render();
    this->materials[0]->parameters.Set("EmissiveColour", glm::vec3(4, 5, 6));
    std::vector<RCDrawVA*> draws = CommandsOf<RCDrawVA>();
    ASSERT_EQ(draws.size(), 1u);
    const auto* emissive = FindValue<ShaderParameter_Float3>(draws[0], "EmissiveColour");
    ASSERT_NE(emissive, nullptr);
    // Recorded values stay as they were when recorded.
    EXPECT_EQ(emissive->value, glm::vec3(1, 2, 3));
    // Each draw also carries its own transform matrices beside the material values.
    EXPECT_NE(FindValue<ShaderParameter_Float4x4>(draws[0], "MVPMatrix"), nullptr);
    EXPECT_NE(FindValue<ShaderParameter_Float3x3>(draws[0], "NormalMatrix"), nullptr);
}

TEST_F(DefaultViewportRendererTest, ResizeWaitsForTheQueueSwap)
{
    AddModel(1, 1);
    AddLights(0, 1, 0, 0);
    Texture2D* before = this->renderer->GetColourBuffer();
    ASSERT_NE(before, nullptr);
    // The framebuffer is 1 wide before any resize.
    EXPECT_EQ(this->renderer->framebuffer.width, 1);

    // ResizeFramebuffer only marks the change; the colour buffer and width stay as they are until
    // the swap.
    this->renderer->ResizeFramebuffer(800, 600);
    EXPECT_EQ(this->renderer->GetColourBuffer(), before);
    EXPECT_EQ(this->renderer->framebuffer.width, 1);
    // The frame recorded now still targets the old 1-wide buffers, yet its lighting pass already
    // gets the new screen size.
    this->renderer->Render();
    std::vector<DVR_RCBeginLightingPass*> passes = CommandsOf<DVR_RCBeginLightingPass>();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]->screenSize, glm::vec2(800, 600));
    EXPECT_EQ(CommandsOf<DVR_RCBegin>()[0]->width, 1);

    // The swap is what builds the new 800 × 600 targets.
    SwapQueues();
    Texture2D* after = this->renderer->GetColourBuffer();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->GetWidth(), 800u);
    EXPECT_EQ(after->GetHeight(), 600u);
    EXPECT_EQ(this->renderer->framebuffer.height, 600);
    // The old targets wait for the collector: the frame in flight may use them.
    int collected = 0;
    // The old colour buffer counts 100 and every other item counts 1, so 106 means the old colour
    // buffer is queued once beside six other textures.
    for (auto* item = GarbageCollector::textures.root; item != nullptr; item = item->next)
        collected += item->value.object == before ? 100 : 1;
    EXPECT_EQ(collected, 106);
    // The flag is cleared once the swap has applied the size.
    EXPECT_FALSE(this->renderer->resizePending);

    // The next frame begins at the new width and ends on the new colour buffer.
    this->renderer->Render();
    EXPECT_EQ(CommandsOf<DVR_RCBegin>()[0]->width, 800);
    EXPECT_EQ(CommandsOf<DVR_RCEnd>()[0]->colourBuffer, after);
}

TEST_F(DefaultViewportRendererTest, PoolsGrowToTheFrameAndAreReused)
{
    // 30 one-mesh models drawn in the material pass and in nine point-light
    // passes: 300 draws.
    for (int index = 0; index < 30; ++index)
        AddModel(1, 1);
    AddLights(0, 0, 9, 0);
    this->renderer->Render();
    EXPECT_EQ(CommandsOf<RCDrawVA>().size(), 300u);
    // Only frame 0's pool grew to hold the 300 draws; frame 1's pool has recorded nothing yet and
    // holds one block.
    EXPECT_EQ(this->renderer->frameCommands[0].draws.blocks.count, 3u);
    EXPECT_EQ(this->renderer->frameCommands[1].draws.blocks.count, 1u);
    std::vector<RCDrawVA*> first = CommandsOf<RCDrawVA>();

    SwapQueues();
    // After the swap frameIndex is 1, so this frame grows frame 1's pool instead.
    this->renderer->Render();
    EXPECT_EQ(this->renderer->frameCommands[1].draws.blocks.count, 3u);
    SwapQueues();
    // Back on frame 0 the pool reuses what it has: no new block, and the very same draw objects as
    // the first frame.
    this->renderer->Render();
    EXPECT_EQ(this->renderer->frameCommands[0].draws.blocks.count, 3u);
    EXPECT_EQ(CommandsOf<RCDrawVA>(), first);
}

TEST_F(DefaultViewportRendererTest, CullFlagsReachEveryPass)
{
    ModelComponent* component = AddModel(2, 2);
    // Both flags are set so that each culling command shows them rather than a default.
    component->cullFrontFaces = true;
    component->cullBackFaces = true;
    // One light of each kind gives the A1D1, P1 and S1 passes.
    AddLights(1, 1, 1, 1);
    this->renderer->Render();
    std::vector<RCSetFaceCulling*> culling = CommandsOf<RCSetFaceCulling>();
    // The material pass and three lighting passes, two meshes each.
    ASSERT_EQ(culling.size(), 8u);
    for (RCSetFaceCulling* command : culling)
    {
        EXPECT_TRUE(command->cullFront);
        EXPECT_TRUE(command->cullBack);
    }
}

TEST_F(DefaultViewportRendererTest, CameraNodeWithoutCameraRecordsWithIdentityMatrices)
{
    ModelComponent* component = AddModel(1, 1);
    component->GetNode()->Translate(glm::vec3(1, 2, 3));
    // The camera node has no CameraComponent, so view and projection act as identity and MVP
    // equals the model's world transform, a translation by (1, 2, 3).
    this->viewport.SetCameraNode(NewNode());
    this->renderer->Render();
    std::vector<RCDrawVA*> draws = CommandsOf<RCDrawVA>();
    ASSERT_EQ(draws.size(), 1u);
    const auto* mvp = FindValue<ShaderParameter_Float4x4>(draws[0], "MVPMatrix");
    ASSERT_NE(mvp, nullptr);
    EXPECT_EQ(mvp->value, component->GetNode()->GetWorldTransform());
}

TEST_F(DefaultViewportRendererTest, LightValuesAreInViewSpace)
{
    SceneNode* cameraNode = NewNode();
    CameraComponent* camera = cameraNode->AddComponent<CameraComponent>();
    // The camera sits at z = 10 without turning, so view space is world space shifted by -10 in z.
    camera->Set3DProjection(90.0f, 1.0f, 0.1f, 100.0f);
    cameraNode->Translate(glm::vec3(0, 0, 10));
    this->viewport.SetCameraNode(cameraNode);
    // Without a material the model skips the material pass, so the three draws are those of the
    // D1, P1 and S1 passes, one each.
    AddModel(1, 0);
    AddLights(0, 1, 1, 1);
    // The directional light looks down; the point light sits at the origin;
    // the spot light at (0, 5, 0) looks along -z.
    this->viewport.visibleDirectionalLights[0]->GetNode()->Rotate(-90.0f, glm::vec3(1, 0, 0));
    this->viewport.visibleSpotLights[0]->GetNode()->Translate(glm::vec3(0, 5, 0));
    this->viewport.visibleSpotLights[0]->SetAngles(60.0f, 90.0f);
    this->renderer->Render();

    std::vector<RCDrawVA*> draws = CommandsOf<RCDrawVA>();
    ASSERT_EQ(draws.size(), 3u);
    const auto* direction = FindValue<ShaderParameter_Float3>(draws[0], "DLights0.Direction");
    ASSERT_NE(direction, nullptr);
    EXPECT_NEAR(direction->value.x, 0.0f, 1e-5f);
    EXPECT_NEAR(direction->value.y, -1.0f, 1e-5f);
    EXPECT_NEAR(direction->value.z, 0.0f, 1e-5f);
    const auto* position = FindValue<ShaderParameter_Float3>(draws[1], "PLights0.Position");
    ASSERT_NE(position, nullptr);
    // The origin, seen from z = 10, lies at z = -10.
    EXPECT_NEAR(position->value.z, -10.0f, 1e-4f);
    const auto* spotPosition = FindValue<ShaderParameter_Float3>(draws[2], "SLights0.Position");
    ASSERT_NE(spotPosition, nullptr);
    EXPECT_NEAR(spotPosition->value.y, 5.0f, 1e-4f);
    const auto* cosInner = FindValue<ShaderParameter_Float>(draws[2], "SLights0.CosAngleInner");
    const auto* cosOuter = FindValue<ShaderParameter_Float>(draws[2], "SLights0.CosAngleOuter");
    ASSERT_NE(cosInner, nullptr);
    ASSERT_NE(cosOuter, nullptr);
    // cos 60° = 0.5 and cos 90° = 0, so the angles are used as given.
    EXPECT_NEAR(cosInner->value, 0.5f, 1e-6f);
    EXPECT_NEAR(cosOuter->value, 0.0f, 1e-6f);
    EXPECT_NE(FindValue<ShaderParameter_Float4x4>(draws[2], "ModelViewMatrix"), nullptr);
}

TEST_F(DefaultViewportRendererTest, PlayingSkinnedMeshesWithoutMaterialAreSkinnedForTheLightingPasses)
{
    std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(TestModelPath("skinned-two-takes.dae").c_str()));
    ASSERT_NE(model, nullptr);
    Mesh* mesh = model->meshes[0];
    ASSERT_NE(mesh->skinning, nullptr);
    ASSERT_EQ(mesh->material, nullptr);
    AnimationSequence sequence;
    sequence.AddFrame(0, 2, 0.041, true);
    model->animation.Play(sequence);
    model->Update(0.5);

    // Spoil the skinned array that this frame index draws from.
    VertexArray* skinned = mesh->skinning->skinnedGeometry[0];
    // GetSize counts floats per vertex, so floats covers the whole vertex buffer.
    const size_t floats = static_cast<size_t>(skinned->vertexCount) * skinned->format.GetSize();
    std::memset(skinned->MapVertexData(), 0, floats * sizeof(float));
    skinned->UnmapVertexData();

    ModelComponent* component = NewNode()->AddComponent<ModelComponent>();
    component->SetModel(model.get());
    this->viewport.visibleModels.PushBack(component);
    AddLights(0, 1, 0, 0);
    this->renderer->Render();
    std::vector<RCDrawVA*> draws = CommandsOf<RCDrawVA>();
    // One draw per mesh, all from the single directional pass; no mesh got a material-pass draw.
    ASSERT_EQ(draws.size(), model->meshes.count);
    EXPECT_EQ(draws[0]->vertexArray, skinned);

    // What the lighting pass draws is this frame's pose: skinning again changes nothing.
    std::vector<float> recorded(skinned->vertices, skinned->vertices + floats);
    mesh->UpdateSkinnedGeometry();
    EXPECT_EQ(std::vector<float>(skinned->vertices, skinned->vertices + floats), recorded);
    // The values are not all zero: Render skinned over the spoiled data before the pass drew it.
    EXPECT_NE(recorded, std::vector<float>(floats, 0.0f));

    // The component lets go of the model before the model is freed; the library then shuts down
    // and the collector runs twice over vertex arrays.
    component->SetModel(nullptr);
    model.reset();
    ModelLibrary::Shutdown();
    for (int pass = 0; pass < 2; ++pass)
        GarbageCollector::CollectVertexArrays();
}
