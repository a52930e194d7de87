/*
 * Connects a GameObject to its embedded scene node: a handler attached to the node forwards each
 * node event to the matching GameObject method, without passing on the node or scene arguments.
 * The handler's back pointer is set before the handler is attached and cleared in the destructor,
 * and every forwarder checks it, so events raised after destruction begins are dropped.
 */
#include <BraxEngine/GameObject.h>

namespace BraxEngine
{
    GameObject::GameObject()
    {
        // Set before attaching so the first event already finds its object.
        this->eventHandler.object = this;
        this->sceneNode.AttachEventHandler(this->eventHandler);
    }

    GameObject::~GameObject()
    {
        // The node's destruction still announces itself (scene left, components
        // removed); none of it may reach an object that is being taken apart.
        this->eventHandler.object = nullptr;
    }

    void GameObject::GameObjectEventHandler::OnTransform(SceneNode&)
    {
        if (this->object != nullptr)
            this->object->OnTransform();
    }

    void GameObject::GameObjectEventHandler::OnScale(SceneNode&)
    {
        if (this->object != nullptr)
            this->object->OnScale();
    }

    void GameObject::GameObjectEventHandler::OnSceneChanged(SceneNode&, Scene*)
    {
        if (this->object != nullptr)
            this->object->OnSceneChanged();
    }

    // OnReserved2 is forwarded to OnReserved.
    void GameObject::GameObjectEventHandler::OnReserved2(SceneNode&)
    {
        if (this->object != nullptr)
            this->object->OnReserved();
    }

    void GameObject::GameObjectEventHandler::OnVisibilityChanged(SceneNode&)
    {
        if (this->object != nullptr)
            this->object->OnVisibilityChanged();
    }

    void GameObject::GameObjectEventHandler::OnComponentAdded(SceneNode&, Component& component)
    {
        if (this->object != nullptr)
            this->object->OnComponentAdded(component);
    }

    void GameObject::GameObjectEventHandler::OnComponentRemoved(SceneNode&, Component& component)
    {
        if (this->object != nullptr)
            this->object->OnComponentRemoved(component);
    }

    void GameObject::GameObjectEventHandler::OnUpdate(SceneNode&, double deltaTime)
    {
        if (this->object != nullptr)
            this->object->OnUpdate(deltaTime);
    }
}
