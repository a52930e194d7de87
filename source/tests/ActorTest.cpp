/*
 * Tests Actor with GoogleTest. The first test checks what construction gives: the health component
 * with its handler, a dynamics capsule that never turns or sleeps, a proximity volume and an empty
 * path. A recording subclass logs OnHealthChanged and OnDeath calls, so the table-driven tests can
 * show which health changes notify and that death is announced once per fall to zero. Further
 * tests cover the setters' clamping, the half-unit waypoint radius, and path finding and steering
 * over a one-cell navigation mesh or over no mesh.
 */
#include "Actor.h"

#include <BraxCore/Timer.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/EllipsoidShape.h>
#include <BraxEngine/NavigationMesh.h>
#include <BraxEngine/ProximityComponent.h>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace
{
    // Records the actor's own calls in order.
    class RecordingActor : public Actor
    {
    public:
        // Built without a world.
        RecordingActor() : Actor(nullptr) {}
        // Each call appends a word, so a sequence such as "changed death " shows both order and
        // count.
        void OnHealthChanged() override { this->calls += "changed "; }
        void OnDeath() override { this->calls += "death "; }
        std::string calls;
    };

    // Dereferences the component unchecked; every actor built here gets one in its constructor.
    ActorComponent& Health(Actor& actor) { return *actor.sceneNode.GetComponent<ActorComponent>(); }
}

TEST(ActorTest, ConstructorGivesHealthACapsuleThatNeverTurnsAndAProximityVolume)
{
    Actor actor(nullptr);
    ActorComponent& health = Health(actor);
    EXPECT_EQ(100, health.health);
    EXPECT_EQ(100, health.maxHealth);
    EXPECT_EQ(&actor.healthHandler, health.eventHandler);
    EXPECT_STREQ("Actor", health.GetName());

    auto* dynamics = actor.sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    ASSERT_NE(nullptr, dynamics);
    // The collision shape is a compound holding one capsule, offset one unit up along y.
    ASSERT_EQ(1, dynamics->GetCollisionShape()->getNumChildShapes());
    const auto* capsule = dynamic_cast<const btCapsuleShape*>(dynamics->GetCollisionShape()->getChildShape(0));
    ASSERT_NE(nullptr, capsule);
    EXPECT_FLOAT_EQ(0.5f, capsule->getRadius());
    EXPECT_FLOAT_EQ(1.0f, capsule->getHalfHeight());
    EXPECT_EQ(1, capsule->getUpAxis());
    EXPECT_EQ(btVector3(0, 1, 0), dynamics->GetCollisionShape()->getChildTransform(0).getOrigin());
    EXPECT_EQ(10.0f, dynamics->GetMass());
    // The inverse mass 0.1 is 1 / 10, matching the mass of 10.
    EXPECT_FLOAT_EQ(0.1f, dynamics->GetRigidBody()->getInvMass());
    EXPECT_EQ(0.5f, dynamics->GetRigidBody()->getFriction());
    // A zero angular factor keeps physics from rotating the body, and disabled deactivation keeps
    // it from sleeping.
    EXPECT_EQ(btVector3(0, 0, 0), dynamics->GetRigidBody()->getAngularFactor());
    EXPECT_EQ(DISABLE_DEACTIVATION, dynamics->GetRigidBody()->getActivationState());

    auto* proximity = actor.sceneNode.GetComponent<BraxEngine::ProximityComponent>();
    ASSERT_NE(nullptr, proximity);
    EXPECT_NE(nullptr, dynamic_cast<BraxEngine::EllipsoidShape*>(proximity->GetCollisionShape()));
    EXPECT_FALSE(actor.hasPath);
    EXPECT_EQ(0u, actor.path.count);
    // The path buffer is pre-allocated even when it is empty.
    EXPECT_GE(actor.path.bufferSize, 1u);
}

TEST(ActorTest, DamageAndHealingNotifyOnlyRealChanges)
{
    struct Case
    {
        const char* name;
        int startHealth;
        bool damage;  // else heal
        int amount;
        int health;
        const char* calls;
    };
    // The cases show that death is announced only when health reaches zero from above, that zero
    // or negative amounts change nothing and notify nothing, and that healing stops at the maximum
    // of 100 even for the largest int.
    const Case cases[] = {
        {"damage", 100, true, 30, 70, "changed "},
        {"damage to exactly zero", 30, true, 30, 0, "changed death "},
        {"damage past zero", 30, true, 500, 0, "changed death "},
        {"damage at zero", 0, true, 10, 0, ""},
        {"zero damage", 50, true, 0, 50, ""},
        {"negative damage", 50, true, -20, 50, ""},
        {"heal", 50, false, 20, 70, "changed "},
        {"heal past the maximum", 90, false, 50, 100, "changed "},
        {"heal an enormous amount", 90, false, 2147483647, 100, "changed "},
        {"heal at full health", 100, false, 10, 100, ""},
        {"zero heal", 50, false, 0, 50, ""},
        {"negative heal", 50, false, -10, 50, ""},
        {"heal from zero", 0, false, 5, 5, "changed "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingActor actor;
        // SetHealth notifies nothing, as a later test shows, so the recorded calls come only from
        // the action under test.
        Health(actor).SetHealth(c.startHealth);
        if (c.damage)
            Health(actor).ApplyDamage(c.amount);
        else
            actor.GiveHealth(c.amount);
        EXPECT_EQ(c.health, actor.GetHealth());
        EXPECT_EQ(c.calls, actor.calls);
    }
}

TEST(ActorTest, DeathIsAnnouncedOncePerFallToZero)
{
    RecordingActor actor;
    Health(actor).ApplyDamage(150);
    Health(actor).ApplyDamage(1);
    EXPECT_EQ("changed death ", actor.calls);
    actor.GiveHealth(10);
    Health(actor).ApplyDamage(10);
    // Sequence: 150 damage gives 0 and "changed death "; 1 more at zero adds nothing; healing 10
    // adds "changed "; 10 damage falls to zero again and adds "changed death ".
    EXPECT_EQ("changed death changed changed death ", actor.calls);
}

TEST(ActorTest, HealthSettersHoldTheRangeWithoutNotifying)
{
    RecordingActor actor;
    ActorComponent& health = Health(actor);
    // Health is clamped to [0, max]: 250 becomes 100 and -5 becomes 0.
    health.SetHealth(250);
    EXPECT_EQ(100, health.health);
    health.SetHealth(-5);
    EXPECT_EQ(0, health.health);
    health.SetHealth(80);
    // Lowering the maximum below the health pulls the health down, 80 to 60; raising it to 120
    // leaves the health at 60.
    health.SetMaxHealth(60);
    EXPECT_EQ(60, health.health);
    EXPECT_EQ(60, actor.GetMaxHealth());
    health.SetMaxHealth(120);
    EXPECT_EQ(60, health.health);
    EXPECT_EQ("", actor.calls);
}

TEST(ActorTest, WaypointIsReachedWithinHalfAUnitOfTheNode)
{
    struct Case { glm::vec3 waypoint; bool reached; };
    // Reached means a 3D distance of at most 0.5, inclusive: (0.28, 0.28, 0.28) has length ≈ 0.485
    // and counts, while (0.3, 0.3, 0.31) has length ≈ 0.525 and does not.
    const Case cases[] = {
        {{0, 0, 0}, true},        {{0.5f, 0, 0}, true},     {{0, 0.5f, 0}, true},   {{0, -0.5f, 0}, true},
        {{0.28f, 0.28f, 0.28f}, true}, {{0.51f, 0, 0}, false}, {{0, 0.6f, 0}, false}, {{0.3f, 0.3f, 0.31f}, false},
        {{4, 0, 0}, false},
    };
    Actor actor(nullptr);
    actor.sceneNode.SetPosition(10.0f, 2.0f, -3.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.waypoint.x << " " << c.waypoint.y << " " << c.waypoint.z);
        EXPECT_EQ(c.reached, actor.HasReachedWaypoint(glm::vec3(10.0f, 2.0f, -3.0f) + c.waypoint));
    }
    // Without a dynamics component, not even the exact position counts as reached.
    actor.sceneNode.RemoveComponent<BraxEngine::DynamicsComponent>();
    EXPECT_FALSE(actor.HasReachedWaypoint(glm::vec3(10.0f, 2.0f, -3.0f)));
}

namespace
{
    // An actor planning over a mesh of the test's own (in the game, the mesh of
    // its scene).
    class MeshActor : public Actor
    {
    public:
        MeshActor() : Actor(nullptr) {}
        const BraxEngine::NavigationMesh* mesh = nullptr;
        const BraxEngine::NavigationMesh* GetNavigationMesh() const override { return this->mesh; }
    };

    // One level cell's floor: the walkable square x, z in [-4, 4] at height 0.
    class OneCellMesh
    {
    public:
        OneCellMesh()
        {
            auto* dynamics = this->floor.AddComponent<BraxEngine::DynamicsComponent>();
            // A box of half-extent 4 centred 4 units down, so its top face is the floor at y = 0
            // across x, z in [-4, 4].
            dynamics->AddBoxCollisionShape(4.0f, 4.0f, 4.0f, 0.0f, -4.0f, 0.0f);
            BraxCore::List<BraxEngine::SceneNode*> nodes;
            nodes.Append(&this->floor);
            this->built = this->mesh.Build(nodes);
        }
        BraxEngine::SceneNode floor;
        BraxEngine::NavigationMesh mesh;
        bool built;
    };
}

TEST(ActorTest, WithoutANavigationMeshASearchLeavesNoPathAndTheVelocityAlone)
{
    Actor actor(nullptr);
    actor.SetLinearVelocity(glm::vec3(1.0f, 2.0f, 3.0f));
    actor.hasPath = true;
    // The search time is stamped even when no mesh exists, so it is at least this value.
    const double before = BraxCore::GetTimeInSeconds();
    actor.FindPath(glm::vec3(20.0f, 0.0f, 0.0f));
    EXPECT_FALSE(actor.hasPath);
    EXPECT_EQ(0u, actor.path.count);
    EXPECT_GE(actor.lastPathSearchTime, before);
    EXPECT_GE(actor.GetTimeSinceLastPathSearch(), 0.0);
    // An update without a path leaves the velocity exactly as it was set.
    actor.OnUpdate(0.016);
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), actor.GetLinearVelocity());
}

TEST(ActorTest, SearchesThatFindNoRouteLeaveNoPathAndTheVelocityAlone)
{
    OneCellMesh cell;
    ASSERT_TRUE(cell.built);
    MeshActor actor;
    actor.mesh = &cell.mesh;
    // Far off the mesh, and from far off the mesh.
    const glm::vec3 destinations[] = {glm::vec3(100.0f, 0.0f, 100.0f), glm::vec3(1.0f, 0.0f, 1.0f)};
    for (const glm::vec3& destination : destinations)
    {
        SCOPED_TRACE(destination.x);
        // The distant destination is searched from a point on the mesh; the near one is searched
        // from (-60, 0, 0), off the mesh.
        actor.sceneNode.SetPosition(destination.x > 50.0f ? glm::vec3(0.5f, 0.0f, 0.5f) : glm::vec3(-60.0f, 0.0f, 0.0f));
        actor.hasPath = true;
        actor.SetLinearVelocity(glm::vec3(0.5f, 0.0f, 0.0f));
        actor.FindPath(destination);
        EXPECT_FALSE(actor.hasPath);
        actor.OnUpdate(0.016);
        EXPECT_EQ(glm::vec3(0.5f, 0.0f, 0.0f), actor.GetLinearVelocity());
    }
}

TEST(ActorTest, PathOfTwoPointsIsSteeredTakenTwiceAndEnded)
{
    OneCellMesh cell;
    ASSERT_TRUE(cell.built);
    MeshActor actor;
    actor.mesh = &cell.mesh;
    actor.sceneNode.SetPosition(-2.0f, 0.0f, -2.0f);
    actor.SetLinearVelocity(glm::vec3(0.0f, -2.0f, 0.0f));
    actor.FindPath(glm::vec3(1.0f, 0.0f, 2.0f));
    ASSERT_TRUE(actor.hasPath);
    // The start is dropped; the goal is both the waypoint and still in the vector.
    ASSERT_EQ(1u, actor.path.count);
    const glm::vec3 goal = actor.currentWaypoint;
    EXPECT_EQ(goal, actor.path[0u]);
    EXPECT_NEAR(1.0f, goal.x, 0.3f);
    EXPECT_NEAR(2.0f, goal.z, 0.3f);

    // Steering: speed 8 along the direction seen from half a unit up, of which
    // only the horizontal part is used; the fall is left to the physics.
    actor.OnUpdate(0.016);
    // The direction is taken from the actor's position raised by half a unit; x and z are scaled
    // to speed 8, and y keeps the -2 set before.
    const glm::vec3 direction = glm::normalize(goal - glm::vec3(-2.0f, 0.5f, -2.0f));
    EXPECT_NEAR(8.0f * direction.x, actor.GetLinearVelocity().x, 1e-4f);
    EXPECT_NEAR(-2.0f, actor.GetLinearVelocity().y, 1e-5f);
    EXPECT_NEAR(8.0f * direction.z, actor.GetLinearVelocity().z, 1e-4f);

    // Arrived: the point is taken once more from the vector; the velocity stays
    // as the last steering left it.
    actor.sceneNode.SetPosition(goal + glm::vec3(0.2f, 0.3f, 0.0f));
    actor.OnUpdate(0.016);
    EXPECT_TRUE(actor.hasPath);
    EXPECT_EQ(0u, actor.path.count);
    actor.OnUpdate(0.016);
    EXPECT_FALSE(actor.hasPath);
    EXPECT_NEAR(8.0f * direction.x, actor.GetLinearVelocity().x, 1e-4f);
    EXPECT_NEAR(8.0f * direction.z, actor.GetLinearVelocity().z, 1e-4f);
}
