#pragma once

namespace BraxEngine
{
    class SceneNode;

    // Content of a scene node. A kind's name is the key its node stores it under,
    // so a node holds at most one of each kind; the node creates and deletes it.
    // Every kind offers `static const char* StaticName()` returning that same name,
    // through which the node's templates find it.
    class Component
    {
    public:
        explicit Component(SceneNode& owner) : node(&owner) {}
        Component(const Component&) = delete;
        Component& operator=(const Component&) = delete;
        virtual ~Component() = default;

        virtual const char* GetName() const = 0;
        SceneNode* GetNode() const { return this->node; }

        SceneNode* const node;

    protected:
        // Tells the scene of the node (or of its nearest ancestor in one) that
        // something it derives data from has changed.
        void NotifyChanged();
    };
}
