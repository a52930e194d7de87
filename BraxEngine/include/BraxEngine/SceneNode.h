#pragma once

#include <BraxCore/Dictionary.h>
#include <BraxCore/List.h>
#include <BraxCore/Map.h>
#include <BraxCore/String.h>
#include <BraxEngine/Component.h>
#include <BraxEngine/Scene.h>
#include <BraxEngine/SceneNodeEventHandler.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class btTransform;

namespace BraxEngine
{
    // A named transform in a tree of nodes, with at most one component of each kind.
    // The node owns its components only: parent, children, handlers and scene are
    // linked, never owned. Every change is told first to the handlers, in the order
    // they were attached, then to the node's own scene.
    class SceneNode
    {
    public:
        BraxCore::String name;
        SceneNode* parent = nullptr;
        SceneNode* firstChild = nullptr;
        SceneNode* lastChild = nullptr;
        SceneNode* previousSibling = nullptr;
        SceneNode* nextSibling = nullptr;
        BraxCore::List<SceneNodeEventHandler*> eventHandlers;
        BraxCore::Dictionary<Component*> components{true};
        BraxCore::Map<Scene*, void*> sceneData;
        Scene* scene = nullptr;
        bool visible = true;
        bool inheritPosition = true;
        bool inheritOrientation = true;
        bool inheritScale = true;
        glm::vec3 position{0.0f, 0.0f, 0.0f};
        glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f, 1.0f, 1.0f};
        // While at least 1 the setters store silently (raised by SetWorldTransform).
        int eventLockCounter = 0;

        SceneNode() = default;
        SceneNode(const SceneNode&) = delete;
        SceneNode& operator=(const SceneNode&) = delete;
        virtual ~SceneNode();

        // Tree
        void AttachEventHandler(SceneNodeEventHandler& handler);
        // Not part of the node's announced life: lets an owner whose handler dies
        // before the node take it away first.
        void DetachEventHandler(SceneNodeEventHandler& handler);
        void AttachChild(SceneNode& child);
        void DetachChild(SceneNode& child);
        void DetachAllChildren();
        SceneNode* FindFirstChild(const char* childName, bool recursive) const;
        SceneNode* FindFirstChildWithComponent(const char* componentName, bool recursive) const;
        bool IsDescendantOf(const SceneNode& node) const;
        bool IsAncestorOf(const SceneNode& node) const;
        bool IsRelative(const SceneNode& node) const;

        // Transform (angles in degrees)
        void SetPosition(const glm::vec3& value);
        void SetPosition(float x, float y, float z) { SetPosition(glm::vec3(x, y, z)); }
        void SetOrientation(const glm::quat& value);
        void SetScale(float x, float y, float z);
        glm::vec3 GetWorldPosition() const;
        glm::quat GetWorldOrientation() const;
        glm::vec3 GetWorldScale() const;
        void SetWorldPosition(const glm::vec3& worldPosition);
        glm::mat4 GetWorldTransform() const;
        void GetWorldTransform(btTransform& out) const;
        void SetWorldTransform(const btTransform& transform);
        void LookAt(const glm::vec3& target, const glm::vec3& up);
        glm::vec3 GetForwardVector() const;
        void Translate(const glm::vec3& offset);
        void Rotate(float angleDegrees, const glm::vec3& axis);
        void DisableOrientationInheritance();

        // Scene and visibility
        void SetScene(Scene* newScene);
        Scene* GetScene() const;
        void SetVisible(bool value);
        bool IsVisible() const;

        // Components
        template <typename T>
        T* AddComponent()
        {
            BraxCore::SearchResult found = this->components.Find(T::StaticName());
            if (found.exists && this->components.buffer[found.index]->value != nullptr)
                return static_cast<T*>(this->components.buffer[found.index]->value);
            T* component = new T(*this);
            this->components.Add(T::StaticName(), component);
            AnnounceComponentAdded(*component);
            return component;
        }

        template <typename T>
        T* GetComponent() const
        {
            return static_cast<T*>(GetComponentByName(T::StaticName()));
        }

        template <typename T>
        void RemoveComponent()
        {
            RemoveComponentByName(T::StaticName());
        }

        Component* GetComponentByName(const char* componentName) const;
        void RemoveComponentByName(const char* componentName);
        void RemoveAllComponents();

        // Announce a change of the local transform to the handlers, the scene and
        // the children that inherit it.
        void OnTransformChanged();
        void OnScaleChanged();

    private:
        void AnnounceComponentAdded(Component& component);
        void AnnounceComponentRemoved(Component& component);
        void Unlink(SceneNode& child);
    };
}
