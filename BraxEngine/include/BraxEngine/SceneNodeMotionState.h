#pragma once

#include <LinearMath/btMotionState.h>

namespace BraxEngine
{
    class SceneNode;

    // Couples a rigid body to a node: the body starts where the node is, and every
    // simulated move becomes one transform notification of the node.
    class SceneNodeMotionState : public btMotionState
    {
    public:
        SceneNode* node;

        explicit SceneNodeMotionState(SceneNode* boundNode) : node(boundNode) {}

        void getWorldTransform(btTransform& out) const override;
        void setWorldTransform(const btTransform& transform) override;
    };
}
