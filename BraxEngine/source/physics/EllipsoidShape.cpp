/*
 * Implements an ellipsoid as a Bullet convex shape. The unscaled semi-axes are kept apart from the
 * implicit dimensions, which hold them times the local scaling minus the margin; each change of
 * scaling or margin recomputes those. The bounding box, inertia and support points read the
 * implicit dimensions, adding the margin back where the full outer surface is needed.
 */
#include <BraxEngine/EllipsoidShape.h>

#include <BraxEngine/Log.h>

#include <algorithm>

namespace BraxEngine
{
    EllipsoidShape::EllipsoidShape(const glm::vec3& semiAxes) : unscaledSemiAxes(semiAxes.x, semiAxes.y, semiAxes.z)
    {
        // A custom convex type sends collision through Bullet's generic convex routines, which
        // rely on the support functions below.
        m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
        if (semiAxes.x < 0.0f || semiAxes.y < 0.0f || semiAxes.z < 0.0f)
        {
            PostError("%s", "EllipsoidShape: negative semi-axes refused, taken as 0.");
            // setMax with zero clamps each negative axis and keeps the others, e.g. (-1,2,3)
            // becomes (0,2,3).
            this->unscaledSemiAxes.setMax(btVector3(0, 0, 0));
        }
        UpdateImplicitDimensions();
    }

    void EllipsoidShape::UpdateImplicitDimensions()
    {
        btVector3 outer = this->unscaledSemiAxes * m_localScaling;
        btScalar margin = getMargin();
        // Each axis is clamped at zero so a margin larger than it gives no negative size, e.g.
        // axis 0.5 scaled by 2 with margin 0.04 gives 0.96.
        m_implicitShapeDimensions.setValue(std::max(btScalar(0), outer.x() - margin),
                                           std::max(btScalar(0), outer.y() - margin),
                                           std::max(btScalar(0), outer.z() - margin));
    }

    void EllipsoidShape::getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const
    {
        // The rotated box with these outer half extents encloses the ellipsoid, and the absolute
        // basis times them gives that box's world half-size per axis; an unrotated body gets the
        // half extents themselves.
        btVector3 halfExtents = m_implicitShapeDimensions + btVector3(getMargin(), getMargin(), getMargin());
        btMatrix3x3 absoluteBasis = transform.getBasis().absolute();
        btVector3 extent(absoluteBasis[0].dot(halfExtents), absoluteBasis[1].dot(halfExtents),
                         absoluteBasis[2].dot(halfExtents));
        aabbMin = transform.getOrigin() - extent;
        aabbMax = transform.getOrigin() + extent;
    }

    void EllipsoidShape::setLocalScaling(const btVector3& scaling)
    {
        btConvexInternalShape::setLocalScaling(scaling);  // stores the absolute values
        UpdateImplicitDimensions();
    }

    void EllipsoidShape::setMargin(btScalar margin)
    {
        btConvexInternalShape::setMargin(margin);
        UpdateImplicitDimensions();
    }

    void EllipsoidShape::calculateLocalInertia(btScalar mass, btVector3& inertia) const
    {
        // Moments of a solid ellipsoid: one fifth of the mass times the sum of the other two
        // squared outer semi-axes, e.g. mass 10 with semi-axes (1,2,3) gives x inertia 2 × (4 + 9)
        // = 26.
        btVector3 d = m_implicitShapeDimensions + btVector3(getMargin(), getMargin(), getMargin());
        btScalar a2 = d.x() * d.x(), b2 = d.y() * d.y(), c2 = d.z() * d.z();
        inertia.setValue(btScalar(0.2) * mass * (b2 + c2), btScalar(0.2) * mass * (a2 + c2),
                         btScalar(0.2) * mass * (a2 + b2));
    }

    namespace
    {
        // The point of the ellipsoid with semi-axes d whose outward normal is n.
        btVector3 Support(const btVector3& d, const btVector3& n)
        {
            // The point with normal n is d·d·n divided by the length of d·n, e.g. d (2,1,1) and n
            // (1,0,0) give (2,0,0).
            btVector3 scaled = d * n;
            btScalar length = scaled.length();
            // Written this way so a zero or NaN length, as when every semi-axis is zero, returns
            // the centre.
            if (!(length > btScalar(0)))
                return btVector3(0, 0, 0);
            return d * (scaled / length);
        }
    }

    btVector3 EllipsoidShape::localGetSupportingVertexWithoutMargin(const btVector3& direction) const
    {
        btVector3 n(1, 0, 0);
        // Directions too short to normalise fall back to +x instead of becoming NaN.
        if (direction.length2() >= btScalar(1.4210855e-14))
            n = direction / direction.length();
        return Support(m_implicitShapeDimensions, n);
    }

    void EllipsoidShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions,
                                                                           btVector3* supportingVertices,
                                                                           int count) const
    {
        // These directions are taken as already unit length, so they go to Support without
        // normalising.
        for (int index = 0; index < count; ++index)
            supportingVertices[index] = Support(m_implicitShapeDimensions, directions[index]);
    }
}
