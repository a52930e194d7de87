/*
 * Bullet motion state that reads a body's world transform from its scene node and writes simulated
 * transforms back to that node.
 */
#include <BraxEngine/SceneNodeMotionState.h>

#include <BraxEngine/SceneNode.h>

#include <LinearMath/btTransform.h>

namespace BraxEngine
{
    void SceneNodeMotionState::getWorldTransform(btTransform& out) const
    {
        this->node->GetWorldTransform(out);
    }

    void SceneNodeMotionState::setWorldTransform(const btTransform& transform)
    {
        this->node->SetWorldTransform(transform);
    }
}
