#pragma once

#include <BraxEngine/CollisionObject.h>
#include <BraxEngine/Component.h>
#include <BraxEngine/ScalableCompoundShape.h>
#include <BraxEngine/SceneNodeMotionState.h>

#include <cstdint>
#include <vector>

namespace BraxEngine
{
    class VertexArray;

    // A rigid body with a compound shape, moving its node through a motion state.
    // Mass 0 makes it static. Every change of shape, scale or mass takes the body
    // out of its world and puts it back, so that Bullet rebuilds what depends on it.
    class DynamicsComponent : public Component
    {
    public:
        ScalableCompoundShape collisionShape;
        SceneNodeMotionState motionState;
        RigidBody* rigidBody;
        float mass = 0.0f;
        bool excludedFromNavigation = false;
        bool usedForNavigation = true;
        int16_t collisionGroup = 1;
        int16_t collisionMask = -1;

        explicit DynamicsComponent(SceneNode& owner);
        ~DynamicsComponent() override;

        static const char* StaticName() { return "Dynamics"; }
        const char* GetName() const override { return StaticName(); }

        // Ownership of the shape passes to the component.
        void AddCollisionShape(btCollisionShape* shape, float offsetX, float offsetY, float offsetZ);
        void AddBoxCollisionShape(float halfX, float halfY, float halfZ, float offsetX, float offsetY, float offsetZ);
        void AddEllipsoidCollisionShape(float semiX, float semiY, float semiZ, float offsetX, float offsetY,
                                        float offsetZ);
        void RemoveAllCollisionShapes();
        void SetScale(float x, float y, float z);
        void SetMass(float newMass);
        void SetCollisionFilter(int16_t group, int16_t mask);
        void UpdateMassProperties();
        // Scaled axis by axis by the body's factors; a sleeping body stays asleep.
        void SetLinearVelocity(float x, float y, float z);
        void SetAngularVelocity(float x, float y, float z);

        // The box children as world-space triangles, appended: three floats per
        // vertex, three indices per triangle. The children already hold the
        // node's world scale, so only the node's position and rotation are
        // applied on top. False when the compound has no box.
        bool AppendBoxTriangles(std::vector<float>& vertices, std::vector<int>& indices) const;
        // The same triangles in a new position-only array with shared corners
        // (the caller deletes it); null without a box.
        VertexArray* CreateCollisionShapeVertexArray() const;

        RigidBody* GetRigidBody() const { return this->rigidBody; }
        btCompoundShape* GetCollisionShape() { return &this->collisionShape; }
        float GetMass() const { return this->mass; }
        int16_t GetCollisionGroup() const { return this->collisionGroup; }
        int16_t GetCollisionMask() const { return this->collisionMask; }

    private:
        // Takes the body out of its world and gives back the world to return it to.
        DynamicsWorld* TakeOut();
        void PutBack(DynamicsWorld* world);
        void ComputeMassProperties();
    };
}
