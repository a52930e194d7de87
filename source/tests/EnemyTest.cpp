/*
 * Tests the enemy type Enemy_LL in a world from WorldFixture. They cover its collision body and
 * proximity shape, health taken from the configuration, sight of the player, the choice between
 * attacking and planning, the timing of an attack cycle, how damage is rounded, what the attack
 * ray hits, and removal once killed. Most tests place the enemy and the player with Place and then
 * call Think, DoAttack or OnUpdate directly. Instead of stepping time, they set attackStartTime
 * and lastPathSearchTime relative to the real clock. Table-driven tests rebuild the world per case
 * with TearDown and SetUp, so nothing from an earlier case stands in a later ray.
 */
#include "WorldFixture.h"

#include "ActorComponent.h"
#include "Enemy.h"
#include "Projectile.h"

#include <BraxCore/Timer.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/EllipsoidShape.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/ProximityComponent.h>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <glm/geometric.hpp>

namespace
{
    class EnemyTest : public WorldFixture
    {
    protected:
        // An enemy and the player standing on the same height, nothing stepped.
        Enemy_LL* Place(const glm::vec3& enemyAt, const glm::vec3& playerAt)
        {
            // The player is placed before the enemy spawns, and nothing is stepped, so both stand
            // exactly at the given points when the test next calls Think or DoAttack.
            PlacePlayer(playerAt);
            return this->world->SpawnEnemy(enemyAt);
        }

        ActorComponent& Health(BraxEngine::GameObject& object)
        {
            // Dereferenced without a check: the object must carry an ActorComponent, as every
            // enemy and the player here do.
            return *object.GetSceneNode().GetComponent<ActorComponent>();
        }
    };
}

TEST_F(EnemyTest, LightlingHasItsShortCapsuleFlatProximityAndFilters)
{
    // Spawned high and alone, because only its components are inspected and no contact should
    // touch it.
    Enemy_LL* enemy = this->world->SpawnEnemy(glm::vec3(0, 10, 0));
    auto* dynamics = enemy->GetSceneNode().GetComponent<BraxEngine::DynamicsComponent>();
    ASSERT_EQ(1, dynamics->GetCollisionShape()->getNumChildShapes());
    auto* capsule = dynamic_cast<const btCapsuleShape*>(dynamics->GetCollisionShape()->getChildShape(0));
    ASSERT_NE(nullptr, capsule);
    EXPECT_FLOAT_EQ(0.5f, capsule->getRadius());
    EXPECT_FLOAT_EQ(0.25f, capsule->getHalfHeight());
    EXPECT_EQ(btVector3(0, 0.5f, 0), dynamics->GetCollisionShape()->getChildTransform(0).getOrigin());
    EXPECT_EQ(4, dynamics->GetCollisionGroup());
    // The masks 46 and 42 differ only by 4, the enemy's own group, so the body collides with other
    // group-4 bodies while the proximity shape ignores them.
    EXPECT_EQ(46, dynamics->GetCollisionMask());
    auto* proximity = enemy->GetSceneNode().GetComponent<BraxEngine::ProximityComponent>();
    EXPECT_NE(nullptr, dynamic_cast<BraxEngine::EllipsoidShape*>(proximity->GetCollisionShape()));
    EXPECT_EQ(4, proximity->GetCollisionGroup());
    EXPECT_EQ(42, proximity->GetCollisionMask());
    // The model hangs on a child of the body's node, which is why later tests can aim the enemy
    // with modelNode.LookAt without turning the body.
    EXPECT_EQ(&enemy->GetSceneNode(), enemy->modelNode.parent);
    auto* shown = enemy->modelNode.GetComponent<BraxEngine::ModelComponent>();
    ASSERT_NE(nullptr, shown);
    EXPECT_NE(nullptr, shown->GetModel());
}

TEST_F(EnemyTest, HealthComesFromTheConfigurationAndIsAtLeastOne)
{
    struct Case
    {
        int configured;
        int expected;
    };
    // Below 1 (a missing or broken value) the enemy could never die.
    const Case cases[] = {{100, 100}, {250, 250}, {1, 1}, {0, 1}, {-5, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.configured);
        this->game->config.enemy1BaseHealth = c.configured;
        Enemy_LL* enemy = this->world->SpawnEnemy(glm::vec3(0, 10, 0));
        EXPECT_EQ(c.expected, enemy->GetHealth());
        EXPECT_EQ(c.expected, enemy->GetMaxHealth());
    }
}

TEST_F(EnemyTest, SeesThePlayerCloserThanSixtyUnlessAWallIsBetween)
{
    struct Case
    {
        const char* name;
        float distance;
        const char* between;
        bool seen;
    };
    // The limit is strict: 59.9 is seen and exactly 60 is not. A wall halfway blocks the view, but
    // another enemy halfway does not. When nothing is seen, lastSeenPosition keeps its zero
    // vector.
    const Case cases[] = {
        {"59.9 in clear view", 59.9f, nullptr, true},
        {"exactly 60", 60.0f, nullptr, false},
        {"beyond 60", 75.0f, nullptr, false},
        {"next to him", 1.0f, nullptr, true},
        {"wall between", 10.0f, "wall", false},
        {"another enemy between", 10.0f, "enemy", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh world per case, so a wall or enemy left by an earlier case cannot stand in this
        // case's line of sight.
        TearDown();
        SetUp();
        Enemy_LL* enemy = Place(glm::vec3(0, 0.25f, 0), glm::vec3(c.distance, 0.25f, 0));
        if (c.between != nullptr && std::string(c.between) == "wall")
            AddWall(glm::vec3(c.distance / 2, 1, 0), glm::vec3(0.1f, 3, 3));
        else if (c.between != nullptr)
            this->world->SpawnEnemy(glm::vec3(c.distance / 2, 0.25f, 0));
        EXPECT_EQ(c.seen, enemy->CanSeePlayer());
        EXPECT_EQ(c.seen ? glm::vec3(c.distance, 0.25f, 0) : glm::vec3(0), enemy->lastSeenPosition);
    }
}

TEST_F(EnemyTest, AttacksWithinTheRangeInclusiveAndChasesBeyondIt)
{
    struct Case
    {
        float distance;
        bool attacks;
    };
    // The range is inclusive: with a range of 1.5, a player at 1.5 is struck and one at 1.6 is
    // chased.
    const Case cases[] = {{1.5f, true}, {1.2f, true}, {1.6f, false}, {8.0f, false}};
    this->game->config.enemy1AttackRange = 1.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        TearDown();
        SetUp();
        this->game->config.enemy1AttackRange = 1.5f;
        Enemy_LL* enemy = Place(glm::vec3(0, 0.25f, 0), glm::vec3(c.distance, 0.25f, 0));
        const double before = BraxCore::GetTimeInSeconds();
        // The last search is dated ten seconds back, past the quarter-second limit, and a path is
        // claimed. Think may therefore replan, and an attack can be seen dropping the path.
        enemy->lastPathSearchTime = before - 10.0;
        enemy->hasPath = true;
        enemy->Think();
        if (c.attacks)
        {
            EXPECT_GE(enemy->attackStartTime, before);
            EXPECT_FALSE(enemy->hasPath);
            EXPECT_EQ(Enemy_LL::Animation_Attacking, enemy->currentAnimation);
            // Starting an attack does not search: the search time stays ten seconds back.
            EXPECT_LT(enemy->lastPathSearchTime, before);
        }
        else
        {
            // No attack began, so attackStartTime keeps the 0.0 it was spawned with.
            EXPECT_EQ(0.0, enemy->attackStartTime);
            // Planned (no navigation mesh here, so no path came of it) and walking.
            EXPECT_GE(enemy->lastPathSearchTime, before);
            EXPECT_EQ(Enemy_LL::Animation_Walking, enemy->currentAnimation);
        }
        EXPECT_FALSE(enemy->hitDealt);
    }
}

TEST_F(EnemyTest, ReplansAtMostEveryQuarterSecondAndStartsWalkingOnce)
{
    Enemy_LL* enemy = Place(glm::vec3(0, 0.25f, 0), glm::vec3(10, 0.25f, 0));
    const double now = BraxCore::GetTimeInSeconds();
    enemy->lastPathSearchTime = now + 1000.0; // just searched, as far as the clock can tell
    enemy->Think();
    EXPECT_EQ(now + 1000.0, enemy->lastPathSearchTime);
    EXPECT_EQ(Enemy_LL::Animation_None, enemy->currentAnimation);

    // One second ago is past the quarter-second limit, so this Think searches and starts the walk.
    enemy->lastPathSearchTime = now - 1.0;
    enemy->Think();
    EXPECT_GE(enemy->lastPathSearchTime, now);
    EXPECT_EQ(Enemy_LL::Animation_Walking, enemy->currentAnimation);

    // Already walking: the take is not started again.
    BraxEngine::Model* model = enemy->modelNode.GetComponent<BraxEngine::ModelComponent>()->GetModel();
    ASSERT_NE(nullptr, model);
    // The animation is stopped by hand; a call that restarted it would set playing again.
    model->animation.playing = false;
    enemy->PlayWalkAnimation();
    EXPECT_FALSE(model->animation.playing);
    enemy->currentAnimation = Enemy_LL::Animation_None;
    enemy->PlayWalkAnimation();
    EXPECT_TRUE(model->animation.playing);
}

TEST_F(EnemyTest, AnAttackCycleStrikesOnceAfterItsDelay)
{
    // A long cycle, so the real-time clock cannot cross a boundary during the test.
    GameConfig& config = this->game->config;
    // With a delay of 50 and a rate of 100: a start 10 s ago is before the strike, 60 s ago is
    // past it, and 200 s ago is past the whole cycle.
    config.enemy1AttackRange = 1.5f;
    config.enemy1AttackRate = 100.0f;
    config.enemy1AttackDelay = 50.0f;
    config.enemy1AttackDamage = 10.0f;
    Enemy_LL* enemy = Place(glm::vec3(0, 0.25f, 0), glm::vec3(1.2f, 0.25f, 0));
    // The model is turned to face the player, because the attack ray follows that facing.
    enemy->modelNode.LookAt(glm::vec3(1.2f, 0.25f, 0), glm::vec3(0, 1, 0));
    const double now = BraxCore::GetTimeInSeconds();

    enemy->attackStartTime = now - 10.0;
    enemy->Think();
    EXPECT_FALSE(enemy->hitDealt);
    EXPECT_EQ(100, this->world->player.GetHealth());

    enemy->attackStartTime = now - 60.0;
    enemy->Think();
    EXPECT_TRUE(enemy->hitDealt);
    EXPECT_EQ(90, this->world->player.GetHealth());
    // hitDealt keeps a second Think within the same cycle from striking again: health stays at 90.
    enemy->Think();
    EXPECT_EQ(90, this->world->player.GetHealth());

    // The cycle is over: still in range, a new one starts at once.
    enemy->attackStartTime = now - 200.0;
    enemy->Think();
    EXPECT_FALSE(enemy->hitDealt);
    EXPECT_GE(enemy->attackStartTime, now);
    EXPECT_EQ(90, this->world->player.GetHealth());
}

TEST_F(EnemyTest, AKilledEnemyWaitingForTheCollectorNeitherStrikesNorWalks)
{
    GameConfig& config = this->game->config;
    config.enemy1AttackRange = 1.5f;
    config.enemy1AttackRate = 100.0f;
    config.enemy1AttackDelay = 50.0f;
    Enemy_LL* enemy = Place(glm::vec3(0, 0.25f, 0), glm::vec3(1.2f, 0.25f, 0));
    enemy->modelNode.LookAt(glm::vec3(1.2f, 0.25f, 0), glm::vec3(0, 1, 0));
    enemy->attackStartTime = BraxCore::GetTimeInSeconds() - 60.0;
    // Damage of 1000 kills the enemy and marks it for collection, with a strike already due from
    // the start time set 60 s back.
    Health(*enemy).ApplyDamage(1000);
    EXPECT_TRUE(IsMarkedForCollection(*enemy));
    enemy->OnUpdate(1.0 / 60.0);
    EXPECT_FALSE(enemy->hitDealt);
    EXPECT_EQ(100, this->world->player.GetHealth());
}

TEST_F(EnemyTest, AttackDamageIsTheIntegerPartOfTheConfiguredValue)
{
    struct Case
    {
        float damage;
        int health;
    };
    // Damage is truncated: 10.9 deals 10 and 0.5 deals nothing. Zero and negative values leave
    // 100, and 1e30 takes the player to 0.
    const Case cases[] = {{10.9f, 90}, {0.5f, 100}, {1.0f, 99}, {0.0f, 100}, {-3.0f, 100}, {1e30f, 0}};
    Enemy_LL* enemy = Place(glm::vec3(0, 0.25f, 0), glm::vec3(1.2f, 0.25f, 0));
    enemy->modelNode.LookAt(glm::vec3(1.2f, 0.25f, 0), glm::vec3(0, 1, 0));
    this->game->config.enemy1AttackRange = 1.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.damage);
        // The same enemy strikes in every case, so the player's health is reset first and each
        // case sees the damage of one blow.
        Health(this->world->player).SetHealth(100);
        this->game->config.enemy1AttackDamage = c.damage;
        enemy->DoAttack();
        EXPECT_EQ(c.health, this->world->player.GetHealth());
    }
}

TEST_F(EnemyTest, AttackRayHurtsTheFirstActorItMeetsAndNobodyBehindAWall)
{
    this->game->config.enemy1AttackRange = 3.5f;
    this->game->config.enemy1AttackDamage = 10.0f;
    Enemy_LL* attacker = Place(glm::vec3(0, 0.25f, 0), glm::vec3(3, 0.25f, 0));
    attacker->modelNode.LookAt(glm::vec3(3, 0.25f, 0), glm::vec3(0, 1, 0));
    // This enemy stands halfway along the ray, between the attacker and the player 3 away.
    Enemy_LL* inFront = this->world->SpawnEnemy(glm::vec3(1.5f, 0.25f, 0));
    attacker->DoAttack();
    // Only the first actor the ray meets is hurt. The player behind it and the attacker itself
    // keep 100.
    EXPECT_EQ(90, inFront->GetHealth());
    EXPECT_EQ(100, this->world->player.GetHealth());
    EXPECT_EQ(100, attacker->GetHealth());

    this->world->RemoveObject(*inFront);
    // Collecting at once takes the removed enemy out of the scene before the next ray is cast.
    this->world->collector.Collect();
    attacker->DoAttack();
    EXPECT_EQ(90, this->world->player.GetHealth());

    // A player who stepped aside is missed: the ray keeps the last facing.
    PlacePlayer(glm::vec3(0, 0.25f, 3));
    attacker->DoAttack();
    EXPECT_EQ(90, this->world->player.GetHealth());

    PlacePlayer(glm::vec3(3, 0.25f, 0));
    // Back in line, but behind a thin wall halfway: the blow must not get through.
    AddWall(glm::vec3(1.5f, 1, 0), glm::vec3(0.1f, 3, 3));
    attacker->DoAttack();
    EXPECT_EQ(90, this->world->player.GetHealth());
}

TEST_F(EnemyTest, KilledEnemyVanishesAtOnce)
{
    // A floor under everyone, so nobody falls during the steps.
    AddWall(glm::vec3(0, -0.5f, 0), glm::vec3(50, 0.5f, 50));
    PlacePlayer(glm::vec3(-20, 0.5f, 0));
    Enemy_LL* shot = this->world->SpawnEnemy(glm::vec3(5, 0.25f, 0));
    Enemy_LL* struck = this->world->SpawnEnemy(glm::vec3(-5, 0.25f, 0));
    // The striker stands 1.2 from the struck enemy, inside the 1.5 range set below.
    Enemy_LL* striker = this->world->SpawnEnemy(glm::vec3(-6.2f, 0.25f, 0));
    Health(*shot).SetHealth(10);
    Health(*struck).SetHealth(5);

    // The projectile starts at the origin and flies along +x, towards the enemy at x = 5 and away
    // from the player and the two enemies at negative x.
    this->world->SpawnProjectile(glm::vec3(0, 0.75f, 0), glm::vec3(50, 0, 0), this->world->player);
    // Stepping stops as soon as the projectile is gone, or after 20 steps.
    for (int step = 0; step < 20 && !ObjectsInScene<Projectile>().empty(); ++step)
        Step(1.0 / 60.0);
    // Removed by the hit and collected by the step's collection.
    std::vector<Enemy_LL*> standing = ObjectsInScene<Enemy_LL>();
    ASSERT_EQ(2u, standing.size());
    for (Enemy_LL* enemy : standing)
        EXPECT_NE(shot, enemy);

    this->game->config.enemy1AttackRange = 1.5f;
    striker->modelNode.LookAt(glm::vec3(-5, 0.25f, 0), glm::vec3(0, 1, 0));
    striker->DoAttack();
    EXPECT_TRUE(IsMarkedForCollection(*struck));
    // A killed enemy is hidden on the spot, before any step collects it.
    EXPECT_FALSE(struck->GetSceneNode().IsVisible());

    Step(1.0 / 60.0);
    std::vector<Enemy_LL*> left = ObjectsInScene<Enemy_LL>();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(striker, left[0]);
    // After the step's collection, spawnedObjects holds one entry, the striker.
    ASSERT_NE(nullptr, this->world->spawnedObjects.root);
    EXPECT_EQ(striker, this->world->spawnedObjects.root->value);
    EXPECT_EQ(nullptr, this->world->spawnedObjects.root->next);
}
