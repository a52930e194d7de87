// The engine's main figure: one frame of a fixed level at 1280 x 720 through
// the engine's whole path (scene update with culling, recording, execution of
// the deferred passes, the final image to the window, swap), beside the same
// frame issued by a bare GL program. Every frame ends with glFinish, so the
// time includes the driver's drawing.

#include "BareGLFrame.h"
#include "FrameScene.h"

#include <BraxCore/Window.h>
#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/DefaultViewportRenderer.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/GameWindow.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialDefinition.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/ShaderLibraryShader.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexArrayLibrary.h>

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <memory>
#include <vector>

using namespace BraxEngine;

namespace
{
    // The checker texture is 64 by 64 texels, 4 bytes each, so 16,384 bytes.
    const int textureSize = 64;

    std::vector<uint8_t> CheckerTexels()
    {
        std::vector<uint8_t> texels;
        for (int y = 0; y < textureSize; ++y)
            for (int x = 0; x < textureSize; ++x)
            {
                // Squares are 8 texels wide; x 9, y 0 gives (1 + 0) % 2 = 1, the light value 230.
                // Blue is 20 below red and green, and alpha is opaque.
                uint8_t v = ((x / 8 + y / 8) % 2) != 0 ? 230 : 140;
                texels.insert(texels.end(), {v, v, static_cast<uint8_t>(v - 20), 255});
            }
        return texels;
    }

    // Kept at file scope so main can tear the window down after the last benchmark.
    GameWindow* window = nullptr;
    HDC hiddenWindowDC = nullptr;

    // The renderer, its window and the shader library, made once for the program.
    bool Display()
    {
        static bool ready = false;
        static bool tried = false;
        // Only the first call does the work. Later calls return its result, failure included, so a
        // failed start is never retried.
        if (tried)
            return ready;
        tried = true;
        if (!Renderer::Startup())
            return false;
        // The context's first device context is saved so main can make it current again before
        // deleting the game window.
        hiddenWindowDC = Renderer::context->deviceContext;
        window = Renderer::CreateGameWindow();
        if (window == nullptr)
            return false;
        BraxCore::SetWindowClientSize(window->window, FrameScene::width, FrameScene::height);
        BraxCore::ShowWindow(window->window);
        // A swap interval of 0 keeps SwapBuffers from waiting for vertical sync, so frame times
        // are not capped by the display rate.
        Renderer::SetSwapInterval(0);
        Renderer::SwapBuffers();
        ready = ShaderLibrary::LoadFromDirectory(BRAX_DATA_DIR "/engine/shaders/cg");
        return ready;
    }

    const char* Source(const char* id)
    {
        ShaderLibraryShader* entry = ShaderLibrary::FindShader(id);
        // A missing shader or one without source gives an empty text. The program built from it
        // then fails to link, and Setup reports the error.
        return entry != nullptr && entry->GetSource() != nullptr ? entry->GetSource() : "";
    }

    glm::quat CameraOrientation()
    {
        glm::mat4 look = glm::lookAt(FrameScene::eye, FrameScene::target, glm::vec3(0, 1, 0));
        // lookAt gives the world-to-view matrix; the transpose of its rotation part is the
        // inverse, the camera's orientation in the world.
        return glm::quat_cast(glm::transpose(glm::mat3(look)));
    }

    // The level as engine scene nodes in a default scene, with a viewport and
    // the deferred renderer.
    class EngineLevel
    {
    public:
        explicit EngineLevel(int pointLights)
        {
            this->texture = std::make_unique<Texture2D>(textureSize, textureSize, BraxImage::ImageFormat_RGBA8,
                                                        CheckerTexels().data());
            this->definition.diffuseShaderID = BraxCore::String("Material_DefaultDiffuse");
            this->definition.emissiveShaderID = BraxCore::String("Material_DefaultEmissive");
            this->definition.shininessShaderID = BraxCore::String("Material_DefaultShininess");
            this->definition.normalShaderID = BraxCore::String("Material_DefaultNormal");
            // The definition gives its texture reference back when it goes.
            ++this->texture->referenceCount;
            this->definition.defaultParameters.Set("DiffuseTexture", this->texture.get());
            this->material = std::make_unique<Material>(&this->definition);
            // One array per box kind, at the index equal to the kind. BareGLFloor relies on that
            // to turn a model's kind from kinds into a mesh index.
            for (int kind = 0; kind < FrameScene::BoxKindCount; ++kind)
            {
                glm::vec3 half = FrameScene::HalfSize(static_cast<FrameScene::BoxKind>(kind));
                this->arrays.emplace_back(VertexArrayLibrary::CreateBox(half.x, half.y, half.z));
            }

            for (const FrameScene::Box& box : FrameScene::Boxes())
            {
                auto model = std::make_unique<Model>();
                model->AttachMesh(this->arrays[box.kind].get(), this->material.get());
                SceneNode* node = NewNode();
                node->SetPosition(box.position);
                node->AddComponent<ModelComponent>()->SetModel(model.get());
                this->kinds[model.get()] = box.kind;
                this->models.push_back(std::move(model));
            }

            SceneNode* lightNode = NewNode();
            lightNode->AddComponent<AmbientLightComponent>()->colour = FrameScene::ambientColour;
            SceneNode* sunNode = NewNode();
            // The sun is tilted -50 degrees about the normalised (1, 0, -1) axis; BareGLFloor
            // reads its direction back as this orientation applied to -Z.
            sunNode->SetOrientation(glm::angleAxis(glm::radians(-50.0f), glm::normalize(glm::vec3(1, 0, -1))));
            sunNode->AddComponent<DirectionalLightComponent>()->colour = FrameScene::directionalColour;
            for (const FrameScene::PointLight& light : FrameScene::PointLights(pointLights))
            {
                SceneNode* node = NewNode();
                node->SetPosition(light.position);
                PointLightComponent* point = node->AddComponent<PointLightComponent>();
                point->colour = light.colour;
                point->SetAttenuation(FrameScene::attenuation.x, FrameScene::attenuation.y, FrameScene::attenuation.z);
            }

            this->cameraNode = NewNode();
            this->cameraNode->SetPosition(FrameScene::eye);
            this->cameraNode->SetOrientation(CameraOrientation());
            this->cameraNode->AddComponent<CameraComponent>()->Set3DProjection(
                90.0f, float(FrameScene::width) / float(FrameScene::height), 0.1f, 200.0f);

            this->viewport.SetCameraNode(this->cameraNode);
            this->viewport.SetViewportRenderer(&this->renderer);
            this->viewport.Resize(FrameScene::width, FrameScene::height);
            this->renderer.ResizeFramebuffer(FrameScene::width, FrameScene::height);
            this->scene.AddViewport(this->viewport);
            // The nodes are added after the viewport, and then the command queues are swapped
            // once, as Frame does after each update.
            for (auto& node : this->nodes)
                this->scene.AddSceneNode(*node);
            Renderer::SwapRCQueues();
            this->renderer.OnSwapRCQueues();
        }

        ~EngineLevel()
        {
            for (auto& node : this->nodes)
                this->scene.RemoveSceneNode(*node);
            this->scene.RemoveViewport(this->viewport);
            Renderer::SwapRCQueues();
            // The back queue is left with a count of zero after the final swap, so nothing this
            // level recorded remains counted in it.
            Renderer::GetBackRCQueue()->count = 0;
        }

        void Frame()
        {
            // The update culls and records commands into the back queue. The swap brings them to
            // the front, and they are executed here in recorded order.
            this->scene.Update(1.0 / 60.0);
            Renderer::SwapRCQueues();
            this->renderer.OnSwapRCQueues();
            RenderCommandQueue* front = Renderer::GetFrontRCQueue();
            for (uint32_t i = 0; i < front->count; ++i)
                front->buffer[i]->Execute();
            // The renderer's colour buffer is then drawn to the window through the fullscreen
            // quad. glFinish waits for the driver so the timing includes its drawing.
            Renderer::SetFramebuffer(nullptr);
            Renderer::SetViewport(0, 0, FrameScene::width, FrameScene::height);
            Renderer::SetShader(ShaderLibrary::GetFullscreenQuadShader());
            Renderer::SetShaderParameter("Texture", this->renderer.GetColourBuffer());
            Renderer::Draw(VertexArrayLibrary::GetFullscreenQuadVA());
            Renderer::SwapBuffers();
            glFinish();
        }

        SceneNode* NewNode()
        {
            this->nodes.push_back(std::make_unique<SceneNode>());
            return this->nodes.back().get();
        }

        // Reverse declaration order destroys the nodes before the scene, models and arrays they
        // refer to, and the material and definition before the texture.
        std::unique_ptr<Texture2D> texture;
        MaterialDefinition definition;
        std::unique_ptr<Material> material;
        std::vector<std::unique_ptr<VertexArray>> arrays;
        std::vector<std::unique_ptr<Model>> models;
        std::map<const Model*, int> kinds;
        DefaultViewportRenderer renderer;
        SceneViewport viewport;
        DefaultScene scene;
        std::vector<std::unique_ptr<SceneNode>> nodes;
        SceneNode* cameraNode = nullptr;
    };

    void CollectEverything()
    {
        // Every collector runs twice, then the renderer's own collection; this follows each
        // level's destruction and runs once more in main.
        for (int pass = 0; pass < 2; ++pass)
        {
            GarbageCollector::CollectTextures();
            GarbageCollector::CollectShaders();
            GarbageCollector::CollectFramebuffers();
            GarbageCollector::CollectVertexArrays();
        }
        Renderer::CollectGarbage();
    }

    void EngineFrame(benchmark::State& state)
    {
        if (!Display())
            return state.SkipWithError("no display");
        {
            EngineLevel level(static_cast<int>(state.range(0)));
            // One untimed frame first, so the timed loop starts with everything already built.
            level.Frame();
            for (auto _ : state)
                level.Frame();
            // Taken after the loop, from the visible lists of the last frame.
            state.counters["models"] = static_cast<double>(level.viewport.visibleModels.count);
            state.counters["pointLights"] = static_cast<double>(level.viewport.visiblePointLights.count);
        }
        CollectEverything();
    }
    // Real time is used because glFinish makes the thread wait on the GPU.
    BENCHMARK(EngineFrame)->Arg(1)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();

    // The floor draws exactly what the engine's culling left visible in the
    // same scene, in the same order.
    void BareGLFloor(benchmark::State& state)
    {
        if (!Display())
            return state.SkipWithError("no display");
        BareGLFrame frame;
        std::vector<BareGLFrame::Draw> draws;
        std::vector<glm::vec3> ambient;
        std::vector<std::pair<glm::vec3, glm::vec3>> directional;
        std::vector<BareGLFrame::PointLight> points;
        std::vector<BareGLFrame::Mesh> meshes;
        glm::mat4 projection, view;
        {
            // The level exists only to capture draws, lights, matrices and mesh data. It is
            // destroyed and its garbage collected before the bare program sets up.
            EngineLevel level(static_cast<int>(state.range(0)));
            level.Frame();
            const SceneViewport& v = level.viewport;
            for (uint32_t i = 0; i < v.visibleModels.count; ++i)
                draws.push_back({level.kinds[v.visibleModels[i]->model], v.visibleModels[i]->GetNode()->GetWorldTransform()});
            for (uint32_t i = 0; i < v.visibleAmbientLights.count; ++i)
                ambient.push_back(v.visibleAmbientLights[i]->colour);
            for (uint32_t i = 0; i < v.visibleDirectionalLights.count; ++i)
                directional.push_back({v.visibleDirectionalLights[i]->colour,
                                       v.visibleDirectionalLights[i]->GetNode()->GetWorldOrientation() * glm::vec3(0, 0, -1)});
            for (uint32_t i = 0; i < v.visiblePointLights.count; ++i)
            {
                PointLightComponent* p = v.visiblePointLights[i];
                points.push_back({p->GetNode()->GetWorldPosition(), p->colour,
                                  glm::vec3(p->constantAttenuation, p->linearAttenuation, p->quadraticAttenuation)});
            }
            CameraComponent* camera = level.cameraNode->GetComponent<CameraComponent>();
            projection = camera->GetProjectionMatrix();
            view = camera->GetViewMatrix();
            for (auto& array : level.arrays)
            {
                BareGLFrame::Mesh mesh;
                // 14 floats per vertex, the same layout BindMesh expects.
                mesh.vertices.assign(array->vertices, array->vertices + array->vertexCount * 14);
                mesh.indices.assign(array->indices, array->indices + array->indexCount);
                meshes.push_back(std::move(mesh));
            }
        }
        CollectEverything();

        // The same shader texts, joined as the material pass joins them.
        BareGLFrame::Sources sources;
        sources.materialVertex = Source("Engine_MaterialPass_VS");
        sources.materialFragment = std::string(Source("Engine_MaterialPass_FS")) + "\n" + Source("Material_DefaultDiffuse") +
                                   "\n" + Source("Material_DefaultEmissive") + "\n" + Source("Material_DefaultShininess") +
                                   "\n" + Source("Material_DefaultNormal");
        sources.lightVertex = Source("Engine_DefaultVS");
        sources.ambientDirectional = Source("Engine_LightingPass_A1D1");
        sources.ambientPoint = Source("Engine_LightingPass_A1P1");
        sources.ambient = Source("Engine_LightingPass_A1");
        sources.directional = Source("Engine_LightingPass_D1");
        sources.point = Source("Engine_LightingPass_P1");
        sources.quadVertex = Source("Engine_FullscreenQuad_VS");
        sources.combiner = Source("Engine_LightingMaterialCombiner");
        sources.copy = Source("Engine_FullscreenQuad_FS");

        // The engine's cached GL state means nothing to a program of its own.
        Renderer::SetShader(nullptr);
        // A failed Setup may have made some programs, so Release runs before skipping.
        if (!frame.Setup(FrameScene::width, FrameScene::height, sources, meshes, CheckerTexels(), textureSize))
        {
            frame.Release();
            return state.SkipWithError(frame.error.c_str());
        }
        // The driver builds its programs at their first draw.
        frame.Render(projection, view, draws, ambient, directional, points);
        braxglSwapBuffers();
        glFinish();
        for (auto _ : state)
        {
            frame.Render(projection, view, draws, ambient, directional, points);
            braxglSwapBuffers();
            glFinish();
        }
        // Counts of what was actually drawn, for comparison with EngineFrame's visible counts.
        state.counters["models"] = static_cast<double>(draws.size());
        state.counters["pointLights"] = static_cast<double>(points.size());
        frame.Release();
        // Back to the state the engine's cache believes in.
        Renderer::state = RendererState();
        Renderer::enabledAttributes = 0;
        glUseProgram(0);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Runs only with 12 point lights, to match EngineFrame's middle argument.
    BENCHMARK(BareGLFloor)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The renderer and the window live for the whole program and go after the last
// benchmark.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shader library and the engine's GL objects go before the window and the renderer they
    // depend on.
    ShaderLibrary::Shutdown();
    CollectEverything();
    if (window != nullptr)
    {
        // The context goes back to its hidden window before the game window goes.
        braxglSetCurrentDC(hiddenWindowDC);
        BraxCore::DeleteDefaultWindow(window->window);
        delete window;
    }
    // Renderer::started is checked because Display may never have run, or may have failed, before
    // the renderer started.
    if (Renderer::started)
        Renderer::Shutdown();
    return 0;
}
