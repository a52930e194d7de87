// One scene update of a generated-level-sized scene: 100 floor and 200 wall
// models, 30 lights, 10 bodies kept moving, one viewport culled per update.

#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/SpotLightComponent.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexArrayLibrary.h>
#include <BraxEngine/ViewportRenderer.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
    // Meets the viewport's renderer interface with no GPU work: it only remembers its owning
    // viewport and hands back null buffers, and Render and OnSwapRCQueues do nothing, so an update
    // costs scene, physics and culling work alone.
    class IdleRenderer : public BraxEngine::ViewportRenderer
    {
    public:
        BraxEngine::SceneViewport* owner = nullptr;
        void SetOwnerViewport(BraxEngine::SceneViewport* viewport) override { owner = viewport; }
        BraxEngine::SceneViewport* GetOwnerViewport() override { return owner; }
        BraxEngine::Framebuffer* GetFramebuffer() override { return nullptr; }
        void ResizeFramebuffer(unsigned, unsigned) override {}
        void Render() override {}
        void OnSwapRCQueues() override {}
        BraxEngine::Texture2D* GetColourBuffer() override { return nullptr; }
        BraxEngine::Texture2D* GetDepthStencilBuffer() override { return nullptr; }
    };

    // Reverse declaration order destroys the viewport before the renderer it points to, and the
    // scene before the nodes, models and geometry it refers to. The destructor also takes the
    // viewport and every node out of the scene first.
    struct LevelScene
    {
        // Each array is shared by every model of its kind, so the 100 floor models all point at
        // one array and the 200 walls at the other.
        std::unique_ptr<BraxEngine::VertexArray> floorGeometry{BraxEngine::VertexArrayLibrary::CreateBox(4, 0.25f, 4)};
        std::unique_ptr<BraxEngine::VertexArray> wallGeometry{BraxEngine::VertexArrayLibrary::CreateBox(4, 1.5f, 0.25f)};
        std::vector<std::unique_ptr<BraxEngine::Model>> models;
        std::vector<std::unique_ptr<BraxEngine::SceneNode>> nodes;
        // Non-owning pointers to the components of the ten moving bodies; the nodes in nodes own
        // them, and Step drives them.
        std::vector<BraxEngine::DynamicsComponent*> bodies;
        BraxEngine::DefaultScene scene;
        BraxEngine::SceneNode camera;
        IdleRenderer renderer;
        BraxEngine::SceneViewport viewport;
        int frame = 0;

        // Each node lives on the heap, so its address stays put as the vector grows; the scene and
        // the returned reference depend on that.
        BraxEngine::SceneNode& NewNode(float x, float y, float z)
        {
            nodes.push_back(std::make_unique<BraxEngine::SceneNode>());
            nodes.back()->SetPosition(x, y, z);
            return *nodes.back();
        }

        // The mesh is attached with a null material. A turned wall is rotated 90 about Y, so it
        // runs along the other axis of the grid.
        void AddModel(BraxEngine::VertexArray* geometry, float x, float y, float z, bool turned)
        {
            models.push_back(std::make_unique<BraxEngine::Model>());
            models.back()->AttachMesh(geometry, nullptr);
            BraxEngine::SceneNode& node = NewNode(x, y, z);
            if (turned)
                node.Rotate(90, {0, 1, 0});
            node.AddComponent<BraxEngine::ModelComponent>()->SetModel(models.back().get());
        }

        LevelScene()
        {
            // A 10 by 10 grid of cells 8 apart, each with a floor, a wall on its -z edge and a
            // turned wall on its -x edge, 300 models in all. For cell x 2, y 3 that is a floor at
            // (16, -0.25, 24) and walls at (16, 1.5, 20) and (12, 1.5, 24).
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                {
                    AddModel(floorGeometry.get(), 8.0f * x, -0.25f, 8.0f * y, false);
                    AddModel(wallGeometry.get(), 8.0f * x, 1.5f, 8.0f * y - 4.0f, false);
                    AddModel(wallGeometry.get(), 8.0f * x - 4.0f, 1.5f, 8.0f * y, true);
                }
            for (int index = 0; index < 30; ++index)
            {
                // Lights sit at x = 8 * (index % 10) in rows at z 0, 24 and 48; index 14 lands at
                // (32, 2.5, 24). Indices 0, 3, ..., 27 become spot lights (10), the other 20 point
                // lights.
                BraxEngine::SceneNode& node = NewNode(8.0f * (index % 10), 2.5f, 8.0f * (index / 10) * 3.0f);
                if (index % 3 == 0)
                    node.AddComponent<BraxEngine::SpotLightComponent>();
                else
                    node.AddComponent<BraxEngine::PointLightComponent>()->SetAttenuation(1, 0.5f, 0.5f);
            }
            // The ground body gets no mass, unlike the ten bodies below, and sits under the middle
            // of the grid so they have something to stand on.
            BraxEngine::SceneNode& ground = NewNode(36, -0.5f, 36);
            ground.AddComponent<BraxEngine::DynamicsComponent>()->AddBoxCollisionShape(40, 0.5f, 40, 0, 0, 0);
            for (int index = 0; index < 10; ++index)
            {
                BraxEngine::SceneNode& node = NewNode(8.0f * index, 1.0f, 36);
                auto* body = node.AddComponent<BraxEngine::DynamicsComponent>();
                body->SetMass(1);
                body->AddBoxCollisionShape(0.4f, 0.9f, 0.4f, 0, 0, 0);
                // Bullet would otherwise put the bodies to sleep once they settle; with
                // deactivation disabled, each update simulates all ten.
                body->GetRigidBody()->setActivationState(DISABLE_DEACTIVATION);
                bodies.push_back(body);
            }
            // Only after every node exists is it added to the scene; the camera is added
            // separately below.
            for (auto& node : nodes)
                scene.AddSceneNode(*node);

            camera.SetPosition(36, 1.7f, 36);
            camera.AddComponent<BraxEngine::CameraComponent>()->Set3DProjection(90, 16.0f / 9.0f, 0.1f, 1000);
            scene.AddSceneNode(camera);
            viewport.SetCameraNode(&camera);
            viewport.SetViewportRenderer(&renderer);
            viewport.Resize(1280, 720);
            scene.AddViewport(viewport);
        }

        // Undoes the scene and viewport links the constructor made, before the members they point
        // at are destroyed.
        ~LevelScene()
        {
            scene.RemoveViewport(viewport);
            scene.RemoveSceneNode(camera);
            for (auto& node : nodes)
                scene.RemoveSceneNode(*node);
        }

        void Step()
        {
            // The bodies walk back and forth and the camera turns, as actors and the player would.
            float direction = (frame / 120) % 2 == 0 ? 3.0f : -3.0f;
            for (BraxEngine::DynamicsComponent* body : bodies)
                body->SetLinearVelocity(direction, body->GetRigidBody()->getLinearVelocity().y(), 0);
            // The camera turns by the same amount every step, so the set that culling leaves
            // visible changes from frame to frame.
            camera.Rotate(0.5f, {0, 1, 0});
            // A fixed 1/60 s step, whatever time the update itself takes.
            scene.Update(1.0 / 60.0);
            ++frame;
        }
    };

    void BM_SceneUpdateWithCulling(benchmark::State& state)
    {
        LevelScene level;
        for (auto _ : state)
            level.Step();
        // Read after the loop, so the visible counts describe the last update only.
        state.counters["models"] = static_cast<double>(level.models.size());
        state.counters["visibleModels"] = level.viewport.visibleModels.count;
        state.counters["visibleLights"] =
            level.viewport.visiblePointLights.count + level.viewport.visibleSpotLights.count;
    }
    BENCHMARK(BM_SceneUpdateWithCulling)->Unit(benchmark::kMicrosecond);

    void BM_CullingOnly(benchmark::State& state)
    {
        LevelScene level;
        // One full step first, so node transforms and physics are current before culling alone is
        // measured.
        level.Step();
        for (auto _ : state)
        {
            level.camera.Rotate(0.5f, {0, 1, 0});
            // The visible lists are cleared before each cull so they hold one frame's objects and
            // do not pile up across iterations.
            level.viewport.ClearVisibleLists();
            level.scene.AddVisibleObjects(level.viewport);
            // Keeps the compiler from discarding the cull as unused.
            benchmark::DoNotOptimize(level.viewport.visibleModels.count);
        }
    }
    BENCHMARK(BM_CullingOnly)->Unit(benchmark::kMicrosecond);
}
