/*
 * Exercises DefaultScene beyond culling: the lists that nodes, lights and viewports join, pausing,
 * the physics world's sub-step limit, contacts delivered to node event handlers, nodes created or
 * destroyed while updates walk the node list, picking through culling objects, filtered ray and
 * contact tests, navigation mesh bounds, and cleanup when a node dies inside the scene. Small
 * helpers count what the scene hands back: renders and the models each render saw, contacts per
 * node, updates per node, and collided pairs. AddBody gives a node a box-shaped body with given
 * half-extents and mass before it joins a scene.
 */
#include "RecordingHandler.h"
#include "SceneTestModel.h"

#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/DefaultSceneCullingObjects.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/ProximityComponent.h>
#include <BraxEngine/RayTestCallback.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/ViewportRenderer.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <gtest/gtest.h>

#include <memory>

using BraxEngine::DefaultScene;
using BraxEngine::SceneNode;

namespace BraxEngineTest
{
    class CollectingContactCallback : public BraxEngine::ContactTestCallback
    {
    public:
        std::vector<std::pair<SceneNode*, SceneNode*>> pairs;
        bool NeedsCollision(int16_t group, int16_t mask, SceneNode*) override
        {
            // A two-way filter: the other object's group must meet this callback's mask, and its
            // mask must meet this callback's group. The group and mask fields are inherited;
            // ContactTest fills them from the tested node's Proximity filter, and the test below
            // checks them as 4 and 1.
            return (group & collisionMask) != 0 && (mask & collisionGroup) != 0;
        }
        void ProcessCollision(SceneNode& a, SceneNode& b, const btManifoldPoint&) override { pairs.emplace_back(&a, &b); }
    };
}

namespace
{
    // Has no framebuffer or textures. It counts Render calls and records how many models the owner
    // viewport listed at each call, which is the list the scene filled for that frame.
    class CountingRenderer : public BraxEngine::ViewportRenderer
    {
    public:
        BraxEngine::SceneViewport* owner = nullptr;
        int renders = 0;
        uint32_t modelsSeen = 0;

        void SetOwnerViewport(BraxEngine::SceneViewport* viewport) override { owner = viewport; }
        BraxEngine::SceneViewport* GetOwnerViewport() override { return owner; }
        BraxEngine::Framebuffer* GetFramebuffer() override { return nullptr; }
        void ResizeFramebuffer(unsigned, unsigned) override {}
        void Render() override
        {
            ++renders;
            modelsSeen = owner != nullptr ? owner->visibleModels.count : 0;
        }
        void OnSwapRCQueues() override {}
        BraxEngine::Texture2D* GetColourBuffer() override { return nullptr; }
        BraxEngine::Texture2D* GetDepthStencilBuffer() override { return nullptr; }
    };

    // Counts contacts per node.
    class ContactCounter : public BraxEngine::SceneNodeEventHandler
    {
    public:
        int contacts = 0;
        SceneNode* lastOther = nullptr;
        // Counts every call, so one update with several contact points adds several.
        void OnContact(SceneNode&, SceneNode& other, const btManifoldPoint&) override
        {
            ++contacts;
            lastOther = &other;
        }
    };

    // Places the node, then gives it a box body centred on the node; mass 0 is used below for
    // fixed ground and walls.
    BraxEngine::DynamicsComponent* AddBody(SceneNode& node, glm::vec3 position, glm::vec3 half, float mass)
    {
        node.SetPosition(position);
        auto* dynamics = node.AddComponent<BraxEngine::DynamicsComponent>();
        dynamics->AddBoxCollisionShape(half.x, half.y, half.z, 0, 0, 0);
        dynamics->SetMass(mass);
        return dynamics;
    }
}

TEST(DefaultScene, NodesListsAndViewports)
{
    DefaultScene scene;
    SceneNode root, child, other;
    root.name.Assign("root");
    child.name.Assign("child");
    root.AttachChild(child);
    auto* ambient = child.AddComponent<BraxEngine::AmbientLightComponent>();
    // Adding the root also adds its attached child. The child is listed before the root, and its
    // ambient light joins the scene's ambient light list.
    scene.AddSceneNode(root);
    ASSERT_NE(nullptr, scene.sceneNodes.root);
    EXPECT_EQ(&child, scene.sceneNodes.root->value);  // children announce themselves first
    EXPECT_EQ(&root, scene.sceneNodes.last->value);
    ASSERT_NE(nullptr, scene.ambientLights.root);
    EXPECT_EQ(ambient, scene.ambientLights.root->value);
    EXPECT_EQ(&child, scene.FindFirstNode("child"));
    EXPECT_EQ(&child, scene.FindFirstNodeWithComponent("AmbientLight"));
    EXPECT_EQ(nullptr, scene.FindFirstNode("nobody"));
    // The child holds one per-scene record while it is in this scene; the count drops to 0 when
    // the root leaves.
    EXPECT_EQ(1u, child.sceneData.count);

    // Removing the component takes the light out of the scene's list at once.
    child.RemoveComponent<BraxEngine::AmbientLightComponent>();
    EXPECT_EQ(nullptr, scene.ambientLights.root);

    BraxEngine::SceneViewport first, second;
    DefaultScene otherScene;
    scene.AddViewport(first);
    scene.AddViewport(second);
    scene.AddViewport(first);  // moves to the end
    EXPECT_EQ(&second, scene.viewports.root->value);
    EXPECT_EQ(&first, scene.viewports.last->value);
    // Joining another scene takes the viewport out of this one, which leaves first as the only
    // entry.
    otherScene.AddViewport(second);
    EXPECT_EQ(&otherScene, second.GetScene());
    EXPECT_EQ(&first, scene.viewports.root->value);
    scene.RemoveViewport(second);  // not this scene's: nothing
    EXPECT_EQ(&otherScene, second.GetScene());
    otherScene.RemoveViewport(second);
    scene.RemoveViewport(first);
    EXPECT_EQ(nullptr, scene.viewports.root);

    // Removing the root removes its child too, along with the child's scene record.
    scene.RemoveSceneNode(root);
    EXPECT_EQ(nullptr, scene.sceneNodes.root);
    EXPECT_EQ(0u, child.sceneData.count);
}

TEST(DefaultScene, PausedUpdateStillRendersButMovesNothing)
{
    DefaultScene scene;
    BraxEngineTest::RecordingHandler handler;
    ContactCounter contacts;
    SceneNode ground, box, cameraNode;
    AddBody(ground, {0, -0.5f, 0}, {5, 0.5f, 5}, 0.0f);
    // The ground's top is at y 0 and the box's bottom at -0.01, so they overlap and would collide
    // on the first simulated step.
    AddBody(box, {0, 0.49f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    box.AttachEventHandler(handler);
    box.AttachEventHandler(contacts);
    BraxEngineTest::SceneTestModel model;
    model.model.animation.playing = false;
    box.AddComponent<BraxEngine::ModelComponent>()->SetModel(&model.model);
    cameraNode.SetPosition(0, 0, 10);
    cameraNode.AddComponent<BraxEngine::CameraComponent>()->Set3DProjection(90, 1, 0.1f, 100);
    scene.AddSceneNode(ground);
    scene.AddSceneNode(box);
    scene.AddSceneNode(cameraNode);

    CountingRenderer renderer, ignoredRenderer;
    BraxEngine::SceneViewport viewport, withoutRenderer;
    viewport.SetCameraNode(&cameraNode);
    viewport.SetViewportRenderer(&renderer);
    withoutRenderer.SetCameraNode(&cameraNode);
    withoutRenderer.visibleModels.PushBack(nullptr);  // must stay untouched
    scene.AddViewport(viewport);
    scene.AddViewport(withoutRenderer);

    scene.Pause();
    // Drops the events from the box joining, so only events from the paused updates could show.
    handler.ownEvents.clear();
    glm::vec3 before = box.GetWorldPosition();
    for (int frame = 0; frame < 3; ++frame)
        scene.Update(1.0 / 60.0);
    EXPECT_TRUE(handler.ownEvents.empty());
    EXPECT_EQ(0, contacts.contacts);
    EXPECT_EQ(before, box.GetWorldPosition());
    // Paused updates still cull and render each frame: three renders, each seeing the box. The
    // viewport without a renderer keeps the one null entry pushed above.
    EXPECT_EQ(3, renderer.renders);
    EXPECT_EQ(1u, renderer.modelsSeen);
    EXPECT_EQ(1u, withoutRenderer.visibleModels.count);

    scene.Resume();
    for (int frame = 0; frame < 3; ++frame)
        scene.Update(1.0 / 60.0);
    int updates = 0;
    for (const std::string& event : handler.ownEvents)
        updates += event.rfind("Update", 0) == 0 ? 1 : 0;
    EXPECT_EQ(3, updates);
    // Once resumed, the overlap produces contacts with the ground.
    EXPECT_GT(contacts.contacts, 0);
    EXPECT_EQ(&ground, contacts.lastOther);
    scene.RemoveViewport(viewport);
    scene.RemoveViewport(withoutRenderer);
}

TEST(DefaultScene, TheWorldSimulatesAtMostFourSubStepsOfEachFrame)
{
    // Below 15 frames a second the world falls behind the time it is given;
    // what it simulated is what moved its bodies.
    struct Case
    {
        double frameStep;
        int frames;
        double simulated;
    };
    // Each frame may simulate at most four sub-steps of 1/60 s, which is 1/15 s. 60 frames of 1/60
    // s and 40 of 0.05 s stay within that, so all 1.0 s and 2.0 s are simulated. 30 frames of 0.1
    // s give 3 s, but only 30 × 4/60 = 2.0 s is simulated. 3 frames of 1.0 s give 3 × 4/60 = 0.2
    // s.
    const Case cases[] = {{1.0 / 60.0, 60, 1.0}, {0.05, 40, 2.0}, {0.1, 30, 2.0}, {1.0, 3, 0.2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frameStep);
        DefaultScene scene;
        for (int frame = 0; frame < c.frames; ++frame)
            scene.Update(c.frameStep);
        // Within one sub-step: the float time left over may or may not make one more.
        EXPECT_NEAR(c.simulated, scene.dynamicsWorld.GetSimulatedTime(), 1.0 / 60.0 + 1e-4);
        const double before = scene.dynamicsWorld.GetSimulatedTime();
        // Paused, even a full second adds no simulated time.
        scene.Pause();
        scene.Update(1.0);
        EXPECT_EQ(before, scene.dynamicsWorld.GetSimulatedTime());
    }
}

TEST(DefaultScene, ABodyJoinsWhereItsNodeIsEvenWithoutASubStep)
{
    // An update shorter than one physics sub-step only hands the motion state
    // the body's interpolated place; a body made elsewhere, or one that already
    // fell in an earlier visit, must not pull its node back there.
    struct Case
    {
        const char* what;
        bool fallsFirst;
    };
    const Case cases[] = {{"made at the origin", false}, {"back after falling elsewhere", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DefaultScene scene;
        SceneNode node;
        // The body is created while the node is at the origin.
        AddBody(node, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
        if (c.fallsFirst)
        {
            scene.AddSceneNode(node);
            // Ten frames let the body fall before it leaves the scene.
            for (int frame = 0; frame < 10; ++frame)
                scene.Update(1.0 / 60.0);
            scene.RemoveSceneNode(node);
        }
        node.SetPosition(10, 5, 0);
        scene.AddSceneNode(node);
        // 0.005 s is less than one 1/60 s sub-step, so no step runs, and the node must stay within
        // 1e-4 of where it was placed.
        scene.Update(0.005);
        EXPECT_LT(glm::distance(glm::vec3(10, 5, 0), node.GetWorldPosition()), 1e-4f);
    }
}

TEST(DefaultScene, ContactsReachBothNodesForEveryPoint)
{
    DefaultScene scene;
    ContactCounter groundContacts, boxContacts;
    SceneNode ground, box;
    AddBody(ground, {0, -0.5f, 0}, {5, 0.5f, 5}, 0.0f);
    // A centre at 0.5 with half-height 0.5 puts the box's bottom exactly on the ground's top at y
    // 0.
    AddBody(box, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    ground.AttachEventHandler(groundContacts);
    box.AttachEventHandler(boxContacts);
    scene.AddSceneNode(ground);
    scene.AddSceneNode(box);
    // Thirty frames let the box settle.
    for (int frame = 0; frame < 30; ++frame)
        scene.Update(1.0 / 60.0);
    EXPECT_GT(boxContacts.contacts, 0);
    // Each contact point reaches both nodes, so the counts match and each side sees the other.
    EXPECT_EQ(groundContacts.contacts, boxContacts.contacts);
    EXPECT_EQ(&ground, boxContacts.lastOther);
    EXPECT_EQ(&box, groundContacts.lastOther);

    // A resting box touches at four corners: four calls on each side per update.
    groundContacts.contacts = boxContacts.contacts = 0;
    scene.Update(1.0 / 60.0);
    EXPECT_EQ(4, boxContacts.contacts);
    EXPECT_EQ(4, groundContacts.contacts);
}

namespace
{
    // A node whose update spawns one node into the scene and destroys another
    // (perhaps itself).
    class Spawner : public BraxEngine::SceneNodeEventHandler
    {
    public:
        DefaultScene* scene;
        // Shared owner of the original and spawned nodes. Resetting a victim's pointer destroys
        // that node while the scene is still walking its list.
        std::vector<std::unique_ptr<SceneNode>>* nodes;
        SceneNode* victim = nullptr;
        int spawned = 0;

        // Each update adds a new node owned by the shared vector. On the first call after victim
        // is set, it destroys that node through its owner and then clears victim, so this happens
        // only once; the victim may be the node being updated.
        void OnUpdate(SceneNode&, double) override
        {
            auto node = std::make_unique<SceneNode>();
            scene->AddSceneNode(*node);
            nodes->push_back(std::move(node));
            ++spawned;
            if (victim != nullptr)
            {
                for (auto& owned : *nodes)
                    if (owned.get() == victim)
                        owned.reset();
                victim = nullptr;
            }
        }
    };

    class UpdateCounter : public BraxEngine::SceneNodeEventHandler
    {
    public:
        int updates = 0;
        void OnUpdate(SceneNode&, double) override { ++updates; }
    };
}

TEST(DefaultScene, NodesSpawnedOrDestroyedDuringTheWalk)
{
    Spawner spawner, selfDestroyer;
    UpdateCounter victimCounter;
    DefaultScene scene;
    // Declared after the scene, so the remaining nodes are destroyed before it.
    std::vector<std::unique_ptr<SceneNode>> nodes;
    spawner.scene = selfDestroyer.scene = &scene;
    spawner.nodes = selfDestroyer.nodes = &nodes;
    for (int index = 0; index < 3; ++index)
        nodes.push_back(std::make_unique<SceneNode>());
    SceneNode* first = nodes[0].get();
    SceneNode* second = nodes[1].get();
    SceneNode* third = nodes[2].get();
    first->AttachEventHandler(spawner);
    second->AttachEventHandler(selfDestroyer);
    third->AttachEventHandler(victimCounter);
    spawner.victim = third;       // destroyed before its turn
    selfDestroyer.victim = second;  // destroys itself
    for (auto& node : nodes)
        scene.AddSceneNode(*node);

    // In one update, first spawns a node and destroys third; second spawns a node and destroys
    // itself; third, already gone, gets no update.
    scene.Update(1.0 / 60.0);
    EXPECT_EQ(1, spawner.spawned);
    EXPECT_EQ(1, selfDestroyer.spawned);
    EXPECT_EQ(0, victimCounter.updates);
    int listed = 0;
    for (auto* item = scene.sceneNodes.root; item != nullptr; item = item->next)
        ++listed;
    EXPECT_EQ(3, listed);  // the first node and the two spawned ones
    // A second update still walks the list after the destructions; only first has a handler left
    // to spawn.
    scene.Update(1.0 / 60.0);
    EXPECT_EQ(2, spawner.spawned);
}

TEST(DefaultScene, PickingHitsModelsAndIgnoresLights)
{
    DefaultScene scene;
    SceneNode lightNode, modelNode, farModel;
    BraxEngineTest::SceneTestModel model, other;
    // The light sits nearest on the ray, but picking ignores lights, so the model at -10 is hit.
    lightNode.SetPosition(0, 0, -3);
    lightNode.AddComponent<BraxEngine::PointLightComponent>();
    modelNode.SetPosition(0, 0, -10);
    modelNode.AddComponent<BraxEngine::ModelComponent>()->SetModel(&model.model);
    farModel.SetPosition(0, 0, -20);
    // Joins with an empty model component; the model set after joining must still give it a
    // pickable culling object.
    farModel.AddComponent<BraxEngine::ModelComponent>();
    scene.AddSceneNode(lightNode);
    scene.AddSceneNode(modelNode);
    scene.AddSceneNode(farModel);
    // The far node's model arrives after it joined.
    farModel.GetComponent<BraxEngine::ModelComponent>()->SetModel(&other.model);

    EXPECT_EQ(&modelNode, scene.RayTest({0, 0, 0}, {0, 0, -30}));
    // A ray 5 units above misses both models.
    EXPECT_EQ(nullptr, scene.RayTest({0, 5, 0}, {0, 5, -30}));
    // With no model the near node is skipped and the far one is hit.
    modelNode.GetComponent<BraxEngine::ModelComponent>()->SetModel(nullptr);
    EXPECT_EQ(&farModel, scene.RayTest({0, 0, 0}, {0, 0, -30}));

    // Moving and scaling the node moves and scales its culling object.
    farModel.SetPosition(5, 0, -20);
    EXPECT_EQ(nullptr, scene.RayTest({0, 0, 0}, {0, 0, -30}));
    // Stretching x by 6 makes the moved node reach back across the ray.
    farModel.SetScale(6, 1, 1);
    EXPECT_EQ(&farModel, scene.RayTest({0, 0, 0}, {0, 0, -30}));
}

TEST(DefaultScene, PickingPassesANodeWhoseModelComponentWent)
{
    // Its culling object stays behind; culling already passes it over, and
    // picking finds the model behind it instead.
    DefaultScene scene;
    SceneNode nearNode, farNode;
    BraxEngineTest::SceneTestModel nearModel, farModel;
    nearNode.SetPosition(0, 0, -10);
    nearNode.AddComponent<BraxEngine::ModelComponent>()->SetModel(&nearModel.model);
    farNode.SetPosition(0, 0, -20);
    farNode.AddComponent<BraxEngine::ModelComponent>()->SetModel(&farModel.model);
    scene.AddSceneNode(nearNode);
    scene.AddSceneNode(farNode);
    ASSERT_EQ(&nearNode, scene.RayTest({0, 0, 0}, {0, 0, -30}));

    // Its culling object stays behind, but RayTest passes over it.
    nearNode.RemoveComponent<BraxEngine::ModelComponent>();
    EXPECT_EQ(&farNode, scene.RayTest({0, 0, 0}, {0, 0, -30}));
    farNode.RemoveComponent<BraxEngine::ModelComponent>();
    EXPECT_EQ(nullptr, scene.RayTest({0, 0, 0}, {0, 0, -30}));
}

TEST(DefaultScene, RescalingAThreeMeshModelRescalesEveryMesh)
{
    for (int meshes : {1, 3, 5})
    {
        SCOPED_TRACE(meshes);
        DefaultScene scene;
        SceneNode node;
        BraxEngineTest::SceneTestModel model(meshes);
        node.AddComponent<BraxEngine::ModelComponent>()->SetModel(&model.model);
        scene.AddSceneNode(node);
        // The second scale replaces the first rather than compounding it: each child shape must
        // end at (5, 1, 2), not (10, 3, 8).
        node.SetScale(2, 3, 4);
        node.SetScale(5, 1, 2);
        // The node belongs to one scene, so its first sceneData entry is this scene's record,
        // holding the model's compound shape and culling object.
        auto* record = static_cast<BraxEngine::DefaultSceneCullingObjects*>(node.sceneData.buffer[0]->value);
        ASSERT_NE(nullptr, record->modelShape);
        ASSERT_EQ(meshes, record->modelShape->getNumChildShapes());
        for (int child = 0; child < meshes; ++child)
            EXPECT_EQ(btVector3(5, 1, 2), record->modelShape->getChildShape(child)->getLocalScaling()) << child;
        btVector3 low, high;
        record->modelObject->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
        // The shape's bounds follow the final x scale of 5.
        EXPECT_NEAR(5.0f, high.x(), 0.1f);
    }
}

TEST(DefaultScene, RayTestWithCallbackAndContactTest)
{
    DefaultScene scene;
    SceneNode near, far, sensor;
    // The near box is in group 2 with a full mask; the far box keeps the default filter.
    AddBody(near, {0, 0, -5}, {1, 1, 1}, 0.0f)->SetCollisionFilter(2, -1);
    AddBody(far, {0, 0, -10}, {1, 1, 1}, 0.0f);
    sensor.SetPosition(0, 0, -10);
    auto* proximity = sensor.AddComponent<BraxEngine::ProximityComponent>();
    proximity->SetCollisionShape(new btBoxShape(btVector3(2, 2, 2)));
    // The sensor's box spans z -12 to -8, so it overlaps the far box (-11 to -9) but not the near
    // one (-6 to -4).
    proximity->SetCollisionFilter(4, 1);
    scene.AddSceneNode(near);
    scene.AddSceneNode(far);
    scene.AddSceneNode(sensor);

    struct Case
    {
        const char* label;
        int16_t group, mask;
        SceneNode* expected;
    };
    // Everything hits the near box at -5 first. Group 1 with mask 1 passes over the near box in
    // group 2 and hits the far one. Mask 8 matches nothing.
    const Case cases[] = {{"everything", -1, -1, &near}, {"group 1 only", 1, 1, &far}, {"nothing", 1, 8, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        BraxEngine::ClosestRayTestCallback callback(c.group, c.mask);
        EXPECT_EQ(c.expected, scene.RayTest({0, 0, 0}, {0, 0, -20}, callback));
        EXPECT_EQ(c.expected, callback.hitNode);
        // rayEnd stays the requested end whether or not anything is hit.
        EXPECT_EQ(glm::vec3(0, 0, -20), callback.rayEnd);
    }

    BraxEngineTest::CollectingContactCallback contacts;
    // ContactTest copies the sensor's filter into the callback, and only the far box is reported,
    // in either order.
    scene.ContactTest(sensor, contacts);
    EXPECT_EQ(4, contacts.collisionGroup);
    EXPECT_EQ(1, contacts.collisionMask);
    EXPECT_FALSE(contacts.pairs.empty());
    for (const auto& pair : contacts.pairs)
        EXPECT_TRUE((pair.first == &sensor && pair.second == &far) || (pair.first == &far && pair.second == &sensor));

    BraxEngineTest::CollectingContactCallback none;
    scene.ContactTest(far, none);  // no Proximity component
    EXPECT_TRUE(none.pairs.empty());
}

TEST(DefaultScene, NavigationMeshBoundsComeFromTheGeometryNotTheLights)
{
    DefaultScene scene;
    SceneNode floor, light, ball;
    AddBody(floor, {0, -0.5f, 0}, {10, 0.5f, 10}, 0.0f);
    light.SetPosition(0, 5, 0);
    // Attenuation (1, 0, 0) gives the light a very large sphere in the culling world, as the
    // bounds check below shows.
    light.AddComponent<BraxEngine::PointLightComponent>()->SetAttenuation(1, 0, 0);
    ball.SetPosition(0, 3, 0);
    ball.AddComponent<BraxEngine::DynamicsComponent>()->AddEllipsoidCollisionShape(1, 1, 1, 0, 0, 0);
    scene.AddSceneNode(floor);
    scene.AddSceneNode(light);
    scene.AddSceneNode(ball);
    glm::vec3 low, high;
    scene.GetAABB(low, high);
    EXPECT_GT(high.x, 30000.0f);  // the light's sphere bounds the culling world

    scene.SetWalkableRadius(0.75f);
    EXPECT_EQ(0.75f, scene.GetWalkableRadius());
    // The build output is captured and shown only if the build fails.
    testing::internal::CaptureStdout();
    bool built = scene.navigationMesh.Build(scene);
    std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(built) << output;
    // The grid covers only the 20-unit floor, not the light's bounds: 80 cells across and 3 cells
    // for the 0.75 radius both match cells 0.25 wide.
    EXPECT_EQ(80, scene.navigationMesh.config.width);
    EXPECT_EQ(3, scene.navigationMesh.config.walkableRadius);
    BraxCore::Vector<glm::vec3> path;
    EXPECT_TRUE(scene.navigationMesh.FindPath({-8, 0, -8}, {8, 0, 8}, path));

    // A scene holding only a light has no geometry, so the build must fail with the Detour error.
    DefaultScene empty;
    SceneNode lonely;
    lonely.AddComponent<BraxEngine::PointLightComponent>();
    empty.AddSceneNode(lonely);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(empty.navigationMesh.Build(empty));
    output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("NavigationMesh: Error creating Detour nav mesh data.")) << output;
}

TEST(DefaultScene, NodesDestroyedInTheSceneTakeTheirObjectsAlong)
{
    DefaultScene scene;
    BraxEngineTest::SceneTestModel model;
    SceneNode cameraNode;
    cameraNode.AddComponent<BraxEngine::CameraComponent>()->Set3DProjection(90, 1, 0.1f, 100);
    scene.AddSceneNode(cameraNode);
    BraxEngine::SceneViewport viewport;
    CountingRenderer renderer;
    viewport.SetCameraNode(&cameraNode);
    viewport.SetViewportRenderer(&renderer);
    scene.AddViewport(viewport);

    auto node = std::make_unique<SceneNode>();
    node->SetPosition(0, 0, -10);
    AddBody(*node, {0, 0, -10}, {1, 1, 1}, 1.0f);
    node->AddComponent<BraxEngine::ProximityComponent>()->SetCollisionShape(new btBoxShape(btVector3(2, 2, 2)));
    node->AddComponent<BraxEngine::ModelComponent>()->SetModel(&model.model);
    node->AddComponent<BraxEngine::PointLightComponent>();
    node->AddComponent<BraxEngine::AmbientLightComponent>();
    scene.AddSceneNode(*node);
    // The body and the Proximity shape add two objects to the dynamics world; the model and the
    // point light add two to the culling world.
    EXPECT_EQ(2, scene.dynamicsWorld.getNumCollisionObjects());
    EXPECT_EQ(2, scene.cullingWorld.getNumCollisionObjects());
    // One update culls and renders, and both the model and the point light are seen.
    scene.Update(1.0 / 60.0);
    EXPECT_EQ(1u, viewport.visibleModels.count);
    EXPECT_EQ(1u, viewport.visiblePointLights.count);

    // A light removed while its node stays leaves the culling world with it.
    node->RemoveComponent<BraxEngine::PointLightComponent>();
    EXPECT_EQ(1, scene.cullingWorld.getNumCollisionObjects());

    // Destroying the node while it is still in the scene takes its bodies, its culling object and
    // its ambient light with it.
    node.reset();
    EXPECT_EQ(0, scene.dynamicsWorld.getNumCollisionObjects());
    EXPECT_EQ(0, scene.cullingWorld.getNumCollisionObjects());
    EXPECT_EQ(nullptr, scene.ambientLights.root);
    scene.Update(1.0 / 60.0);
    // The next render sees no models, making two renders in all.
    EXPECT_EQ(0u, viewport.visibleModels.count);
    EXPECT_EQ(2, renderer.renders);
    scene.RemoveViewport(viewport);
}
