/*
 * Forwards a change of this component to its node's scene; a node with no scene gets no notice.
 */
#include <BraxEngine/Component.h>
#include <BraxEngine/SceneNode.h>

namespace BraxEngine
{
    void Component::NotifyChanged()
    {
        Scene* target = this->node->GetScene();
        if (target != nullptr)
            target->OnSceneNodeComponentChanged(*this->node, *this);
    }
}
