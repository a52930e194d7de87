#pragma once

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>

#include <glm/vec3.hpp>

namespace BraxEngine
{
    // A solid ellipsoid as a Bullet convex shape. Bullet grows the core by the
    // margin, so the surface lies at about the given semi-axes. The unscaled
    // semi-axes are kept, so that scaling or a margin larger than the shape never
    // leaves negative core dimensions behind (the core then shrinks to a point).
    class EllipsoidShape : public btConvexInternalShape
    {
    public:
        BT_DECLARE_ALIGNED_ALLOCATOR();

        // Negative semi-axes are refused (posted, and taken as 0).
        explicit EllipsoidShape(const glm::vec3& semiAxes);
        ~EllipsoidShape() override = default;

        void getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const override;
        void setLocalScaling(const btVector3& scaling) override;
        void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
        const char* getName() const override { return "EllipsoidShape"; }
        void setMargin(btScalar margin) override;
        btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;
        void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* supportingVertices,
                                                               int count) const override;

    private:
        void UpdateImplicitDimensions();

        btVector3 unscaledSemiAxes;
    };
}
