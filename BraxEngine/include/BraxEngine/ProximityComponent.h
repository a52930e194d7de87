#pragma once

#include <BraxEngine/CollisionObject.h>
#include <BraxEngine/Component.h>

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>

#include <cstdint>

namespace BraxEngine
{
    // An overlap-only ghost with one shape: it detects what it touches and never
    // pushes anything.
    class ProximityComponent : public Component
    {
    public:
        // The nodes overlapping the component, never its own node's ancestors or
        // descendants, nor objects that carry no node.
        class Iterator
        {
        public:
            ProximityComponent* component;
            SceneNode* currentNode = nullptr;
            btManifoldArray manifoldArray;
            int pairIndex = 0;

            explicit Iterator(ProximityComponent* proximity) : component(proximity) { Next(); }
            void Next();
        };

        GhostObject ghostObject;
        btCollisionShape* collisionShape = nullptr;
        int16_t collisionGroup = 1;
        int16_t collisionMask = -1;

        explicit ProximityComponent(SceneNode& owner);
        ~ProximityComponent() override;

        static const char* StaticName() { return "Proximity"; }
        const char* GetName() const override { return StaticName(); }

        // Ownership passes; the previous shape is deleted.
        void SetCollisionShape(btCollisionShape* shape);
        void SetScale(float x, float y, float z);
        void SetCollisionFilter(int16_t group, int16_t mask);

        GhostObject* GetGhostObject() { return &this->ghostObject; }
        btCollisionShape* GetCollisionShape() const { return this->collisionShape; }
        int16_t GetCollisionGroup() const { return this->collisionGroup; }
        int16_t GetCollisionMask() const { return this->collisionMask; }
    };
}
