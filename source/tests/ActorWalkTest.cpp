#include "GameDataTest.h"
#include "PhysicsScene.h"

#include "Actor.h"
#include "LevelSegment.h"

#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/NavigationMesh.h>

#include <cmath>
#include <memory>

namespace
{
    class WalkingActor : public Actor
    {
    public:
        // Collides as an enemy does: with the level, the player and other enemies.
        WalkingActor() : Actor(nullptr)
        {
            this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>()->SetCollisionFilter(4, 8 | 4 | 2);
        }
        const BraxEngine::NavigationMesh* mesh = nullptr;
        const BraxEngine::NavigationMesh* GetNavigationMesh() const override { return this->mesh; }
    };

    // An enemy-like actor planning over its scene's own navigation mesh.
    class SceneActor : public Actor
    {
    public:
        SceneActor() : Actor(nullptr)
        {
            this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>()->SetCollisionFilter(4, 8 | 4 | 2);
        }
    };

    using ActorWalkTest = GameDataTest;
}

// Three cells in a row: a room at (0, 0) whose door opens into a corridor of
// two cells, walled all round. The actor plans from the room to the far end
// and walks there through the doorway on its own body.
TEST_F(ActorWalkTest, ActorWalksAPathAcrossThreeCellsToItsGoal)
{
    PhysicsScene scene;
    std::unique_ptr<LevelSegment> room(new LevelSegment(0, 0));
    std::unique_ptr<LevelSegment> hall(new LevelSegment(1, 0));
    std::unique_ptr<LevelSegment> end(new LevelSegment(2, 0));
    room->SetWallLeft();
    room->SetWallTop();
    room->SetWallBottom();
    hall->SetDoorLeft();
    hall->SetWallTop();
    hall->SetWallBottom();
    end->SetWallTop();
    end->SetWallRight();
    end->SetWallBottom();
    BraxCore::List<BraxEngine::SceneNode*> nodes;
    for (LevelSegment* segment : {room.get(), hall.get(), end.get()})
    {
        scene.AddSceneNode(segment->node);
        nodes.Append(&segment->floor);
        for (BraxEngine::SceneNode* child = segment->node.firstChild; child != nullptr; child = child->nextSibling)
            if (child != &segment->floor)
                nodes.Append(child);
    }
    BraxEngine::NavigationMesh mesh;
    ASSERT_TRUE(mesh.Build(nodes));

    WalkingActor actor;
    actor.mesh = &mesh;
    actor.sceneNode.SetPosition(-1.0f, 0.5f, 1.5f);
    scene.AddSceneNode(actor.sceneNode);
    const glm::vec3 goal(17.0f, 0.0f, -1.0f);
    actor.FindPath(goal);
    ASSERT_TRUE(actor.hasPath);
    ASSERT_GE(actor.path.count, 2u);  // round the door's edge, then on

    bool crossedInDoorway = false;
    float previousX = actor.sceneNode.GetWorldPosition().x;
    int steps = 0;
    for (; steps < 60 * 20 && actor.hasPath; ++steps)
    {
        actor.OnUpdate(1.0 / 60.0);
        scene.Update(1.0 / 60.0);
        const glm::vec3 position = actor.sceneNode.GetWorldPosition();
        if (previousX < 4.0f && position.x >= 4.0f)
            crossedInDoorway = std::fabs(position.z) < 1.0f;
        previousX = position.x;
    }
    const glm::vec3 position = actor.sceneNode.GetWorldPosition();
    EXPECT_FALSE(actor.hasPath) << "after " << steps << " steps at " << position.x << " " << position.y << " "
                                << position.z;
    EXPECT_TRUE(crossedInDoorway);
    EXPECT_NEAR(goal.x, position.x, 1.0f);
    EXPECT_NEAR(goal.z, position.z, 1.0f);
    // Standing on the floor, upright.
    EXPECT_NEAR(0.5f, position.y, 0.1f);
    const glm::quat orientation = actor.sceneNode.GetWorldOrientation();
    EXPECT_NEAR(1.0f, std::fabs(orientation.w), 1e-4f);
    scene.RemoveSceneNode(actor.sceneNode);
}

// The same walk in the game's own scene: the scene's physics moves the body,
// the scene's update steers it, and the path comes from the scene's mesh.
TEST_F(ActorWalkTest, ActorWalksAcrossThreeCellsOfTheGamesScene)
{
    BraxEngine::DefaultScene scene;
    std::unique_ptr<LevelSegment> room(new LevelSegment(0, 0));
    std::unique_ptr<LevelSegment> hall(new LevelSegment(1, 0));
    std::unique_ptr<LevelSegment> end(new LevelSegment(2, 0));
    room->SetWallLeft();
    room->SetWallTop();
    room->SetWallBottom();
    hall->SetDoorLeft();
    hall->SetWallTop();
    hall->SetWallBottom();
    end->SetWallTop();
    end->SetWallRight();
    end->SetWallBottom();
    for (LevelSegment* segment : {room.get(), hall.get(), end.get()})
        scene.AddSceneNode(segment->node);
    ASSERT_TRUE(scene.navigationMesh.Build(scene));

    SceneActor actor;
    actor.sceneNode.SetPosition(-1.0f, 0.5f, 1.5f);
    scene.AddSceneNode(actor.sceneNode);
    const glm::vec3 goal(17.0f, 0.0f, -1.0f);
    actor.FindPath(goal);
    ASSERT_TRUE(actor.hasPath);

    int steps = 0;
    for (; steps < 60 * 20 && actor.hasPath; ++steps)
        scene.Update(1.0 / 60.0);
    const glm::vec3 position = actor.sceneNode.GetWorldPosition();
    EXPECT_FALSE(actor.hasPath) << "after " << steps << " steps at " << position.x << " " << position.y << " "
                                << position.z;
    EXPECT_NEAR(goal.x, position.x, 1.0f);
    EXPECT_NEAR(goal.z, position.z, 1.0f);
    EXPECT_NEAR(0.5f, position.y, 0.1f);
    scene.RemoveSceneNode(actor.sceneNode);
}
