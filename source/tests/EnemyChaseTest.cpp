#include "WorldFixture.h"

#include "Enemy.h"

#include <glm/geometric.hpp>

namespace
{
    using EnemyChaseTest = WorldFixture;

    float Distance(BraxEngine::GameObject& a, BraxEngine::GameObject& b)
    {
        glm::vec3 d = a.GetSceneNode().GetWorldPosition() - b.GetSceneNode().GetWorldPosition();
        d.y = 0.0f;
        return glm::length(d);
    }
}

// A room with a floor, a pillar to walk around and the player in sight: the
// enemy plans over the navigation mesh, walks to him and strikes.
TEST_F(EnemyChaseTest, EnemyThatSeesThePlayerWalksToHimAlongTheNavigationMeshAndAttacks)
{
    GameConfig& config = this->game->config;
    config.enemy1BaseWalkSpeed = 4.0f;
    config.enemy1AttackRange = 1.5f;
    // The cycle runs on the real clock: long enough that no second strike can
    // come while the test looks, and the hit comes on the update after the start.
    config.enemy1AttackRate = 30.0f;
    config.enemy1AttackDelay = 0.0f;
    config.enemy1AttackDamage = 10.0f;

    AddWall(glm::vec3(0, -0.5f, 0), glm::vec3(12, 0.5f, 12));
    // Beside the line of sight, but nearer to it than the enemy's walking
    // radius: the path has to bend around it.
    AddWall(glm::vec3(0, 1, 1.3f), glm::vec3(1, 1, 1));
    PlacePlayer(glm::vec3(8, 0.5f, 0));
    this->world->scene.SetWalkableRadius(0.75f);
    ASSERT_TRUE(this->world->scene.navigationMesh.Build(this->world->scene));
    Enemy_LL* enemy = this->world->SpawnEnemy(glm::vec3(-8, 0.25f, 0));

    const float start = Distance(*enemy, this->world->player);
    bool walked = false;
    unsigned longestPath = 0;
    int steps = 0;
    for (; steps < 900 && this->world->player.GetHealth() == 100; ++steps)
    {
        Step(1.0 / 60.0);
        walked = walked || (enemy->hasPath && enemy->currentAnimation == Enemy_LL::Animation_Walking);
        if (enemy->hasPath && enemy->path.count > longestPath)
            longestPath = enemy->path.count;
        // Never closer to the pillar's middle than its half width plus the capsule.
        glm::vec3 at = enemy->GetSceneNode().GetWorldPosition();
        EXPECT_FALSE(at.x > -1.4f && at.x < 1.4f && at.z > -0.2f) << steps << ": " << at.x << ", " << at.z;
    }
    EXPECT_TRUE(walked);
    // A corner on the way: more than the end point was left after the start.
    EXPECT_GE(longestPath, 2u);
    EXPECT_LT(steps, 900);
    EXPECT_EQ(90, this->world->player.GetHealth());
    EXPECT_LE(Distance(*enemy, this->world->player), 1.5f);
    EXPECT_LT(Distance(*enemy, this->world->player), start);
    EXPECT_EQ(Enemy_LL::Animation_Attacking, enemy->currentAnimation);
    EXPECT_TRUE(enemy->hitDealt);
    // It stayed on the floor.
    EXPECT_GT(enemy->GetSceneNode().GetWorldPosition().y, -0.5f);
}
