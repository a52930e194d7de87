/*
 * Runs a scene over two Bullet worlds: a dynamics world holding the rigid bodies and ghost objects
 * of DynamicsComponent and ProximityComponent, and a culling world holding per-node culling
 * objects used for picking and visibility. Nodes join and leave through SceneNode::SetScene, and
 * the OnSceneNode hooks keep the node list, light lists, physics objects and culling objects in
 * step. Update steps physics, sends contact points to node event handlers, updates nodes over a
 * snapshot that tolerates removal, then records and renders each viewport. Component hooks rebuild
 * light and model culling objects by component name.
 */
#include <BraxEngine/DefaultScene.h>

#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/DefaultSceneBulletRayResultCallback.h>
#include <BraxEngine/DefaultSceneCullingObjects.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/FrameStats.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/ProximityComponent.h>
#include <BraxEngine/RayTestCallback.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/SpotLightComponent.h>
#include <BraxEngine/ViewportRenderer.h>

#include <BraxCore/Strings.h>

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <vector>

namespace BraxEngine
{
    namespace
    {
        // Removes and frees the first list item holding value; an absent value leaves the list as
        // it is, and later duplicates stay.
        template <typename T>
        void Unlink(BraxCore::List<T>& list, const T& value)
        {
            for (BraxCore::ListItem<T>* item = list.root; item != nullptr; item = item->next)
            {
                if (item->value == value)
                {
                    delete list.Remove(item);
                    return;
                }
            }
        }

        btVector3 ToBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }

        // A node whose Model component went while it stayed in the scene still
        // has its culling object: it is not a model any more, so the ray goes on.
        struct PickingRayCallback : btCollisionWorld::ClosestRayResultCallback
        {
            using ClosestRayResultCallback::ClosestRayResultCallback;

            // Runs the base group and mask test first. It then also refuses objects without a
            // node, or whose node has no ModelComponent, so the closest hit kept is always a
            // model.
            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                if (!ClosestRayResultCallback::needsCollision(proxy))
                    return false;
                auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
                auto* node = static_cast<SceneNode*>(object->getUserPointer());
                return node != nullptr && node->GetComponent<ModelComponent>() != nullptr;
            }
        };
    }

    // Keeps the application callback and copies its group and mask onto the Bullet callback.
    DefaultSceneContactTestCallback::DefaultSceneContactTestCallback(ContactTestCallback& applicationCallback)
        : callback(&applicationCallback)
    {
        m_collisionFilterGroup = applicationCallback.collisionGroup;
        m_collisionFilterMask = applicationCallback.collisionMask;
    }

    // Objects without a node are refused. The rest are left to the application, which is given the
    // other proxy's group and mask cut to 16 bits.
    bool DefaultSceneContactTestCallback::needsCollision(btBroadphaseProxy* proxy) const
    {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* node = object != nullptr ? static_cast<SceneNode*>(object->getUserPointer()) : nullptr;
        if (node == nullptr)
            return false;
        return this->callback->NeedsCollision(static_cast<int16_t>(proxy->m_collisionFilterGroup),
                                              static_cast<int16_t>(proxy->m_collisionFilterMask), node);
    }

    // Each contact point is passed on only when both objects belong to nodes; the return value is
    // 0 for every point.
    btScalar DefaultSceneContactTestCallback::addSingleResult(btManifoldPoint& point,
                                                              const btCollisionObjectWrapper* first, int, int,
                                                              const btCollisionObjectWrapper* second, int, int)
    {
        auto* nodeA = static_cast<SceneNode*>(first->getCollisionObject()->getUserPointer());
        auto* nodeB = static_cast<SceneNode*>(second->getCollisionObject()->getUserPointer());
        if (nodeA != nullptr && nodeB != nullptr)
            this->callback->ProcessCollision(*nodeA, *nodeB, point);
        return 0;
    }

    // Each pass relies on SetScene(nullptr) taking the root off sceneNodes, or this loop would not
    // end.
    DefaultScene::~DefaultScene()
    {
        while (this->sceneNodes.root != nullptr)
            this->sceneNodes.root->value->SetScene(nullptr);
    }

    void DefaultScene::AddSceneNode(SceneNode& node)
    {
        node.SetScene(this);
    }

    void DefaultScene::RemoveSceneNode(SceneNode& node)
    {
        node.SetScene(nullptr);
    }

    // Physics runs in fixed 1/60 s steps, at most four per update: a 0.1 s update would need six,
    // so only four run. While paused, nothing is stepped and no contacts are reported, but
    // viewports are still rendered.
    void DefaultScene::Update(double deltaTime)
    {
        if (!this->paused)
        {
            this->dynamicsWorld.stepSimulation(static_cast<btScalar>(deltaTime), 4, btScalar(1.0) / btScalar(60.0));
            ReportContacts();
        }

        // The walk runs over a copy: a node's update may add nodes (they wait for
        // the next update) or remove and destroy nodes, its own included.
        std::vector<SceneNode*> nodes;
        for (BraxCore::ListItem<SceneNode*>* item = this->sceneNodes.root; item != nullptr; item = item->next)
            nodes.push_back(item->value);
        this->walkingNodes = true;
        this->leftDuringWalk.clear();
        for (SceneNode* node : nodes)
        {
            // Checked per node, so a handler that pauses the scene stops the rest of the walk.
            if (this->paused)
                break;
            // OnSceneNodeRemoved fills this set during the walk, so nodes removed earlier are
            // skipped. OnSceneNodeAdded erases a node that comes back, which is then updated
            // again.
            if (this->leftDuringWalk.count(node) != 0)
                continue;
            UpdateNode(*node, deltaTime);
        }
        this->walkingNodes = false;
        this->leftDuringWalk.clear();

        // Each viewport with a renderer has its visible lists cleared, refilled by the scene it is
        // attached to, and rendered; the timer covers that whole step for one viewport.
        for (BraxCore::ListItem<SceneViewport*>* item = this->viewports.root; item != nullptr; item = item->next)
        {
            SceneViewport* viewport = item->value;
            if (viewport->renderer == nullptr)
                continue;
            FrameStageTimer timer(FrameStage_Recording);
            viewport->ClearVisibleLists();
            if (viewport->scene != nullptr)
                viewport->scene->AddVisibleObjects(*viewport);
            viewport->renderer->Render();
        }
    }

    // Every contact point of every manifold goes to the handlers of both nodes, each handler
    // seeing its own node first. E.g. a manifold of three points gives each handler of either node
    // three calls. Manifolds with a body that has no node are skipped.
    void DefaultScene::ReportContacts()
    {
        btDispatcher* dispatcher = this->dynamicsWorld.getDispatcher();
        for (int index = 0; index < dispatcher->getNumManifolds(); ++index)
        {
            btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(index);
            auto* nodeA = static_cast<SceneNode*>(manifold->getBody0()->getUserPointer());
            auto* nodeB = static_cast<SceneNode*>(manifold->getBody1()->getUserPointer());
            if (nodeA == nullptr || nodeB == nullptr)
                continue;
            for (int pointIndex = 0; pointIndex < manifold->getNumContacts(); ++pointIndex)
            {
                const btManifoldPoint& point = manifold->getContactPoint(pointIndex);
                for (auto* item = nodeA->eventHandlers.root; item != nullptr; item = item->next)
                    item->value->OnContact(*nodeA, *nodeB, point);
                for (auto* item = nodeB->eventHandlers.root; item != nullptr; item = item->next)
                    item->value->OnContact(*nodeB, *nodeA, point);
            }
        }
    }

    // An animated model is advanced before the node's handlers run, in list order.
    void DefaultScene::UpdateNode(SceneNode& node, double deltaTime)
    {
        auto* modelComponent = node.GetComponent<ModelComponent>();
        if (modelComponent != nullptr && modelComponent->model != nullptr && modelComponent->model->animation.playing)
            modelComponent->model->Update(deltaTime);
        for (auto* item = node.eventHandlers.root; item != nullptr; item = item->next)
        {
            item->value->OnUpdate(node, deltaTime);
            // A handler that removed (or destroyed) its own node ends the node's
            // update: its handler list may be gone.
            if (this->leftDuringWalk.count(&node) != 0)
                return;
        }
    }

    // Checks each listed node and then its descendants before the next listed node, so a match
    // deep in an earlier node's subtree wins over a later listed node. A null name is matched as
    // the empty string.
    SceneNode* DefaultScene::FindFirstNode(const char* name)
    {
        for (auto* item = this->sceneNodes.root; item != nullptr; item = item->next)
        {
            if (BraxCore::Strings::Compare(item->value->name.c_str(), -1, name != nullptr ? name : "", -1) == 0)
                return item->value;
            if (SceneNode* found = item->value->FindFirstChild(name, true))
                return found;
        }
        return nullptr;
    }

    // Searches in the same order as FindFirstNode, by component name.
    SceneNode* DefaultScene::FindFirstNodeWithComponent(const char* componentName)
    {
        for (auto* item = this->sceneNodes.root; item != nullptr; item = item->next)
        {
            if (item->value->GetComponentByName(componentName) != nullptr)
                return item->value;
            if (SceneNode* found = item->value->FindFirstChildWithComponent(componentName, true))
                return found;
        }
        return nullptr;
    }

    // A viewport is first taken from the scene that held it, even this one, so re-adding moves it
    // to the end rather than listing it twice.
    void DefaultScene::AddViewport(SceneViewport& viewport)
    {
        if (viewport.scene != nullptr)
            viewport.scene->RemoveViewport(viewport);
        this->viewports.Append(&viewport);
        viewport.scene = this;
    }

    // A viewport held by another scene, or by none, is left alone.
    void DefaultScene::RemoveViewport(SceneViewport& viewport)
    {
        if (viewport.scene != this)
            return;
        Unlink(this->viewports, &viewport);
        viewport.scene = nullptr;
    }

    // Returns the bounds of the culling world's broadphase, not of the dynamics world.
    void DefaultScene::GetAABB(glm::vec3& min, glm::vec3& max)
    {
        btVector3 low, high;
        this->cullingWorld.GetBroadphase().getBroadphaseAabb(low, high);
        min = glm::vec3(low.x(), low.y(), low.z());
        max = glm::vec3(high.x(), high.y(), high.z());
    }

    // Tests against the culling world with group and mask 1, so only objects whose group has that
    // bit and whose mask accepts group 1 can be hit. Returns the closest model node, or null.
    SceneNode* DefaultScene::RayTest(const glm::vec3& start, const glm::vec3& end)
    {
        PickingRayCallback result(ToBullet(start), ToBullet(end));
        result.m_collisionFilterGroup = 1;
        result.m_collisionFilterMask = 1;
        this->cullingWorld.rayTest(ToBullet(start), ToBullet(end), result);
        if (result.m_collisionObject == nullptr)
            return nullptr;
        return static_cast<SceneNode*>(result.m_collisionObject->getUserPointer());
    }

    // Stores the ray ends on the application callback before wrapping it, then tests against the
    // dynamics world through its own RayTest; the hit node comes back from the wrapper.
    SceneNode* DefaultScene::RayTest(const glm::vec3& start, const glm::vec3& end, RayTestCallback& callback)
    {
        callback.rayStart = start;
        callback.rayEnd = end;
        DefaultSceneBulletRayResultCallback result(callback);
        this->dynamicsWorld.RayTest(start, end, result);
        return result.hitNode;
    }

    // Needs a ProximityComponent with a shape. Its group and mask are copied to the callback
    // before the wrapper is built, since the wrapper's constructor reads them.
    void DefaultScene::ContactTest(const SceneNode& node, ContactTestCallback& callback)
    {
        auto* proximity = node.GetComponent<ProximityComponent>();
        if (proximity == nullptr || proximity->collisionShape == nullptr)
            return;
        callback.collisionGroup = proximity->collisionGroup;
        callback.collisionMask = proximity->collisionMask;
        DefaultSceneContactTestCallback result(callback);
        this->dynamicsWorld.contactTest(&proximity->ghostObject, result);
    }

    void DefaultScene::SetGravity(float x, float y, float z)
    {
        this->dynamicsWorld.setGravity(btVector3(x, y, z));
    }

    void DefaultScene::GetGravity(float& x, float& y, float& z)
    {
        btVector3 gravity = this->dynamicsWorld.getGravity();
        x = gravity.x();
        y = gravity.y();
        z = gravity.z();
    }

    void DefaultScene::OnSceneNodeAdded(SceneNode& node)
    {
        this->sceneNodes.Append(&node);
        // Clears a mark left by a removal earlier in the same walk.
        this->leftDuringWalk.erase(&node);
        if (auto* light = node.GetComponent<AmbientLightComponent>())
            this->ambientLights.Append(light);
        if (auto* light = node.GetComponent<DirectionalLightComponent>())
            this->directionalLights.Append(light);

        // Physics shapes take the node's world scale before their objects join the world.
        glm::vec3 scale = node.GetWorldScale();
        if (auto* dynamics = node.GetComponent<DynamicsComponent>())
        {
            dynamics->SetScale(scale.x, scale.y, scale.z);
            // The body starts from the motion state's transform, with zero interpolation
            // velocities so no motion is extrapolated from earlier values.
            if (btMotionState* motionState = dynamics->rigidBody->getMotionState())
            {
                btTransform transform;
                motionState->getWorldTransform(transform);
                dynamics->rigidBody->setWorldTransform(transform);
                // An update too short for a sub-step hands the motion state the
                // interpolated transform: it must be this place, not where the
                // component was made.
                dynamics->rigidBody->setInterpolationWorldTransform(transform);
                dynamics->rigidBody->setInterpolationLinearVelocity(btVector3(0, 0, 0));
                dynamics->rigidBody->setInterpolationAngularVelocity(btVector3(0, 0, 0));
            }
            this->dynamicsWorld.AddRigidBody(*dynamics->rigidBody, dynamics->collisionGroup, dynamics->collisionMask);
        }
        if (auto* proximity = node.GetComponent<ProximityComponent>())
        {
            proximity->SetScale(scale.x, scale.y, scale.z);
            btTransform transform;
            node.GetWorldTransform(transform);
            proximity->ghostObject.setWorldTransform(transform);
            // Bullet cannot bound a ghost without a shape; it joins once it has one.
            if (proximity->collisionShape != nullptr)
                this->dynamicsWorld.AddGhostObject(proximity->ghostObject, proximity->collisionGroup,
                                                   proximity->collisionMask);
        }

        // The node's culling record is stored under this scene before the Create calls below.
        node.sceneData.Add(this, new DefaultSceneCullingObjects());
        if (auto* model = node.GetComponent<ModelComponent>())
            CreateModelCullingObject(*model);
        if (auto* light = node.GetComponent<PointLightComponent>())
            CreatePointLightCullingObject(*light);
        if (auto* light = node.GetComponent<SpotLightComponent>())
            CreateSpotLightCullingObject(*light);
    }

    // Each physics object is removed only if it sits in this world, e.g. a ghost that never had a
    // shape was never added and is skipped. The culling record made in OnSceneNodeAdded is deleted
    // last.
    void DefaultScene::OnSceneNodeRemoved(SceneNode& node)
    {
        Unlink(this->sceneNodes, &node);
        if (this->walkingNodes)
            this->leftDuringWalk.insert(&node);
        if (auto* light = node.GetComponent<AmbientLightComponent>())
            Unlink(this->ambientLights, light);
        if (auto* light = node.GetComponent<DirectionalLightComponent>())
            Unlink(this->directionalLights, light);
        if (auto* dynamics = node.GetComponent<DynamicsComponent>())
            if (dynamics->rigidBody->world == &this->dynamicsWorld)
                this->dynamicsWorld.RemoveRigidBody(*dynamics->rigidBody);
        if (auto* proximity = node.GetComponent<ProximityComponent>())
            if (proximity->ghostObject.world == &this->dynamicsWorld)
                this->dynamicsWorld.RemoveGhostObject(proximity->ghostObject);

        BraxCore::SearchResult found = node.sceneData.Find(this);
        if (found.exists)
        {
            delete static_cast<DefaultSceneCullingObjects*>(node.sceneData.buffer[found.index]->value);
            node.sceneData.RemoveByIndex(found.index);
        }
    }

    // A ghost in a world gets the new transform and fresh broadphase bounds through
    // updateSingleAabb; culling objects move in every case.
    void DefaultScene::OnSceneNodeTransform(SceneNode& node)
    {
        if (auto* proximity = node.GetComponent<ProximityComponent>())
        {
            if (proximity->ghostObject.world != nullptr)
            {
                btTransform transform;
                node.GetWorldTransform(transform);
                proximity->ghostObject.setWorldTransform(transform);
                proximity->ghostObject.world->updateSingleAabb(&proximity->ghostObject);
            }
        }
        MoveCullingObjects(node);
    }

    // Applies the node's new world scale to the model culling object and to any dynamics and
    // proximity shapes.
    void DefaultScene::OnSceneNodeScale(SceneNode& node)
    {
        RescaleModelCullingObject(node);
        glm::vec3 scale = node.GetWorldScale();
        if (auto* dynamics = node.GetComponent<DynamicsComponent>())
            dynamics->SetScale(scale.x, scale.y, scale.z);
        if (auto* proximity = node.GetComponent<ProximityComponent>())
            proximity->SetScale(scale.x, scale.y, scale.z);
    }

    // Only the four light kinds are handled, matched by name: ambient and directional lights join
    // their lists, and point and spot lights get culling objects. Other component kinds change
    // nothing here.
    void DefaultScene::OnSceneNodeComponentAdded(SceneNode& node, Component& component)
    {
        (void)node;
        const char* name = component.GetName();
        if (BraxCore::Strings::Compare(name, -1, AmbientLightComponent::StaticName(), -1) == 0)
            this->ambientLights.Append(static_cast<AmbientLightComponent*>(&component));
        else if (BraxCore::Strings::Compare(name, -1, DirectionalLightComponent::StaticName(), -1) == 0)
            this->directionalLights.Append(static_cast<DirectionalLightComponent*>(&component));
        else if (BraxCore::Strings::Compare(name, -1, PointLightComponent::StaticName(), -1) == 0)
            CreatePointLightCullingObject(static_cast<PointLightComponent&>(component));
        else if (BraxCore::Strings::Compare(name, -1, SpotLightComponent::StaticName(), -1) == 0)
            CreateSpotLightCullingObject(static_cast<SpotLightComponent&>(component));
    }

    // Mirrors OnSceneNodeComponentAdded for the same four light kinds.
    void DefaultScene::OnSceneNodeComponentRemoved(SceneNode& node, Component& component)
    {
        (void)node;
        const char* name = component.GetName();
        if (BraxCore::Strings::Compare(name, -1, AmbientLightComponent::StaticName(), -1) == 0)
            Unlink(this->ambientLights, static_cast<AmbientLightComponent*>(&component));
        else if (BraxCore::Strings::Compare(name, -1, DirectionalLightComponent::StaticName(), -1) == 0)
            Unlink(this->directionalLights, static_cast<DirectionalLightComponent*>(&component));
        else if (BraxCore::Strings::Compare(name, -1, PointLightComponent::StaticName(), -1) == 0)
            DestroyPointLightCullingObject(static_cast<PointLightComponent&>(component));
        else if (BraxCore::Strings::Compare(name, -1, SpotLightComponent::StaticName(), -1) == 0)
            DestroySpotLightCullingObject(static_cast<SpotLightComponent&>(component));
    }

    // A changed point light, spot light or model has its culling object destroyed and made again
    // from the current component; other kinds are ignored.
    void DefaultScene::OnSceneNodeComponentChanged(SceneNode& node, Component& component)
    {
        const char* name = component.GetName();
        if (BraxCore::Strings::Compare(name, -1, PointLightComponent::StaticName(), -1) == 0)
        {
            DestroyPointLightCullingObject(static_cast<PointLightComponent&>(component));
            CreatePointLightCullingObject(static_cast<PointLightComponent&>(component));
        }
        else if (BraxCore::Strings::Compare(name, -1, SpotLightComponent::StaticName(), -1) == 0)
        {
            DestroySpotLightCullingObject(static_cast<SpotLightComponent&>(component));
            CreateSpotLightCullingObject(static_cast<SpotLightComponent&>(component));
        }
        else if (BraxCore::Strings::Compare(name, -1, ModelComponent::StaticName(), -1) == 0)
        {
            DestroyModelCullingObject(node);
            CreateModelCullingObject(static_cast<ModelComponent&>(component));
        }
    }
}
