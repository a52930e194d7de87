/*
 * Receives a scene node's life events for application objects attached to it: tree links,
 * destruction, transform and scale, scene and visibility changes, components, per-frame updates
 * and physics contacts, each as one overridable callback.
 */
#pragma once

#include <cstdint>

// Forward-declared because OnContact takes it only by reference, so this header needs no Bullet
// include.
class btManifoldPoint;

namespace BraxEngine
{
    class Component;
    class Scene;
    class SceneNode;

    // What happens to a node, told to the application objects attached to it.
    // Every operation does nothing by default.
    class SceneNodeEventHandler
    {
    public:
        // The void casts keep unused-parameter warnings quiet in these empty bodies.
        virtual void OnAttach(SceneNode& parent, SceneNode& child) { (void)parent; (void)child; }
        virtual void OnDetach(SceneNode& parent, SceneNode& child) { (void)parent; (void)child; }
        virtual void OnDestroy(SceneNode& node) { (void)node; }
        virtual void OnTransform(SceneNode& node) { (void)node; }
        virtual void OnScale(SceneNode& node) { (void)node; }
        // Reserved: no node posts it.
        virtual void OnReserved(SceneNode& node, uint32_t value) { (void)node; (void)value; }
        // A pointer, unlike the other arguments, because a node's scene starts out null.
        virtual void OnSceneChanged(SceneNode& node, Scene* previousScene) { (void)node; (void)previousScene; }
        // Reserved: no node posts it.
        virtual void OnReserved2(SceneNode& node) { (void)node; }
        virtual void OnVisibilityChanged(SceneNode& node) { (void)node; }
        virtual void OnComponentAdded(SceneNode& node, Component& component) { (void)node; (void)component; }
        virtual void OnComponentRemoved(SceneNode& node, Component& component) { (void)node; (void)component; }
        virtual void OnUpdate(SceneNode& node, double deltaTime) { (void)node; (void)deltaTime; }
        virtual void OnContact(SceneNode& node, SceneNode& otherNode, const btManifoldPoint& point)
        {
            (void)node;
            (void)otherNode;
            (void)point;
        }
        // Virtual so that deleting a derived handler through this type runs the derived
        // destructor.
        virtual ~SceneNodeEventHandler() = default;
    };
}
