#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace BraxEngine
{
    class ModelComponent;
    class PointLightComponent;
    class SceneViewport;
    class SpotLightComponent;

    // The culling walk's visitor: sorts each visible leaf by its culling group
    // (4 model, 8 point light, 16 spot light). Leaves of invisible nodes, of nodes
    // under an invisible ancestor, and of nodes without the matching component
    // are skipped.
    class SceneCullingDbvtPolicy : public btDbvt::ICollide
    {
    public:
        virtual ~SceneCullingDbvtPolicy() = default;
        virtual void ProcessModel(ModelComponent&) {}
        virtual void ProcessPointLight(PointLightComponent&) {}
        virtual void ProcessSpotLight(SpotLightComponent&) {}

        void Process(const btDbvtNode* leaf) override;
    };

    // Fills a viewport's visible lists.
    class DefaultSceneCullingDbvtPolicy : public SceneCullingDbvtPolicy
    {
    public:
        SceneViewport* viewport;

        explicit DefaultSceneCullingDbvtPolicy(SceneViewport* target) : viewport(target) {}

        void ProcessModel(ModelComponent& component) override;
        void ProcessPointLight(PointLightComponent& component) override;
        void ProcessSpotLight(SpotLightComponent& component) override;
    };
}
