/*
 * Builds Bullet collision objects for a node's model, point light and spot light in the scene's
 * culling world, keeps them in step with the node, and queries that world with the camera's
 * frustum to fill a viewport's visible sets. A node's objects live in a DefaultSceneCullingObjects
 * record found in the node's sceneData under this scene's pointer; each Create call does nothing
 * if that record is absent. Each Create call fills the record, places the object at the node's
 * world transform and adds it to cullingWorld with its group and mask. MoveCullingObjects and
 * RescaleModelCullingObject must follow node changes so the broadphase bounds stay current for
 * AddVisibleObjects.
 */
#include <BraxEngine/DefaultScene.h>

#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/CollisionObject.h>
#include <BraxEngine/DefaultSceneCullingObjects.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/SceneCullingDbvtPolicy.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/SpotLightComponent.h>

#include <BulletCollision/Gimpact/btGImpactShape.h>

#include <cmath>
#include <vector>

namespace BraxEngine
{
    namespace
    {
        // Passed to AddCollisionObject as each object's collision filter group and mask.
        const int16_t modelGroup = 5, modelMask = 9;
        const int16_t pointLightGroup = 8, pointLightMask = 4;
        const int16_t spotLightGroup = 16, spotLightMask = 4;

        // The user pointer leads from a hit object back to its node, and the object starts at the
        // node's current world transform.
        void Place(CollisionObject& object, btCollisionShape* shape, SceneNode& node)
        {
            object.setCollisionShape(shape);
            object.setUserPointer(&node);
            btTransform transform;
            node.GetWorldTransform(transform);
            object.setWorldTransform(transform);
        }
    }

    DefaultSceneCullingObjects* DefaultScene::GetCullingObjects(const SceneNode& node) const
    {
        // Find takes a non-const key, hence the cast; the record is keyed by this scene, so a node
        // not set up for it yields null.
        BraxCore::SearchResult found = node.sceneData.Find(const_cast<DefaultScene*>(this));
        if (!found.exists)
            return nullptr;
        return static_cast<DefaultSceneCullingObjects*>(node.sceneData.buffer[found.index]->value);
    }

    // Solves c + l·d + q·d² = 100 for the distance d at which attenuation reaches 100. For
    // example, c = 1, l = 0, q = 0.01 gives discriminant 3.96, root 1.99, and d = 1.99 / 0.02 =
    // 99.5. With q = 0 and c = 1, l = 0.5, it gives d = 99 / 0.5 = 198.
    float DefaultScene::GetSpotLightReach(const SpotLightComponent& light)
    {
        double c = light.constantAttenuation;
        double l = light.linearAttenuation;
        double q = light.quadraticAttenuation;
        double reach;
        if (q == 0.0)
        {
            // Without a quadratic term the attenuation grows linearly, or not at
            // all; a constant one never reaches the threshold, and the point
            // light's stand-in term gives that light a finite reach.
            reach = l > 0.0 ? (100.0 - c) / l : (std::sqrt(-4.0 * 0.000001 * (c - 100.0))) / (2.0 * 0.000001);
        }
        else
        {
            double discriminant = l * l - 4.0 * q * (c - 100.0);
            // A negative discriminant means the quadratic never reaches 100, so the reach is zero.
            reach = discriminant >= 0.0 ? (std::sqrt(discriminant) - l) / (2.0 * q) : 0.0;
        }
        // A constant term above 100 yields a negative linear result (c = 150, l = 1 gives -50) or
        // a NaN from the square root; both become zero.
        if (!std::isfinite(reach) || reach < 0.0)
            return 0.0f;
        return static_cast<float>(reach);
    }

    // Does nothing without a record or a model; CreateModelObject discards any earlier object and
    // shape first.
    void DefaultScene::CreateModelCullingObject(ModelComponent& component)
    {
        SceneNode& node = *component.node;
        DefaultSceneCullingObjects* record = GetCullingObjects(node);
        if (record == nullptr || component.model == nullptr)
            return;
        record->CreateModelObject();
        Place(*record->modelObject, record->modelShape, node);
        glm::vec3 scale = node.GetWorldScale();
        btTransform identity;
        identity.setIdentity();
        Model& model = *component.model;
        for (uint32_t index = 0; index < model.meshes.count; ++index)
        {
            // Each mesh gets a GImpact shape at the node's world scale, added as a child with no
            // offset; meshes that return null are left out.
            btGImpactMeshShape* shape = model.meshes[index]->CreateCollisionShape(scale);
            if (shape != nullptr)
                record->modelShape->addChildShape(identity, shape);
        }
        // The shape's bounds changed after it was set on the object.
        record->modelObject->setCollisionShape(record->modelShape);
        // Only added once all children are in, so the broadphase gets the full bounds.
        this->cullingWorld.AddCollisionObject(*record->modelObject, modelGroup, modelMask);
    }

    // Deleting the object also takes it out of the culling world.
    void DefaultScene::DestroyModelCullingObject(SceneNode& node)
    {
        if (DefaultSceneCullingObjects* record = GetCullingObjects(node))
            record->DestroyModelObject();
    }

    void DefaultScene::CreatePointLightCullingObject(PointLightComponent& component)
    {
        SceneNode& node = *component.node;
        DefaultSceneCullingObjects* record = GetCullingObjects(node);
        if (record == nullptr)
            return;
        // The sphere's size comes from the light's approximate radius and does not change until
        // the object is recreated.
        record->CreatePointLightObject(component.GetApproximateRadius());
        Place(*record->pointLightObject, record->pointLightShape, node);
        this->cullingWorld.AddCollisionObject(*record->pointLightObject, pointLightGroup, pointLightMask);
    }

    void DefaultScene::DestroyPointLightCullingObject(PointLightComponent& component)
    {
        if (DefaultSceneCullingObjects* record = GetCullingObjects(*component.node))
            record->DestroyPointLightObject();
    }

    void DefaultScene::CreateSpotLightCullingObject(SpotLightComponent& component)
    {
        SceneNode& node = *component.node;
        DefaultSceneCullingObjects* record = GetCullingObjects(node);
        if (record == nullptr)
            return;
        // The cone's width follows the outer angle and its length the attenuation reach, both read
        // once here.
        record->CreateSpotLightObject(component.outerAngle, GetSpotLightReach(component));
        Place(*record->spotLightObject, record->spotLightShape, node);
        this->cullingWorld.AddCollisionObject(*record->spotLightObject, spotLightGroup, spotLightMask);
    }

    void DefaultScene::DestroySpotLightCullingObject(SpotLightComponent& component)
    {
        if (DefaultSceneCullingObjects* record = GetCullingObjects(*component.node))
            record->DestroySpotLightObject();
    }

    void DefaultScene::MoveCullingObjects(SceneNode& node)
    {
        DefaultSceneCullingObjects* record = GetCullingObjects(node);
        if (record == nullptr)
            return;
        btTransform transform;
        node.GetWorldTransform(transform);
        // All three objects take the same node transform; absent objects, or ones not in a world,
        // are skipped so updateSingleAabb is never called on them.
        for (CollisionObject* object : {record->modelObject, record->pointLightObject, record->spotLightObject})
        {
            if (object == nullptr || object->world == nullptr)
                continue;
            object->setWorldTransform(transform);
            this->cullingWorld.updateSingleAabb(object);
        }
    }

    void DefaultScene::RescaleModelCullingObject(SceneNode& node)
    {
        DefaultSceneCullingObjects* record = GetCullingObjects(node);
        if (record == nullptr || record->modelObject == nullptr)
            return;
        // Bullet refits a triangle-mesh shape's bounds only once after a change of
        // scale, so each child is rebuilt over its mesh. All children come out
        // (from the last, which moves nothing) before the new ones go in: taking
        // child 0 and appending would let Bullet's swap-on-remove hand a rebuilt
        // child back and skip another.
        glm::vec3 scale = node.GetWorldScale();
        btCompoundShape& compound = *record->modelShape;
        // Children are copied out first because removing them changes the compound's indices.
        std::vector<btCollisionShape*> children;
        for (int index = 0; index < compound.getNumChildShapes(); ++index)
            children.push_back(compound.getChildShape(index));
        for (int index = compound.getNumChildShapes() - 1; index >= 0; --index)
            compound.removeChildShapeByIndex(index);
        btTransform identity;
        identity.setIdentity();
        for (btCollisionShape* child : children)
        {
            // Trimesh GImpact children are rebuilt over the same mesh interface and the old shape
            // is deleted after the new one is in; other children are only rescaled.
            if (child->getShapeType() == GIMPACT_SHAPE_PROXYTYPE &&
                static_cast<btGImpactShapeInterface*>(child)->getGImpactShapeType() == CONST_GIMPACT_TRIMESH_SHAPE)
            {
                auto* rebuilt = new btGImpactMeshShape(static_cast<btGImpactMeshShape*>(child)->getMeshInterface());
                rebuilt->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
                rebuilt->updateBound();
                compound.addChildShape(identity, rebuilt);
                delete child;
            }
            else
            {
                child->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
                compound.addChildShape(identity, child);
            }
        }
        // The compound's own bounds come from its children and must be refreshed before the
        // broadphase reads them.
        compound.recalculateLocalAabb();
        if (record->modelObject->world != nullptr)
            this->cullingWorld.updateSingleAabb(record->modelObject);
    }

    void DefaultScene::AddVisibleObjects(SceneViewport& viewport)
    {
        // Without a camera node or camera, nothing is added, not even ambient or directional
        // lights.
        SceneNode* cameraNode = viewport.GetCameraNode();
        if (cameraNode == nullptr)
            return;
        auto* camera = cameraNode->GetComponent<CameraComponent>();
        if (camera == nullptr)
            return;

        glm::mat4 clip = camera->projection * camera->GetViewMatrix();
        // glm indexes column first, so this gathers row i of the clip matrix.
        auto row = [&clip](int i) { return glm::vec4(clip[0][i], clip[1][i], clip[2][i], clip[3][i]); };
        // For clip coordinates (x, y, z, w), these give w - x ≥ 0, w + x ≥ 0, and the same for y
        // and z, i.e. -w ≤ x, y, z ≤ w, as planes in world space. They are left unnormalised.
        const glm::vec4 planes[6] = {row(3) - row(0), row(3) + row(0), row(3) - row(1),
                                     row(3) + row(1), row(3) - row(2), row(3) + row(2)};
        btVector3 normals[6];
        btScalar offsets[6];
        for (int index = 0; index < 6; ++index)
        {
            normals[index] = btVector3(planes[index].x, planes[index].y, planes[index].z);
            offsets[index] = planes[index].w;
        }

        // Hits are handed to the policy, which is bound to this viewport.
        DefaultSceneCullingDbvtPolicy policy(&viewport);
        btDbvtBroadphase& broadphase = this->cullingWorld.GetBroadphase();
        // Bullet's set 1 holds the objects that have stopped moving, set 0 the others.
        btDbvt::collideKDOP(broadphase.m_sets[1].m_root, normals, offsets, 6, policy);
        // Both trees are walked so that moving and resting objects are both found.
        btDbvt::collideKDOP(broadphase.m_sets[0].m_root, normals, offsets, 6, policy);

        // Ambient and directional lights have no culling object; each is listed whenever its node
        // is visible.
        for (auto* item = this->ambientLights.root; item != nullptr; item = item->next)
            if (item->value->node->IsVisible())
                viewport.visibleAmbientLights.PushBack(item->value);
        for (auto* item = this->directionalLights.root; item != nullptr; item = item->next)
            if (item->value->node->IsVisible())
                viewport.visibleDirectionalLights.PushBack(item->value);
    }
}
