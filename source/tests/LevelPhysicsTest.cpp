#include "GameDataTest.h"

#include "Actor.h"
#include "LevelSegment.h"
#include "Pickup.h"

#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/DynamicsComponent.h>

#include <cmath>
#include <memory>

namespace
{
    // An actor that collides as the player does.
    class PlayerLikeActor : public Actor
    {
    public:
        PlayerLikeActor() : Actor(nullptr)
        {
            this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>()->SetCollisionFilter(2, 8 | 16 | 4 | 64);
        }
    };

    using LevelPhysicsTest = GameDataTest;

    void RunScene(BraxEngine::DefaultScene& scene, double seconds)
    {
        for (int step = 0; step < static_cast<int>(seconds * 60.0); ++step)
            scene.Update(1.0 / 60.0);
    }
}

// Pickups fall onto the floor and onto each other; the player is no obstacle
// to them, and his body stays upright whatever pushes it.
TEST_F(LevelPhysicsTest, PickupsRestOnTheLevelAndEachOtherButPassThroughThePlayer)
{
    BraxEngine::DefaultScene scene;
    std::unique_ptr<LevelSegment> cell(new LevelSegment(0, 0));
    cell->SetWallRight();
    scene.AddSceneNode(cell->node);

    Pickup_Health lower(nullptr);
    Pickup_Health upper(nullptr);
    Pickup_Health onThePlayer(nullptr);
    PlayerLikeActor player;
    lower.sceneNode.SetPosition(-2.0f, 1.0f, 0.0f);
    upper.sceneNode.SetPosition(-2.0f, 2.0f, 0.0f);
    player.sceneNode.SetPosition(2.0f, 0.5f, 0.0f);
    onThePlayer.sceneNode.SetPosition(2.0f, 4.0f, 0.0f);
    for (BraxEngine::SceneNode* node : {&lower.sceneNode, &upper.sceneNode, &player.sceneNode, &onThePlayer.sceneNode})
        scene.AddSceneNode(*node);

    RunScene(scene, 1.0);
    // The medical kit's box reaches 0.05 below its node: it rests at 0.05,
    // the other one on top of it.
    EXPECT_NEAR(0.05f, lower.sceneNode.GetWorldPosition().y, 0.02f);
    EXPECT_NEAR(0.25f, upper.sceneNode.GetWorldPosition().y, 0.03f);
    EXPECT_NEAR(0.05f, onThePlayer.sceneNode.GetWorldPosition().y, 0.02f);
    EXPECT_NEAR(2.0f, onThePlayer.sceneNode.GetWorldPosition().x, 0.05f);
    EXPECT_NEAR(0.5f, player.sceneNode.GetWorldPosition().y, 0.05f);

    // Pushed off-centre into the wall, the player slides but never turns.
    player.GetSceneNode().GetComponent<BraxEngine::DynamicsComponent>()->GetRigidBody()->applyImpulse(
        btVector3(80.0f, 0.0f, 30.0f), btVector3(0.0f, 2.0f, 0.4f));
    RunScene(scene, 1.0);
    const glm::quat orientation = player.sceneNode.GetWorldOrientation();
    EXPECT_NEAR(1.0f, std::fabs(orientation.w), 1e-5f);
    EXPECT_LT(player.sceneNode.GetWorldPosition().x, 4.0f - 0.45f);

    for (BraxEngine::SceneNode* node : {&lower.sceneNode, &upper.sceneNode, &player.sceneNode, &onThePlayer.sceneNode})
        scene.RemoveSceneNode(*node);
}
