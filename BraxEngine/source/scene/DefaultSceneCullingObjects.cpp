/*
 * Owns the Bullet objects and shapes that stand for one scene node in the culling world: at most
 * one object and shape each for a model, a point light and a spot light. Each Create call destroys
 * its previous pair before allocating, and each Destroy call deletes and nulls both pointers, so
 * repeated calls and the destructor release each allocation once. Compound shapes' children are
 * owned here too.
 */
#include <BraxEngine/DefaultSceneCullingObjects.h>

#include <BraxEngine/CollisionObject.h>

#include <BulletCollision/CollisionShapes/btConeShape.h>

#include <glm/trigonometric.hpp>

#include <cmath>

namespace BraxEngine
{
    namespace
    {
        // Bullet's compound does not delete its children, so each is removed and deleted here; the
        // pointer is taken by reference so the caller's field ends up null.
        void DeleteCompound(btCompoundShape*& shape)
        {
            if (shape == nullptr)
                return;
            while (shape->getNumChildShapes() > 0)
            {
                btCollisionShape* child = shape->getChildShape(0);
                shape->removeChildShapeByIndex(0);
                delete child;
            }
            delete shape;
            shape = nullptr;
        }
    }

    DefaultSceneCullingObjects::~DefaultSceneCullingObjects()
    {
        DestroyModelObject();
        DestroyPointLightObject();
        DestroySpotLightObject();
    }

    void DefaultSceneCullingObjects::CreateModelObject()
    {
        DestroyModelObject();
        this->modelObject = new CollisionObject();
        this->modelShape = new btCompoundShape(true);
    }

    void DefaultSceneCullingObjects::DestroyModelObject()
    {
        // The object goes first: it leaves the culling world while its shape is whole.
        delete this->modelObject;
        this->modelObject = nullptr;
        DeleteCompound(this->modelShape);
    }

    void DefaultSceneCullingObjects::CreatePointLightObject(float radius)
    {
        DestroyPointLightObject();
        this->pointLightObject = new CollisionObject();
        this->pointLightShape = new btSphereShape(radius);
    }

    void DefaultSceneCullingObjects::DestroyPointLightObject()
    {
        delete this->pointLightObject;
        this->pointLightObject = nullptr;
        delete this->pointLightShape;
        this->pointLightShape = nullptr;
    }

    void DefaultSceneCullingObjects::CreateSpotLightObject(float outerAngleDegrees, float reach)
    {
        DestroySpotLightObject();
        this->spotLightObject = new CollisionObject();
        this->spotLightShape = new btCompoundShape(true);
        // For example, a reach of 10 and an outer angle of 30° give a base radius of 10 · 0.5 = 5.
        float radius = reach * std::sin(glm::radians(outerAngleDegrees));
        btTransform offset;
        offset.setIdentity();
        // btConeShapeZ is centred on its middle with the apex at +height/2, so shifting by
        // -reach/2 puts the apex at the node's origin and the base at -reach on Z.
        offset.setOrigin(btVector3(0, 0, -reach / 2.0f));
        // A negative angle gives a negative radius, hence the absolute value.
        this->spotLightShape->addChildShape(offset, new btConeShapeZ(std::fabs(radius), reach));
    }

    void DefaultSceneCullingObjects::DestroySpotLightObject()
    {
        delete this->spotLightObject;
        this->spotLightObject = nullptr;
        DeleteCompound(this->spotLightShape);
    }
}
