/*
 * Compound collision shape whose children rescale with the whole. Each child's own scaling and
 * offset at insertion are kept in bases, and every rescale sets the child's scaling and origin
 * from those base values times the new factor, so repeated rescaling never compounds. AddChild and
 * setLocalScaling both end by recomputing the bounding box once.
 */
#include <BraxEngine/ScalableCompoundShape.h>

namespace BraxEngine
{
    const ScalableCompoundShape::ChildBase* ScalableCompoundShape::FindBase(const btCollisionShape* shape) const
    {
        for (const ChildBase& base : this->bases)
            if (base.shape == shape)
                return &base;
        return nullptr;
    }

    void ScalableCompoundShape::ApplyScaling(int index, const btVector3& scaling)
    {
        btCollisionShape* shape = getChildShape(index);
        const ChildBase* base = FindBase(shape);
        if (base == nullptr)
            return;
        // Base scaling (1,1,1) and offset (0,2,0) under scaling (2,2,2) give child scaling 2 and
        // origin (0,4,0), whatever scaling was applied before.
        shape->setLocalScaling(base->scaling * scaling);
        btTransform transform = getChildTransform(index);
        transform.setOrigin(base->offset * scaling);
        // Passing false leaves the bounding-box update to the caller's single
        // recalculateLocalAabb.
        updateChildTransform(index, transform, false);
    }

    void ScalableCompoundShape::AddChild(btCollisionShape* shape, const btVector3& offset)
    {
        this->bases.push_back(ChildBase{shape, shape->getLocalScaling(), offset});
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(offset);
        addChildShape(transform, shape);
        // The new child takes on the compound's current scaling at once.
        ApplyScaling(getNumChildShapes() - 1, m_localScaling);
        recalculateLocalAabb();
    }

    btCollisionShape* ScalableCompoundShape::RemoveChild(int index)
    {
        btCollisionShape* shape = getChildShape(index);
        removeChildShapeByIndex(index);
        // Only the first base recorded for this shape is removed; the shape is returned to the
        // caller, not deleted.
        for (size_t position = 0; position < this->bases.size(); ++position)
        {
            if (this->bases[position].shape == shape)
            {
                this->bases.erase(this->bases.begin() + static_cast<std::ptrdiff_t>(position));
                break;
            }
        }
        return shape;
    }

    void ScalableCompoundShape::setLocalScaling(const btVector3& scaling)
    {
        for (int index = 0; index < getNumChildShapes(); ++index)
            ApplyScaling(index, scaling);
        m_localScaling = scaling;
        recalculateLocalAabb();
    }
}
