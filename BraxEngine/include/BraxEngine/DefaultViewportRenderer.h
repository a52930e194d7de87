#pragma once

#include <BraxCore/Map.h>
#include <BraxEngine/DVRFramebuffer.h>
#include <BraxEngine/DVRRenderCommands.h>
#include <BraxEngine/RCDrawVA.h>
#include <BraxEngine/RCSetFaceCulling.h>
#include <BraxEngine/ViewportRenderer.h>
#include <BraxGUI/RCCache.h>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

namespace BraxEngine
{
    class AmbientLightComponent;
    class DirectionalLightComponent;
    class Material;
    class MaterialDefinition;
    class Mesh;
    class ModelComponent;
    class PointLightComponent;
    class Shader;
    class SpotLightComponent;

    // The commands one frame index records into: the single commands refilled
    // every frame and the pools that grow to the scene's size and stay.
    struct DVRFrameCommands
    {
        DVR_RCBegin begin;
        DVR_RCBeginLighting beginLighting;
        DVR_RCEnd end;
        BraxGUI::RCCache<DVR_RCBeginLightingPass, 32> lightingPasses;
        BraxGUI::RCCache<RCDrawVA, 128> draws;
        BraxGUI::RCCache<RCSetFaceCulling, 128> faceCulling;
    };

    // Deferred lighting into a framebuffer of its own: a material pass fills the
    // G-buffer, a pass per light (or ambient-plus-other pair) adds into the
    // lighting buffers where the material pass left the nearest surface, and a
    // combiner makes the final colour buffer. Render records on the update
    // thread; the main thread executes the commands a frame later.
    class DefaultViewportRenderer : public ViewportRenderer
    {
    public:
        enum LightingPassKind
        {
            LightingPass_A1D1,
            LightingPass_A1P1,
            LightingPass_A1,
            LightingPass_D1,
            LightingPass_P1,
            LightingPass_S1
        };

        DefaultViewportRenderer();
        ~DefaultViewportRenderer() override;
        DefaultViewportRenderer(const DefaultViewportRenderer&) = delete;
        DefaultViewportRenderer& operator=(const DefaultViewportRenderer&) = delete;

        void SetOwnerViewport(SceneViewport* viewport) override { this->ownerViewport = viewport; }
        SceneViewport* GetOwnerViewport() override { return this->ownerViewport; }
        Framebuffer* GetFramebuffer() override { return &this->framebuffer; }
        // Takes effect at the next OnSwapRCQueues.
        void ResizeFramebuffer(unsigned width, unsigned height) override;
        void Render() override;
        void OnSwapRCQueues() override;
        Texture2D* GetColourBuffer() override { return this->framebuffer.colourBuffer; }
        Texture2D* GetDepthStencilBuffer() override { return this->framebuffer.depthStencilBuffer; }

        // The shader of the material's definition, built on its first use.
        Shader* CreateMaterialPassShader(Material* material);

        SceneViewport* ownerViewport;
        DVRFramebuffer framebuffer;
        Shader* directionalLightShader;
        Shader* ambientLightShader;
        Shader* pointLightShader;
        Shader* spotLightShader;
        Shader* ambientDirectionalLightShader;
        Shader* ambientPointLightShader;
        Shader* combinerShader;
        BraxCore::Map<MaterialDefinition*, Shader*> materialPassShaders;
        DVRFrameCommands frameCommands[2];
        glm::mat4 projection;
        glm::mat4 view;
        float screenWidth;
        float screenHeight;
        bool resizePending;

    private:
        // Matrices of one model component for one pass.
        struct ComponentMatrices
        {
            glm::mat4 modelView;
            glm::mat4 mvp;
            glm::mat3 normal;
        };

        void MaterialPass();
        void LightingPass();
        // The lights of one pass; those its kind does not use stay null.
        struct PassLights
        {
            AmbientLightComponent* ambient = nullptr;
            DirectionalLightComponent* directional = nullptr;
            PointLightComponent* point = nullptr;
            SpotLightComponent* spot = nullptr;
        };

        void DoLightingPass(LightingPassKind kind, const PassLights& lights);
        void CreateMeshDrawCommands(Mesh* mesh, ModelComponent* component, const ComponentMatrices& matrices,
                                    RCDrawVA*& draw, RCSetFaceCulling*& culling);
        ComponentMatrices ComputeMatrices(ModelComponent* component, bool normalFromMVP) const;
        DVRFrameCommands& CurrentFrame();
    };
}
