/*
 * Records a deferred-shading frame for one scene viewport as render commands on the renderer's
 * back queue: a begin command that clears the G-buffer, a material pass drawing each mesh with a
 * material, the lighting passes, and an end command that combines the buffers. Command objects
 * live in two per-frame slots chosen by frame index, since they are queued by pointer and must
 * outlive Render. OnSwapRCQueues empties the current slot's pools and applies a resize requested
 * through ResizeFramebuffer. Material-pass shaders are built on demand and cached by material
 * definition.
 */
#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/DefaultViewportRenderer.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialDefinition.h>
#include <BraxEngine/Mesh.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/ShaderLibraryShader.h>
#include <BraxEngine/SpotLightComponent.h>

#include <BraxCore/StringBuilder.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <mutex>

namespace BraxEngine
{
    DefaultViewportRenderer::DefaultViewportRenderer()
        : ownerViewport(nullptr), projection(1.0f), view(1.0f), screenWidth(0.0f), screenHeight(0.0f),
          resizePending(false)
    {
        // A 1×1 set of attachments exists from construction, so the texture pointers given to
        // commands are set before the first resize.
        this->framebuffer.ResizeAttachments(1, 1);
        for (DVRFrameCommands& frame : this->frameCommands)
            frame.begin.framebuffer = &this->framebuffer;

        this->directionalLightShader = ShaderLibrary::Acquire("Engine_DefaultVS", "Engine_LightingPass_D1");
        this->ambientLightShader = ShaderLibrary::Acquire("Engine_DefaultVS", "Engine_LightingPass_A1");
        this->pointLightShader = ShaderLibrary::Acquire("Engine_DefaultVS", "Engine_LightingPass_P1");
        this->spotLightShader = ShaderLibrary::Acquire("Engine_DefaultVS", "Engine_LightingPass_S1");
        this->ambientDirectionalLightShader = ShaderLibrary::Acquire("Engine_DefaultVS", "Engine_LightingPass_A1D1");
        this->ambientPointLightShader = ShaderLibrary::Acquire("Engine_DefaultVS", "Engine_LightingPass_A1P1");
        // The combiner shader never changes, so it is stored once in both slots' end commands.
        this->combinerShader = ShaderLibrary::Acquire("Engine_FullscreenQuad_VS", "Engine_LightingMaterialCombiner");
        for (DVRFrameCommands& frame : this->frameCommands)
            frame.end.shader = this->combinerShader;
    }

    DefaultViewportRenderer::~DefaultViewportRenderer()
    {
        Shader* acquired[] = {this->directionalLightShader, this->ambientLightShader,
                              this->pointLightShader,       this->spotLightShader,
                              this->ambientDirectionalLightShader, this->ambientPointLightShader,
                              this->combinerShader};
        for (Shader* shader : acquired)
            ShaderLibrary::Unacquire(shader);
        // Cached material-pass shaders are owned here and destroyed, while the lighting shaders
        // are returned to the library.
        for (uint32_t index = 0; index < this->materialPassShaders.count; ++index)
            this->materialPassShaders.buffer[index]->value->Destroy();
        this->materialPassShaders.Clear();
    }

    DVRFrameCommands& DefaultViewportRenderer::CurrentFrame()
    {
        // Any non-zero frame index selects slot 1; zero selects slot 0.
        return this->frameCommands[Renderer::GetFrameIndex() != 0 ? 1 : 0];
    }

    void DefaultViewportRenderer::ResizeFramebuffer(unsigned width, unsigned height)
    {
        this->screenWidth = static_cast<float>(width);
        this->screenHeight = static_cast<float>(height);
        // Only records the size: textures are rebuilt on the next OnSwapRCQueues, while the
        // lighting passes' ScreenSize uses these values at once.
        this->resizePending = true;
    }

    void DefaultViewportRenderer::OnSwapRCQueues()
    {
        DVRFrameCommands& frame = CurrentFrame();
        // Emptying the pools lets this slot's command objects be reused for the frame about to be
        // recorded.
        frame.lightingPasses.Reset();
        frame.draws.Reset();
        frame.faceCulling.Reset();
        if (this->resizePending)
        {
            // The old textures are marked for garbage collection rather than deleted, while
            // recorded begin and end commands may still hold pointers to them.
            this->framebuffer.CollectAttachments();
            this->framebuffer.ResizeAttachments(static_cast<int>(this->screenWidth),
                                                static_cast<int>(this->screenHeight));
            this->resizePending = false;
        }
    }

    void DefaultViewportRenderer::Render()
    {
        RenderCommandQueue* queue = Renderer::GetBackRCQueue();
        if (this->ownerViewport == nullptr || queue == nullptr)
            return;

        // A camera node without a camera component has no matrices to give: it
        // draws as a viewport without a camera does.
        this->projection = glm::mat4(1.0f);
        this->view = glm::mat4(1.0f);
        if (SceneNode* cameraNode = this->ownerViewport->GetCameraNode())
        {
            if (CameraComponent* camera = cameraNode->GetComponent<CameraComponent>())
            {
                this->projection = camera->GetProjectionMatrix();
                this->view = camera->GetViewMatrix();
            }
        }

        DVRFrameCommands& frame = CurrentFrame();
        DVR_RCBegin& begin = frame.begin;
        // The begin command receives the current textures each frame, so it refers to the set made
        // by the latest resize.
        begin.framebuffer = &this->framebuffer;
        begin.depthStencilBuffer = this->framebuffer.depthStencilBuffer;
        begin.colourBuffer = this->framebuffer.colourBuffer;
        begin.materialBuffer0 = this->framebuffer.materialBuffer0;
        begin.materialBuffer1 = this->framebuffer.materialBuffer1;
        begin.normalsBuffer = this->framebuffer.normalsBuffer;
        begin.width = this->framebuffer.width;
        begin.height = this->framebuffer.height;
        queue->PushBack(&begin);

        // Order matters: the material pass fills the G-buffer and depth, the lighting passes then
        // test against that depth with GL_EQUAL, and the end command combines the results.
        MaterialPass();
        LightingPass();

        DVR_RCEnd& end = frame.end;
        end.framebuffer = &this->framebuffer;
        end.colourBuffer = this->framebuffer.colourBuffer;
        end.lightingBuffer0 = this->framebuffer.lightingBuffer0;
        end.lightingBuffer1 = this->framebuffer.lightingBuffer1;
        end.materialBuffer0 = this->framebuffer.materialBuffer0;
        end.materialBuffer1 = this->framebuffer.materialBuffer1;
        end.normalsBuffer = this->framebuffer.normalsBuffer;
        queue->PushBack(&end);
    }

    DefaultViewportRenderer::ComponentMatrices DefaultViewportRenderer::ComputeMatrices(ModelComponent* component,
                                                                                        bool normalFromMVP) const
    {
        ComponentMatrices matrices;
        // Matrices are computed per component, so every mesh of the model shares one world
        // transform.
        glm::mat4 world = component->GetNode()->GetWorldTransform();
        matrices.modelView = this->view * world;
        matrices.mvp = this->projection * matrices.modelView;
        const glm::mat4& source = normalFromMVP ? matrices.mvp : matrices.modelView;
        // The inverse transpose of the upper 3×3 keeps normals perpendicular to surfaces under
        // non-uniform scale; the ambient-only lighting pass asks for it from the MVP rather than
        // the model-view matrix.
        matrices.normal = glm::inverse(glm::transpose(glm::mat3(source)));
        return matrices;
    }

    void DefaultViewportRenderer::CreateMeshDrawCommands(Mesh* mesh, ModelComponent* component,
                                                         const ComponentMatrices& matrices, RCDrawVA*& draw,
                                                         RCSetFaceCulling*& culling)
    {
        DVRFrameCommands& frame = CurrentFrame();
        draw = frame.draws.Acquire();
        culling = frame.faceCulling.Acquire();

        int frameIndex = Renderer::GetFrameIndex() != 0 ? 1 : 0;
        // Skinned geometry has one vertex array per slot, picked with the same index as
        // CurrentFrame; unskinned meshes, or any mesh while animation is stopped, use the static
        // array.
        if (component->model->animation.playing && mesh->skinning != nullptr)
            draw->vertexArray = mesh->skinning->skinnedGeometry[frameIndex];
        else
            draw->vertexArray = mesh->geometry;

        draw->parameters.Set("MVPMatrix", matrices.mvp);
        draw->parameters.Set("NormalMatrix", matrices.normal);
        // Culling comes from the component, so each draw gets its own culling command.
        culling->cullFront = component->cullFrontFaces;
        culling->cullBack = component->cullBackFaces;
    }

    void DefaultViewportRenderer::MaterialPass()
    {
        RenderCommandQueue* queue = Renderer::GetBackRCQueue();
        const BraxCore::Vector<ModelComponent*>& models = this->ownerViewport->visibleModels;
        for (uint32_t m = 0; m < models.count; ++m)
        {
            ModelComponent* component = models[m];
            Model* model = component->model;
            // Components without a model are skipped, as in the lighting passes.
            if (model == nullptr)
                continue;
            ComponentMatrices matrices = ComputeMatrices(component, false);
            bool playing = model->animation.playing;
            for (uint32_t i = 0; i < model->meshes.count; ++i)
            {
                Mesh* mesh = model->meshes[i];
                // Every skinned mesh is skinned here, with a material or not:
                // the lighting passes draw them all from the skinned array.
                if (playing)
                    mesh->UpdateSkinnedGeometry();
                if (mesh->material == nullptr)
                    continue;

                RCDrawVA* draw;
                RCSetFaceCulling* culling;
                CreateMeshDrawCommands(mesh, component, matrices, draw, culling);
                // Meshes sharing a material definition share one cached shader.
                draw->shader = CreateMaterialPassShader(mesh->material);

                const BraxCore::Dictionary<ShaderParameter*>& values = mesh->material->parameters.parameters;
                for (uint32_t p = 0; p < values.count; ++p)
                {
                    // Each material parameter goes through CopyShaderParameter and is stored under
                    // its key; a null result is left out of the draw.
                    ShaderParameter* copy = CopyShaderParameter(values.buffer[p]->value);
                    if (copy != nullptr)
                        draw->parameters.Store(values.buffer[p]->key, copy);
                }

                // Culling is pushed first so it is in effect when the draw executes.
                queue->PushBack(culling);
                queue->PushBack(draw);
            }
        }
    }

    Shader* DefaultViewportRenderer::CreateMaterialPassShader(Material* material)
    {
        MaterialDefinition* definition = material->definition;
        BraxCore::SearchResult found = this->materialPassShaders.Find(definition);
        // The cache key is the definition pointer, null included, so every material without a
        // definition shares one shader.
        if (found.exists)
            return this->materialPassShaders.buffer[found.index]->value;

        // The library's sources may be redefined from another thread.
        std::lock_guard<std::recursive_mutex> guard(ShaderLibrary::lock);
        auto sourceOf = [](const char* id) -> const char* {
            ShaderLibraryShader* entry = id != nullptr ? ShaderLibrary::FindShader(id) : nullptr;
            // A null id or an unknown shader name gives a null source.
            return entry != nullptr ? entry->GetSource() : nullptr;
        };
        // The library lock stays held until return, covering these source lookups and the Shader
        // construction.
        const char* vertexSource = sourceOf("Engine_MaterialPass_VS");
        BraxCore::StringBuilder fragment;
        fragment.Append(sourceOf("Engine_MaterialPass_FS"));
        const char* channels[4] = {nullptr, nullptr, nullptr, nullptr};
        if (definition != nullptr)
        {
            channels[0] = definition->diffuseShaderID.c_str();
            channels[1] = definition->emissiveShaderID.c_str();
            channels[2] = definition->shininessShaderID.c_str();
            channels[3] = definition->normalShaderID.c_str();
        }
        // The fragment source is the base shader followed by the diffuse, emissive, shininess and
        // normal sources in that order, each after a newline; with no definition all four lookups
        // give null.
        for (const char* channel : channels)
        {
            fragment.Append("\n");
            fragment.Append(sourceOf(channel));
        }
        Shader* shader = new Shader(vertexSource, fragment.c_str());
        // The cache owns the shader until the destructor destroys it.
        this->materialPassShaders.Add(definition, shader);
        return shader;
    }
}
