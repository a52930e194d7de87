/*
 * Keeps bones in a tree through a parent pointer and a children list, with each bone's position,
 * orientation and scale relative to its parent. Absolute transforms are built by walking up to the
 * root and composing each parent's components onto the child's. A copied bone starts detached: the
 * copy constructor copies neither parent nor children.
 */
#include <BraxEngine/Bone.h>

#include <glm/gtc/matrix_transform.hpp>

namespace BraxEngine
{
    namespace
    {
        // Rotates v by a unit quaternion as v + w·t + axis×t with t = 2·axis×v. For example, 90°
        // about z (w = z ≈ 0.7071) turns (1,0,0) into (0,1,0).
        glm::vec3 Rotate(const glm::quat& q, const glm::vec3& v)
        {
            glm::vec3 axis(q.x, q.y, q.z);
            glm::vec3 twice = 2.0f * glm::cross(axis, v);
            return v + q.w * twice + glm::cross(axis, twice);
        }
    }

    // glm's quaternion constructor takes w first, so (1,0,0,0) is no rotation and the local
    // transform starts as identity.
    Bone::Bone()
        : parent(nullptr),
          position(0.0f),
          orientation(1.0f, 0.0f, 0.0f, 0.0f),
          scale(1.0f),
          offsetMatrix(1.0f),
          skinningMatrix(1.0f)
    {
    }

    Bone::Bone(const Bone& other)
        : parent(nullptr),
          name(other.name),
          position(other.position),
          orientation(other.orientation),
          scale(other.scale),
          offsetMatrix(other.offsetMatrix),
          skinningMatrix(other.skinningMatrix)
    {
    }

    Bone::~Bone() = default;

    void Bone::AttachChild(Bone* child)
    {
        // Leaving the old parent first keeps a bone in only one children list. Reattaching to the
        // same parent moves the bone to the end of the list.
        if (child->parent != nullptr)
            child->parent->DetachChild(child);
        child->parent = this;
        this->children.PushBack(child);
    }

    void Bone::DetachChild(Bone* child)
    {
        // A bone that is not this bone's child is left as it is.
        if (child->parent != this)
            return;
        for (uint32_t index = 0; index < this->children.count; ++index)
        {
            if (this->children.buffer[index] == child)
            {
                this->children.Remove(index);
                // Only the first entry is removed, which is enough because AttachChild never adds
                // a bone twice.
                break;
            }
        }
        child->parent = nullptr;
    }

    void Bone::GetAbsoluteTransformComponents(glm::vec3& absolutePosition, glm::quat& absoluteOrientation,
                                              glm::vec3& absoluteScale) const
    {
        if (this->parent == nullptr)
        {
            absolutePosition = this->position;
            absoluteOrientation = this->orientation;
            absoluteScale = this->scale;
            return;
        }
        glm::vec3 parentPosition;
        glm::quat parentOrientation;
        glm::vec3 parentScale;
        this->parent->GetAbsoluteTransformComponents(parentPosition, parentOrientation, parentScale);
        // The parent's scale acts on the local position before the parent's rotation does. A
        // parent at (10,0,0), turned 90° about z with scale 2, puts a child at local (1,0,0) at
        // (10,2,0). Scales multiply component by component.
        absolutePosition = parentPosition + Rotate(parentOrientation, parentScale * this->position);
        absoluteOrientation = parentOrientation * this->orientation;
        absoluteScale = parentScale * this->scale;
    }

    glm::mat4 Bone::GetAbsoluteTransform() const
    {
        glm::vec3 absolutePosition;
        glm::quat absoluteOrientation;
        glm::vec3 absoluteScale;
        GetAbsoluteTransformComponents(absolutePosition, absoluteOrientation, absoluteScale);
        // Translate·rotate·scale: the scale is applied first and the translation last.
        return glm::translate(glm::mat4(1.0f), absolutePosition) * glm::mat4_cast(absoluteOrientation) *
               glm::scale(glm::mat4(1.0f), absoluteScale);
    }
}
