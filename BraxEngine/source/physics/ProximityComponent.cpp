/*
 * Gives a scene node a ghost object with no contact response that reports the nodes overlapping
 * it. The component owns the ghost's shape and deletes it when it is replaced or when the
 * component is destroyed. Changes of shape, scale or filter take the ghost out of its world and
 * add it back, so the broadphase sees the new bounds and filter. The iterator walks the ghost's
 * own overlap list, checks each pair against the world's pair cache, skips related nodes and pairs
 * whose contact manifolds are empty, and stops on the next node to report.
 */
#include <BraxEngine/ProximityComponent.h>

#include <BraxEngine/DynamicsWorld.h>
#include <BraxEngine/SceneNode.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace BraxEngine
{
    ProximityComponent::ProximityComponent(SceneNode& owner) : Component(owner)
    {
        // With no contact response the ghost detects overlaps without pushing bodies away.
        this->ghostObject.setCollisionFlags(this->ghostObject.getCollisionFlags() |
                                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
        this->ghostObject.setUserPointer(&owner);
    }

    ProximityComponent::~ProximityComponent()
    {
        if (this->ghostObject.world != nullptr)
            this->ghostObject.world->RemoveGhostObject(this->ghostObject);
        delete this->collisionShape;
    }

    void ProximityComponent::SetCollisionShape(btCollisionShape* shape)
    {
        btCollisionShape* previous = this->collisionShape;
        DynamicsWorld* world = this->ghostObject.world;
        if (world != nullptr)
            world->RemoveGhostObject(this->ghostObject);
        this->ghostObject.setCollisionShape(shape);
        this->collisionShape = shape;
        // A null shape keeps the ghost out of its world until a shape is set again.
        if (world != nullptr && shape != nullptr)
            world->AddGhostObject(this->ghostObject, this->collisionGroup, this->collisionMask);
        // Setting the same shape again must not delete it, since the ghost still points at it.
        if (previous != shape)
            delete previous;
    }

    void ProximityComponent::SetScale(float x, float y, float z)
    {
        if (this->collisionShape == nullptr)
            return;
        // The bounds depend on scaling, so the ghost is removed and re-added to refresh its
        // broadphase entry.
        DynamicsWorld* world = this->ghostObject.world;
        if (world != nullptr)
            world->RemoveGhostObject(this->ghostObject);
        this->collisionShape->setLocalScaling(btVector3(x, y, z));
        if (world != nullptr)
            world->AddGhostObject(this->ghostObject, this->collisionGroup, this->collisionMask);
    }

    void ProximityComponent::SetCollisionFilter(int16_t group, int16_t mask)
    {
        if (group == this->collisionGroup && mask == this->collisionMask)
            return;
        this->collisionGroup = group;
        this->collisionMask = mask;
        DynamicsWorld* world = this->ghostObject.world;
        if (world != nullptr)
        {
            world->RemoveGhostObject(this->ghostObject);
            world->AddGhostObject(this->ghostObject, this->collisionGroup, this->collisionMask);
        }
    }

    void ProximityComponent::Iterator::Next()
    {
        // Without a component nothing changes, not even the current node.
        if (this->component == nullptr)
            return;
        // Cleared first so a walk that finds no match leaves null, which marks the end.
        this->currentNode = nullptr;
        GhostObject& ghost = this->component->ghostObject;
        if (ghost.world == nullptr)
            return;

        btBroadphasePairArray& pairs = ghost.getOverlappingPairCache()->getOverlappingPairArray();
        btOverlappingPairCache* worldPairs = ghost.world->getPairCache();
        // pairIndex persists across calls, so each call resumes after the last pair it examined.
        while (this->pairIndex < pairs.size())
        {
            // getAllContactManifolds appends, so the array is emptied for each pair.
            this->manifoldArray.clear();
            const btBroadphasePair& pair = pairs[this->pairIndex];
            ++this->pairIndex;

            // The matching pair in the world cache is the one whose algorithm holds contact
            // manifolds; a pair missing there is skipped.
            btBroadphasePair* worldPair = worldPairs->findPair(pair.m_pProxy0, pair.m_pProxy1);
            if (worldPair == nullptr)
                continue;
            auto* object0 = static_cast<btCollisionObject*>(worldPair->m_pProxy0->m_clientObject);
            auto* object1 = static_cast<btCollisionObject*>(worldPair->m_pProxy1->m_clientObject);
            // The ghost may be either proxy of the pair, so the other object is found by
            // comparison.
            btCollisionObject* other = object0 == &ghost ? object1 : (object1 == &ghost ? object0 : nullptr);
            SceneNode* candidate = other != nullptr ? static_cast<SceneNode*>(other->getUserPointer()) : nullptr;
            // An object without a node has nothing to report; the walk goes on past it.
            if (candidate == nullptr || candidate->IsRelative(*this->component->node))
                continue;
            // With an algorithm, one empty manifold rejects the pair; without one, the pair is
            // reported on broadphase overlap alone.
            if (worldPair->m_algorithm != nullptr)
            {
                worldPair->m_algorithm->getAllContactManifolds(this->manifoldArray);
                bool touching = true;
                for (int index = 0; index < this->manifoldArray.size(); ++index)
                    if (this->manifoldArray[index]->getNumContacts() == 0)
                        touching = false;
                if (!touching)
                    continue;
            }
            this->currentNode = candidate;
            return;
        }
    }
}
