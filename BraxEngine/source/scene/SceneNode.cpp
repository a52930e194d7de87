/*
 * Keeps a tree of scene nodes, each with a local position, orientation and scale, flags for which
 * of these it takes from its parent, named components, event handlers and a scene. Children form a
 * doubly linked sibling list hung from firstChild and lastChild. World values are computed on
 * demand by walking up the parents, so nothing is cached and setters store local values and
 * announce. Announcements go to the node's handlers, then its scene, then down to children that
 * inherit the changed value. While eventLockCounter is at least 1, position, orientation, scale,
 * visibility, scene and child changes are stored without announcement.
 */
#include <BraxEngine/SceneNode.h>

#include <BraxCore/Strings.h>

#include <LinearMath/btTransform.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <cmath>
#include <cstring>

namespace BraxEngine
{
    namespace
    {
        // A null name is compared as an empty string, so it matches only a node whose name is
        // empty.
        bool SameName(const BraxCore::String& name, const char* other)
        {
            return BraxCore::Strings::Compare(name.c_str(), -1, other != nullptr ? other : "", -1) == 0;
        }
    }

    SceneNode::~SceneNode()
    {
        // Leaving the scene comes first, while the subtree is still linked, so the scene hears of
        // this node's removal and, through SetScene's recursion, of each descendant's.
        SetScene(nullptr);
        if (this->parent != nullptr)
            this->parent->DetachChild(*this);
        // Handlers see the node already out of its parent and scene, but with its children and
        // components still in place.
        for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
            item->value->OnDestroy(*this);
        DetachAllChildren();
        // The scene pointer is null by now, so component removals reach only this node's handlers,
        // not a scene.
        RemoveAllComponents();
        // The map's values belong to the scenes that stored them; only the entries go.
        this->sceneData.Clear();
    }

    void SceneNode::AttachEventHandler(SceneNodeEventHandler& handler)
    {
        // A handler already in the list is not added again, so each handler hears each event once.
        for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
            if (item->value == &handler)
                return;
        this->eventHandlers.Append(&handler);
    }

    void SceneNode::DetachEventHandler(SceneNodeEventHandler& handler)
    {
        for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
        {
            // Stops at the first match; AttachEventHandler keeps at most one entry per handler.
            if (item->value == &handler)
            {
                delete this->eventHandlers.Remove(item);
                return;
            }
        }
    }

    void SceneNode::AttachChild(SceneNode& child)
    {
        // Reattaching under the same parent does nothing and does not move the child to the end.
        if (child.parent == this)
            return;
        // A child of another parent is detached there first, which fires that parent's OnDetach
        // handlers.
        if (child.parent != nullptr)
            child.parent->DetachChild(child);

        // Appends at the tail: with children B and C, attaching D sets D's previousSibling to C,
        // C's nextSibling to D and lastChild to D. Into an empty list, D also becomes firstChild.
        child.parent = this;
        child.previousSibling = this->lastChild;
        child.nextSibling = nullptr;
        if (this->lastChild != nullptr)
            this->lastChild->nextSibling = &child;
        else
            this->firstChild = &child;
        this->lastChild = &child;

        if (this->eventLockCounter < 1)
            for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
                item->value->OnAttach(*this, child);

        // OnAttach handlers run before the subtree takes this node's scene field, so the scene's
        // OnSceneNodeAdded for the child comes after them.
        child.SetScene(this->scene);
    }

    void SceneNode::Unlink(SceneNode& child)
    {
        // Neighbours are pointed at each other, or firstChild and lastChild move when the child
        // sat at an end. Nothing is announced, and the caller must ensure the child is this
        // node's.
        if (child.previousSibling != nullptr)
            child.previousSibling->nextSibling = child.nextSibling;
        else
            this->firstChild = child.nextSibling;
        if (child.nextSibling != nullptr)
            child.nextSibling->previousSibling = child.previousSibling;
        else
            this->lastChild = child.previousSibling;
        child.parent = nullptr;
        child.previousSibling = nullptr;
        child.nextSibling = nullptr;
    }

    void SceneNode::DetachChild(SceneNode& child)
    {
        // A node that is not this one's child is left alone, so Unlink only ever edits this node's
        // own list.
        if (child.parent != this)
            return;
        Unlink(child);
        if (this->eventLockCounter < 1)
            for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
                item->value->OnDetach(*this, child);
    }

    void SceneNode::DetachAllChildren()
    {
        // DetachChild always unlinks firstChild here, so each pass advances, and each detach fires
        // OnDetach.
        while (this->firstChild != nullptr)
            DetachChild(*this->firstChild);
    }

    SceneNode* SceneNode::FindFirstChild(const char* childName, bool recursive) const
    {
        // Depth-first in sibling order: with recursive set, a child's whole subtree is searched
        // before its next sibling. A deep match under the first child therefore wins over a later
        // direct child of that name.
        for (SceneNode* child = this->firstChild; child != nullptr; child = child->nextSibling)
        {
            if (SameName(child->name, childName))
                return child;
            if (recursive)
            {
                SceneNode* found = child->FindFirstChild(childName, true);
                if (found != nullptr)
                    return found;
            }
        }
        return nullptr;
    }

    SceneNode* SceneNode::FindFirstChildWithComponent(const char* componentName, bool recursive) const
    {
        for (SceneNode* child = this->firstChild; child != nullptr; child = child->nextSibling)
        {
            // Same order as FindFirstChild; a component counts only when its map entry holds a
            // non-null value.
            if (child->GetComponentByName(componentName) != nullptr)
                return child;
            if (recursive)
            {
                SceneNode* found = child->FindFirstChildWithComponent(componentName, true);
                if (found != nullptr)
                    return found;
            }
        }
        return nullptr;
    }

    bool SceneNode::IsDescendantOf(const SceneNode& node) const
    {
        // Starts at the parent, so a node is never its own descendant.
        for (const SceneNode* ancestor = this->parent; ancestor != nullptr; ancestor = ancestor->parent)
            if (ancestor == &node)
                return true;
        return false;
    }

    bool SceneNode::IsAncestorOf(const SceneNode& node) const
    {
        return node.IsDescendantOf(*this);
    }

    bool SceneNode::IsRelative(const SceneNode& node) const
    {
        // False for the node itself and for siblings or cousins; only a direct line up or down
        // counts.
        return IsDescendantOf(node) || IsAncestorOf(node);
    }

    void SceneNode::SetPosition(const glm::vec3& value)
    {
        // Exact comparison: an equal value stores nothing and fires no event.
        if (value.x == this->position.x && value.y == this->position.y && value.z == this->position.z)
            return;
        this->position = value;
        // Under a lock the value is stored, but neither handlers, scene nor children hear of it;
        // SetWorldTransform relies on this to announce once.
        if (this->eventLockCounter < 1)
            OnTransformChanged();
    }

    void SceneNode::SetOrientation(const glm::quat& value)
    {
        if (value.x == this->orientation.x && value.y == this->orientation.y && value.z == this->orientation.z &&
            value.w == this->orientation.w)
            return;
        this->orientation = value;
        if (this->eventLockCounter < 1)
            OnTransformChanged();
    }

    void SceneNode::SetScale(float x, float y, float z)
    {
        if (x == this->scale.x && y == this->scale.y && z == this->scale.z)
            return;
        this->scale = glm::vec3(x, y, z);
        // Scale has its own event, reaching only children that inherit scale; OnTransform handlers
        // are not called for it.
        if (this->eventLockCounter < 1)
            OnScaleChanged();
    }

    glm::vec3 SceneNode::GetWorldScale() const
    {
        // Componentwise product up the chain of inheriting parents: parent (2,2,2) and own (1,3,1)
        // give (2,6,2). Orientation plays no part, so a turned parent scales a child along the
        // child's own axes and never shears it.
        if (this->parent != nullptr && this->inheritScale)
            return this->parent->GetWorldScale() * this->scale;
        return this->scale;
    }

    glm::quat SceneNode::GetWorldOrientation() const
    {
        // The parent's world orientation is applied after the node's own, so a local turn is about
        // the node's own axes as placed in its parent.
        if (this->parent != nullptr && this->inheritOrientation)
            return this->parent->GetWorldOrientation() * this->orientation;
        return this->orientation;
    }

    glm::vec3 SceneNode::GetWorldPosition() const
    {
        if (this->parent == nullptr || !this->inheritPosition)
            return this->position;
        // Local position is scaled by the parent's world scale, turned by its world orientation,
        // then added to its world position. A parent at (10,0,0) with scale 2 and a 90 degree turn
        // about z takes local (1,0,0) to (2,0,0), then (0,2,0), then world (10,2,0). Each cleared
        // flag drops its step.
        glm::vec3 offset = this->position;
        if (this->inheritScale)
            offset *= this->parent->GetWorldScale();
        if (this->inheritOrientation)
            offset = this->parent->GetWorldOrientation() * offset;
        return this->parent->GetWorldPosition() + offset;
    }

    void SceneNode::SetWorldPosition(const glm::vec3& worldPosition)
    {
        if (this->parent == nullptr || !this->inheritPosition)
        {
            SetPosition(worldPosition);
            return;
        }
        // Undoes GetWorldPosition in reverse order: subtract, unturn, then divide. In that
        // example, world (10,2,0) gives (0,2,0), then (2,0,0), then local (1,0,0).
        glm::vec3 offset = worldPosition - this->parent->GetWorldPosition();
        if (this->inheritOrientation)
            offset = glm::inverse(this->parent->GetWorldOrientation()) * offset;
        if (this->inheritScale)
            offset /= this->parent->GetWorldScale();
        SetPosition(offset);
    }

    glm::mat4 SceneNode::GetWorldTransform() const
    {
        glm::mat4 translation = glm::translate(glm::mat4(1.0f), GetWorldPosition());
        glm::mat4 rotation = glm::mat4_cast(GetWorldOrientation());
        glm::mat4 scaling = glm::scale(glm::mat4(1.0f), GetWorldScale());
        // Scale is applied first, then rotation, then translation.
        return translation * rotation * scaling;
    }

    void SceneNode::GetWorldTransform(btTransform& out) const
    {
        glm::vec3 worldPosition = GetWorldPosition();
        glm::quat worldOrientation = GetWorldOrientation();
        // Only origin and rotation are written, since btTransform carries no scale. btQuaternion
        // takes x, y, z, w in that order.
        out.setOrigin(btVector3(worldPosition.x, worldPosition.y, worldPosition.z));
        out.setRotation(btQuaternion(worldOrientation.x, worldOrientation.y, worldOrientation.z, worldOrientation.w));
    }

    void SceneNode::SetWorldTransform(const btTransform& transform)
    {
        // With the lock held, position and orientation change silently. Once the lock drops, a
        // single OnTransformChanged is sent, even when neither value changed.
        ++this->eventLockCounter;
        const btVector3& origin = transform.getOrigin();
        SetWorldPosition(glm::vec3(origin.x(), origin.y(), origin.z()));
        btQuaternion rotation;
        transform.getBasis().getRotation(rotation);
        // glm::quat takes w first, unlike btQuaternion. The world rotation is made local by
        // removing the parent's world orientation.
        glm::quat q(rotation.w(), rotation.x(), rotation.y(), rotation.z());
        if (this->parent != nullptr && this->inheritOrientation)
            q = glm::inverse(this->parent->GetWorldOrientation()) * q;
        SetOrientation(q);
        --this->eventLockCounter;
        OnTransformChanged();
    }

    void SceneNode::LookAt(const glm::vec3& target, const glm::vec3& up)
    {
        // The target must differ from the world position and must not lie along up, or normalize
        // is given a zero length.
        glm::vec3 forward = glm::normalize(target - GetWorldPosition());
        glm::vec3 right = glm::normalize(glm::cross(forward, up));
        glm::vec3 trueUp = glm::cross(right, forward);
        // Columns right, up and -forward make the node's -Z face the target, the axis
        // GetForwardVector reads.
        glm::quat q = glm::quat_cast(glm::mat3(right, trueUp, -forward));
        if (this->parent != nullptr && this->inheritOrientation)
            q = glm::inverse(this->parent->GetWorldOrientation()) * q;
        SetOrientation(q);
    }

    glm::vec3 SceneNode::GetForwardVector() const
    {
        return GetWorldOrientation() * glm::vec3(0.0f, 0.0f, -1.0f);
    }

    void SceneNode::Translate(const glm::vec3& offset)
    {
        // The offset is turned by the local orientation, so the node moves along its own axes
        // within its parent's space. With a 90 degree turn about y, (0,0,-1) becomes (-1,0,0).
        SetPosition(this->position + this->orientation * offset);
    }

    void SceneNode::Rotate(float angleDegrees, const glm::vec3& axis)
    {
        // An unnormalised axis would scale the quaternion and, with it, every
        // world position below this node; a zero axis names no turn at all.
        float length = glm::length(axis);
        if (!(length > 0.0f) || !std::isfinite(length))
            return;
        glm::vec3 unit = axis / length;
        // Half-angle axis form: 90 degrees about (0,2,0) normalises to (0,1,0) and gives w = cos
        // 45° ≈ 0.7071 and y = sin 45° ≈ 0.7071.
        float half = glm::radians(angleDegrees) / 2.0f;
        float s = std::sin(half);
        glm::quat q(std::cos(half), unit.x * s, unit.y * s, unit.z * s);
        // Multiplying on the right turns the node about its own local axis rather than its
        // parent's.
        SetOrientation(this->orientation * q);
    }

    void SceneNode::DisableOrientationInheritance()
    {
        // World orientation is read before the flag changes, so storing it as the local value
        // leaves the node facing the same way.
        glm::quat world = GetWorldOrientation();
        this->inheritOrientation = false;
        SetOrientation(world);
    }

    void SceneNode::OnTransformChanged()
    {
        for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
            item->value->OnTransform(*this);
        if (this->scene != nullptr)
            this->scene->OnSceneNodeTransform(*this);
        // Only children inheriting position or orientation are told; a child inheriting neither
        // keeps its world transform.
        for (SceneNode* child = this->firstChild; child != nullptr; child = child->nextSibling)
            if (child->inheritPosition || child->inheritOrientation)
                child->OnTransformChanged();
    }

    void SceneNode::OnScaleChanged()
    {
        for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
            item->value->OnScale(*this);
        if (this->scene != nullptr)
            this->scene->OnSceneNodeScale(*this);
        for (SceneNode* child = this->firstChild; child != nullptr; child = child->nextSibling)
            if (child->inheritScale)
                child->OnScaleChanged();
    }

    void SceneNode::SetScene(Scene* newScene)
    {
        Scene* previous = this->scene;
        this->scene = newScene;
        // The field is pushed down the whole subtree before any announcement, so children announce
        // their own change first, even when this node's scene is unchanged.
        for (SceneNode* child = this->firstChild; child != nullptr; child = child->nextSibling)
            child->SetScene(newScene);
        if (this->scene == previous || this->eventLockCounter >= 1)
            return;
        for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
            item->value->OnSceneChanged(*this, previous);
        // Handlers get the previous scene; the old scene hears of the removal before the new one
        // hears of the addition.
        if (previous != nullptr)
            previous->OnSceneNodeRemoved(*this);
        if (this->scene != nullptr)
            this->scene->OnSceneNodeAdded(*this);
    }

    Scene* SceneNode::GetScene() const
    {
        // Returns the first non-null scene field from this node upward, so a node whose own field
        // is null can still report an ancestor's scene.
        for (const SceneNode* node = this; node != nullptr; node = node->parent)
            if (node->scene != nullptr)
                return node->scene;
        return nullptr;
    }

    void SceneNode::SetVisible(bool value)
    {
        if (value == this->visible)
            return;
        // Only this node's flag changes. Descendants become hidden through IsVisible's walk up and
        // get no event of their own.
        this->visible = value;
        if (this->eventLockCounter >= 1)
            return;
        for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
            item->value->OnVisibilityChanged(*this);
        if (this->scene != nullptr)
            this->scene->OnSceneNodeVisibilityChanged(*this);
    }

    bool SceneNode::IsVisible() const
    {
        // A node counts as visible only when it and every ancestor are; the culling policy uses
        // this to drop whole hidden branches.
        for (const SceneNode* node = this; node != nullptr; node = node->parent)
            if (!node->visible)
                return false;
        return true;
    }

    Component* SceneNode::GetComponentByName(const char* componentName) const
    {
        BraxCore::SearchResult found = this->components.Find(componentName);
        if (!found.exists)
            return nullptr;
        // An entry present with a null value also yields nullptr.
        return this->components.buffer[found.index]->value;
    }

    void SceneNode::RemoveComponentByName(const char* componentName)
    {
        BraxCore::SearchResult found = this->components.Find(componentName);
        if (!found.exists || this->components.buffer[found.index]->value == nullptr)
            return;
        Component* component = this->components.buffer[found.index]->value;
        // The entry goes before the announcement, so listeners see a component that is still alive
        // but no longer found on the node. It is deleted only after they return.
        this->components.RemoveByIndex(found.index);
        AnnounceComponentRemoved(*component);
        delete component;
    }

    void SceneNode::RemoveAllComponents()
    {
        // Always takes the first entry, and each pass removes one, so the loop ends when the map
        // is empty. Null entries are dropped without announcement.
        while (this->components.count > 0)
        {
            Component* component = this->components.buffer[0]->value;
            this->components.RemoveByIndex(0);
            if (component == nullptr)
                continue;
            AnnounceComponentRemoved(*component);
            delete component;
        }
    }

    void SceneNode::AnnounceComponentAdded(Component& component)
    {
        // Component announcements ignore eventLockCounter; they reach handlers first and then the
        // scene.
        for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
            item->value->OnComponentAdded(*this, component);
        if (this->scene != nullptr)
            this->scene->OnSceneNodeComponentAdded(*this, component);
    }

    void SceneNode::AnnounceComponentRemoved(Component& component)
    {
        for (BraxCore::ListItem<SceneNodeEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
            item->value->OnComponentRemoved(*this, component);
        if (this->scene != nullptr)
            this->scene->OnSceneNodeComponentRemoved(*this, component);
    }
}
