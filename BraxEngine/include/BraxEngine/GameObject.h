#pragma once

#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneNodeEventHandler.h>

namespace BraxEngine
{
    // The base of the game's entities: one scene node whose notifications become
    // virtual operations of the object, and a reference count that holds off the
    // collector.
    class GameObject
    {
    public:
        // Forwards node notifications to its object, dropping the node arguments.
        // With no object (from the start of the object's destruction on) it is inert.
        class GameObjectEventHandler : public SceneNodeEventHandler
        {
        public:
            GameObject* object = nullptr;

            void OnTransform(SceneNode&) override;
            void OnScale(SceneNode&) override;
            void OnSceneChanged(SceneNode&, Scene*) override;
            void OnReserved2(SceneNode&) override;
            void OnVisibilityChanged(SceneNode&) override;
            void OnComponentAdded(SceneNode&, Component& component) override;
            void OnComponentRemoved(SceneNode&, Component& component) override;
            void OnUpdate(SceneNode&, double deltaTime) override;
        };

        // Declared before the node so that it outlives it: the node's destruction
        // still posts to its handlers.
        GameObjectEventHandler eventHandler;
        SceneNode sceneNode;
        int referenceCount = 0;

        GameObject();
        GameObject(const GameObject&) = delete;
        GameObject& operator=(const GameObject&) = delete;
        virtual ~GameObject();

        virtual void OnTransform() {}
        virtual void OnScale() {}
        virtual void OnSceneChanged() {}
        virtual void OnReserved() {}
        virtual void OnVisibilityChanged() {}
        virtual void OnComponentAdded(Component& component) { (void)component; }
        virtual void OnComponentRemoved(Component& component) { (void)component; }
        virtual void OnUpdate(double deltaTime) { (void)deltaTime; }

        SceneNode& GetSceneNode() { return this->sceneNode; }
        GameObjectEventHandler& GetEventHandler() { return this->eventHandler; }
    };
}
