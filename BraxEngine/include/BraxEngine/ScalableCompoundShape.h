#pragma once

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <vector>

namespace BraxEngine
{
    // A compound whose scaling is absolute: every child keeps its own unscaled
    // scaling and offset, and each setLocalScaling gives every child exactly
    // those times the new scaling. Bullet's compound scales by the ratio to the
    // previous scaling, which leaves a child added after a scale unscaled and
    // loses everything once a scaling has been zero.
    class ScalableCompoundShape : public btCompoundShape
    {
    public:
        BT_DECLARE_ALIGNED_ALLOCATOR();

        ScalableCompoundShape() : btCompoundShape(true, 0) {}

        // The child takes the compound's current scaling at once.
        void AddChild(btCollisionShape* shape, const btVector3& offset);
        // Hands the shape back (Bullet moves the last child into its place).
        btCollisionShape* RemoveChild(int index);
        void setLocalScaling(const btVector3& scaling) override;

    private:
        struct ChildBase
        {
            btCollisionShape* shape;
            btVector3 scaling;
            btVector3 offset;
        };
        const ChildBase* FindBase(const btCollisionShape* shape) const;
        void ApplyScaling(int index, const btVector3& scaling);

        std::vector<ChildBase> bases;
    };
}
