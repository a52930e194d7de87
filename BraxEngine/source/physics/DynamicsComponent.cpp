/*
 * Gives a scene node a rigid body built on a compound shape whose child shapes the component owns
 * and deletes. Each change to shapes, scale, mass or filter takes the body out of its world,
 * alters it, recomputes mass and inertia while it is out, and adds it back with the stored group
 * and mask, so Bullet never holds the body while its shape or mass changes. The body starts with
 * zero mass and no children. Box children can also be emitted as world-space triangles for
 * display.
 */
#include <BraxEngine/DynamicsComponent.h>

#include <BraxEngine/DynamicsWorld.h>
#include <BraxEngine/EllipsoidShape.h>
#include <BraxEngine/SceneNode.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace BraxEngine
{
    DynamicsComponent::DynamicsComponent(SceneNode& owner)
        : Component(owner), motionState(&owner), rigidBody(new RigidBody(0.0f, &collisionShape, &motionState))
    {
        // Ray tests and proximity queries read this user pointer to map a Bullet object back to
        // its scene node.
        this->rigidBody->setUserPointer(&owner);
    }

    DynamicsComponent::~DynamicsComponent()
    {
        // The body leaves its world before its shapes are deleted, so the world never holds a body
        // with freed children.
        if (this->rigidBody->world != nullptr)
            this->rigidBody->world->RemoveRigidBody(*this->rigidBody);
        // RemoveChild hands back the child shape, which the component owns and deletes here.
        while (this->collisionShape.getNumChildShapes() > 0)
            delete this->collisionShape.RemoveChild(0);
        delete this->rigidBody;
    }

    // Returns the world the body was in, or null, so PutBack restores exactly the earlier
    // membership.
    DynamicsWorld* DynamicsComponent::TakeOut()
    {
        DynamicsWorld* world = this->rigidBody->world;
        if (world != nullptr)
            world->RemoveRigidBody(*this->rigidBody);
        return world;
    }

    void DynamicsComponent::PutBack(DynamicsWorld* world)
    {
        // A null world means the body was in none, so it stays out.
        if (world != nullptr)
            world->AddRigidBody(*this->rigidBody, this->collisionGroup, this->collisionMask);
    }

    void DynamicsComponent::AddCollisionShape(btCollisionShape* shape, float offsetX, float offsetY, float offsetZ)
    {
        if (shape == nullptr)
            return;
        DynamicsWorld* world = TakeOut();
        this->collisionShape.AddChild(shape, btVector3(offsetX, offsetY, offsetZ));
        // The node's world scale is applied to the whole compound, e.g. a node scaled (2,1,1)
        // stretches every child, the new one included, along x.
        glm::vec3 scale = this->node->GetWorldScale();
        this->collisionShape.setLocalScaling(btVector3(scale.x, scale.y, scale.z));
        // Recomputed while the body is out of the world, so it returns with inertia that matches
        // the new shape.
        ComputeMassProperties();
        PutBack(world);
    }

    void DynamicsComponent::AddBoxCollisionShape(float halfX, float halfY, float halfZ, float offsetX, float offsetY,
                                                 float offsetZ)
    {
        AddCollisionShape(new btBoxShape(btVector3(halfX, halfY, halfZ)), offsetX, offsetY, offsetZ);
    }

    void DynamicsComponent::AddEllipsoidCollisionShape(float semiX, float semiY, float semiZ, float offsetX,
                                                       float offsetY, float offsetZ)
    {
        AddCollisionShape(new EllipsoidShape(glm::vec3(semiX, semiY, semiZ)), offsetX, offsetY, offsetZ);
    }

    void DynamicsComponent::RemoveAllCollisionShapes()
    {
        DynamicsWorld* world = TakeOut();
        while (this->collisionShape.getNumChildShapes() > 0)
            delete this->collisionShape.RemoveChild(0);
        ComputeMassProperties();
        PutBack(world);
    }

    void DynamicsComponent::SetScale(float x, float y, float z)
    {
        DynamicsWorld* world = TakeOut();
        this->collisionShape.setLocalScaling(btVector3(x, y, z));
        ComputeMassProperties();
        PutBack(world);
    }

    void DynamicsComponent::SetMass(float newMass)
    {
        // An unchanged mass skips the remove and re-add, e.g. calling SetMass(5) twice touches the
        // world once.
        if (newMass == this->mass)
            return;
        this->mass = newMass;
        UpdateMassProperties();
    }

    void DynamicsComponent::SetCollisionFilter(int16_t group, int16_t mask)
    {
        if (group == this->collisionGroup && mask == this->collisionMask)
            return;
        this->collisionGroup = group;
        this->collisionMask = mask;
        // Removing and adding again is how the new group and mask reach the broadphase; with no
        // world this does nothing.
        PutBack(TakeOut());
    }

    void DynamicsComponent::UpdateMassProperties()
    {
        DynamicsWorld* world = TakeOut();
        ComputeMassProperties();
        PutBack(world);
    }

    void DynamicsComponent::ComputeMassProperties()
    {
        // A single child's offset plays no part: its own inertia serves.
        btVector3 inertia(0, 0, 0);
        // A mass of zero or below keeps inertia at zero.
        if (this->mass > 0.0f)
        {
            if (this->collisionShape.getNumChildShapes() == 1)
                this->collisionShape.getChildShape(0)->calculateLocalInertia(this->mass, inertia);
            else
                this->collisionShape.calculateLocalInertia(this->mass, inertia);
        }
        // updateInertiaTensor refreshes the body's world-space inverse inertia at once from the
        // new local values.
        this->rigidBody->setMassProps(this->mass, inertia);
        this->rigidBody->updateInertiaTensor();
    }

    void DynamicsComponent::SetLinearVelocity(float x, float y, float z)
    {
        // Multiplying by the linear factor zeroes locked axes, e.g. factor (1,0,1) turns (3,4,5)
        // into (3,0,5).
        this->rigidBody->setLinearVelocity(btVector3(x, y, z) * this->rigidBody->getLinearFactor());
    }

    void DynamicsComponent::SetAngularVelocity(float x, float y, float z)
    {
        this->rigidBody->setAngularVelocity(btVector3(x, y, z) * this->rigidBody->getAngularFactor());
    }

    // Only box children are emitted and other shapes are skipped; the result tells whether any box
    // was found.
    bool DynamicsComponent::AppendBoxTriangles(std::vector<float>& vertices, std::vector<int>& indices) const
    {
        // Corner i has the sign of bit 0 on x, bit 1 on y, bit 2 on z; each
        // triangle winds so that its normal points out of the box.
        static const int boxTriangles[36] = {2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 1, 3, 7, 1, 7, 5,
                                             0, 4, 6, 0, 6, 2, 4, 5, 7, 4, 7, 6, 0, 2, 3, 0, 3, 1};
        btTransform nodeTransform;
        this->node->GetWorldTransform(nodeTransform);
        bool any = false;
        for (int child = 0; child < this->collisionShape.getNumChildShapes(); ++child)
        {
            const btCollisionShape* shape = this->collisionShape.getChildShape(child);
            if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
                continue;
            any = true;
            const btBoxShape* box = static_cast<const btBoxShape*>(shape);
            // Half extents include the margin, so the mesh shows the box at the size Bullet
            // collides with.
            btVector3 half = box->getHalfExtentsWithMargin();
            // Each child's offset is composed under the node's world transform, which puts the
            // corners in world space.
            btTransform transform = nodeTransform * this->collisionShape.getChildTransform(child);
            // Indices are offset by the vertices already present, so several boxes share one
            // buffer: with 8 vertices there, the next box's corner 0 is index 8.
            int first = static_cast<int>(vertices.size() / 3);
            for (int corner = 0; corner < 8; ++corner)
            {
                // E.g. corner 5 has bits 0 and 2 set and so lies at (+x, -y, +z).
                btVector3 local((corner & 1) ? half.x() : -half.x(), (corner & 2) ? half.y() : -half.y(),
                                (corner & 4) ? half.z() : -half.z());
                btVector3 world = transform(local);
                vertices.push_back(world.x());
                vertices.push_back(world.y());
                vertices.push_back(world.z());
            }
            for (int index : boxTriangles)
                indices.push_back(first + index);
        }
        return any;
    }
}
