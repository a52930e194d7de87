/*
 * Turns each leaf that a Bullet DBVT traversal reaches into an entry on a viewport's visible
 * lists. Process follows the leaf to its proxy, then the proxy's collision object, then that
 * object's user pointer, which is taken as a SceneNode. Nodes hidden themselves or under a hidden
 * ancestor are dropped. The proxy's filter group then picks one component kind, and the default
 * policy pushes that component onto the matching list of its viewport.
 */
#include <BraxEngine/SceneCullingDbvtPolicy.h>

#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/SpotLightComponent.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace BraxEngine
{
    void SceneCullingDbvtPolicy::Process(const btDbvtNode* leaf)
    {
        const auto* proxy = static_cast<const btDbvtProxy*>(leaf->data);
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* node = object != nullptr ? static_cast<SceneNode*>(object->getUserPointer()) : nullptr;
        if (node == nullptr || !node->IsVisible())
            return;
        // A component removed while its node stays in the scene leaves its
        // culling object behind; there is nothing to list for it.
        const int group = proxy->m_collisionFilterGroup;
        // Bits are tested in the order 4, 8, 16 and only the first set one counts, so a group of
        // 12 lists the model and not the point light.
        if ((group & 4) != 0)
        {
            if (auto* model = node->GetComponent<ModelComponent>())
                ProcessModel(*model);
        }
        else if ((group & 8) != 0)
        {
            if (auto* light = node->GetComponent<PointLightComponent>())
                ProcessPointLight(*light);
        }
        else if ((group & 16) != 0)
        {
            if (auto* light = node->GetComponent<SpotLightComponent>())
                ProcessSpotLight(*light);
        }
    }

    void DefaultSceneCullingDbvtPolicy::ProcessModel(ModelComponent& component)
    {
        this->viewport->visibleModels.PushBack(&component);
    }

    void DefaultSceneCullingDbvtPolicy::ProcessPointLight(PointLightComponent& component)
    {
        this->viewport->visiblePointLights.PushBack(&component);
    }

    void DefaultSceneCullingDbvtPolicy::ProcessSpotLight(SpotLightComponent& component)
    {
        this->viewport->visibleSpotLights.PushBack(&component);
    }
}
