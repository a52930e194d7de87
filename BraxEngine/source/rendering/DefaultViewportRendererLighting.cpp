/*
 * Queues the deferred renderer's lighting passes: one begin-lighting command, then one pass per
 * light or light pair, each a begin-pass command selecting the shader followed by a culling and a
 * draw command for every mesh of every visible model. Light positions and directions are converted
 * to view space once per pass, and each draw carries only the parameters of the lights in its
 * pass. Ambient lights pair first with directional and then with point lights; spot lights always
 * go alone.
 */
#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/DefaultViewportRenderer.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/SpotLightComponent.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace BraxEngine
{
    namespace
    {
        // Converts the spot light angles from degrees to radians.
        const float degreesToRadians = 0.017453293005625408f;

        // The light's forward axis (its node's -z) in view space, unit length.
        glm::vec3 ViewDirection(const glm::mat4& view, const SceneNode* node)
        {
            glm::vec3 direction = node->GetWorldOrientation() * glm::vec3(0.0f, 0.0f, -1.0f);
            // Only the view's 3×3 part is applied, so camera translation does not change a
            // direction.
            glm::vec3 inView = glm::mat3(view) * direction;
            float length = std::sqrt(glm::dot(inView, inView));
            // A zero-length result is returned as is rather than divided by zero.
            return length > 0.0f ? inView * (1.0f / length) : inView;
        }

        glm::vec3 ViewPosition(const glm::mat4& view, const SceneNode* node)
        {
            // A w of 1 lets the view's translation apply, unlike ViewDirection.
            return glm::vec3(view * glm::vec4(node->GetWorldPosition(), 1.0f));
        }
    }

    void DefaultViewportRenderer::LightingPass()
    {
        DVRFrameCommands& frame = CurrentFrame();
        DVR_RCBeginLighting& beginLighting = frame.beginLighting;
        beginLighting.framebuffer = &this->framebuffer;
        beginLighting.lightingBuffer0 = this->framebuffer.lightingBuffer0;
        beginLighting.lightingBuffer1 = this->framebuffer.lightingBuffer1;
        // Pushed once before all passes; it switches to the lighting framebuffer and sets additive
        // blending for every pass.
        Renderer::GetBackRCQueue()->PushBack(&beginLighting);

        const SceneViewport& viewport = *this->ownerViewport;
        const auto& ambient = viewport.visibleAmbientLights;
        const auto& directional = viewport.visibleDirectionalLights;
        const auto& point = viewport.visiblePointLights;
        const auto& spot = viewport.visibleSpotLights;

        // An ambient light rides along with a directional or point light where
        // the lists allow, halving those passes.
        uint32_t i = 0;
        // With 3 ambient, 1 directional and 4 point lights: one A1D1 pass (i becomes 1), two A1P1
        // passes (j 1–2, k 0–1), no A1 or D1 pass, and two P1 passes (k 2–3), giving 5 passes for
        // 8 lights plus any spot passes.
        for (; i < ambient.count && i < directional.count; ++i)
        {
            PassLights lights;
            lights.ambient = ambient[i];
            lights.directional = directional[i];
            DoLightingPass(LightingPass_A1D1, lights);
        }
        // j continues from the ambient lights not paired with a directional one.
        uint32_t j = i;
        uint32_t k = 0;
        for (; j < ambient.count && k < point.count; ++j, ++k)
        {
            PassLights lights;
            lights.ambient = ambient[j];
            lights.point = point[k];
            DoLightingPass(LightingPass_A1P1, lights);
        }
        // Ambient lights left after both pairings go alone.
        for (; j < ambient.count; ++j)
        {
            PassLights lights;
            lights.ambient = ambient[j];
            DoLightingPass(LightingPass_A1, lights);
        }
        // Starts at i because the first i directional lights were paired.
        for (uint32_t d = i; d < directional.count; ++d)
        {
            PassLights lights;
            lights.directional = directional[d];
            DoLightingPass(LightingPass_D1, lights);
        }
        // k continues after the point lights already paired with ambient ones.
        for (; k < point.count; ++k)
        {
            PassLights lights;
            lights.point = point[k];
            DoLightingPass(LightingPass_P1, lights);
        }
        for (uint32_t s = 0; s < spot.count; ++s)
        {
            PassLights lights;
            lights.spot = spot[s];
            DoLightingPass(LightingPass_S1, lights);
        }
    }

    void DefaultViewportRenderer::DoLightingPass(LightingPassKind kind, const PassLights& lights)
    {
        DVRFrameCommands& frame = CurrentFrame();
        RenderCommandQueue* queue = Renderer::GetBackRCQueue();

        // Indexed by kind, so this order must match the LightingPassKind values: A1D1, A1P1, A1,
        // D1, P1, S1.
        Shader* shaders[] = {this->ambientDirectionalLightShader, this->ambientPointLightShader,
                             this->ambientLightShader,            this->directionalLightShader,
                             this->pointLightShader,              this->spotLightShader};
        DVR_RCBeginLightingPass* begin = frame.lightingPasses.Acquire();
        begin->framebuffer = &this->framebuffer;
        begin->normalsBuffer = this->framebuffer.normalsBuffer;
        begin->shader = shaders[kind];
        // This is the latest requested size, even before the framebuffer is rebuilt at the next
        // swap.
        begin->screenSize = glm::vec2(this->screenWidth, this->screenHeight);
        queue->PushBack(begin);

        // The light values are the same for every draw of the pass.
        glm::vec3 directionalDirection(0.0f), pointPosition(0.0f), spotPosition(0.0f), spotDirection(0.0f);
        float cosInner = 0.0f, cosOuter = 0.0f;
        if (lights.directional != nullptr)
            directionalDirection = ViewDirection(this->view, lights.directional->GetNode());
        if (lights.point != nullptr)
            pointPosition = ViewPosition(this->view, lights.point->GetNode());
        if (lights.spot != nullptr)
        {
            spotPosition = ViewPosition(this->view, lights.spot->GetNode());
            spotDirection = ViewDirection(this->view, lights.spot->GetNode());
            // Angles are in degrees; 60 gives a cosine of 0.5. Values for lights absent from the
            // pass stay zero and are not sent.
            cosInner = std::cos(lights.spot->innerAngle * degreesToRadians);
            cosOuter = std::cos(lights.spot->outerAngle * degreesToRadians);
        }

        const BraxCore::Vector<ModelComponent*>& models = this->ownerViewport->visibleModels;
        for (uint32_t m = 0; m < models.count; ++m)
        {
            ModelComponent* component = models[m];
            Model* model = component->model;
            if (model == nullptr)
                continue;
            // The ambient-only pass builds its normal matrix from the MVP matrix and sends no
            // model-view matrix.
            ComponentMatrices matrices = ComputeMatrices(component, kind == LightingPass_A1);
            for (uint32_t index = 0; index < model->meshes.count; ++index)
            {
                RCDrawVA* draw;
                RCSetFaceCulling* culling;
                // Unlike the material pass, meshes without a material are drawn here too.
                CreateMeshDrawCommands(model->meshes[index], component, matrices, draw, culling);
                ShaderParameterCache& values = draw->parameters;
                if (kind != LightingPass_A1)
                    values.Set("ModelViewMatrix", matrices.modelView);
                if (lights.ambient != nullptr)
                    values.Set("ALights0.Colour", lights.ambient->colour);
                if (lights.directional != nullptr)
                {
                    values.Set("DLights0.Colour", lights.directional->colour);
                    values.Set("DLights0.Direction", directionalDirection);
                }
                if (lights.point != nullptr)
                {
                    values.Set("PLights0.Position", pointPosition);
                    values.Set("PLights0.Colour", lights.point->colour);
                    values.Set("PLights0.ConstantAttenuation", lights.point->constantAttenuation);
                    values.Set("PLights0.LinearAttenuation", lights.point->linearAttenuation);
                    values.Set("PLights0.QuadraticAttenuation", lights.point->quadraticAttenuation);
                }
                if (lights.spot != nullptr)
                {
                    values.Set("SLights0.Position", spotPosition);
                    values.Set("SLights0.Direction", spotDirection);
                    values.Set("SLights0.CosAngleInner", cosInner);
                    values.Set("SLights0.CosAngleOuter", cosOuter);
                    values.Set("SLights0.Colour", lights.spot->colour);
                    values.Set("SLights0.ConstantAttenuation", lights.spot->constantAttenuation);
                    values.Set("SLights0.LinearAttenuation", lights.spot->linearAttenuation);
                    values.Set("SLights0.QuadraticAttenuation", lights.spot->quadraticAttenuation);
                }
                // As in the material pass, culling precedes each draw.
                queue->PushBack(culling);
                queue->PushBack(draw);
            }
        }
    }
}
