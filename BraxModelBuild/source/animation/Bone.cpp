/*
 * Keeps a hierarchy of bones, each with a position, orientation and scale relative to its parent,
 * and turns them into absolute transforms. GetAbsoluteTransformComponents recomputes the whole
 * parent chain on every call. The pass-numbered GetAbsoluteTransform instead caches each bone's
 * absolute components and matrix under a number from NewPosePass, so posing a skeleton once per
 * pass computes each bone once. AttachChild and DetachChild keep a bone's parent link and its
 * parent's children list in step.
 */
#include <BraxEngine/Bone.h>

#include <glm/gtc/matrix_transform.hpp>

#include <atomic>
#include <vector>

namespace BraxEngine
{
    namespace
    {
        // Rotates v by q with two cross products instead of building a matrix; this equals a full
        // rotation only for a unit q.
        glm::vec3 Rotate(const glm::quat& q, const glm::vec3& v)
        {
            glm::vec3 axis(q.x, q.y, q.z);
            glm::vec3 twice = 2.0f * glm::cross(axis, v);
            return v + q.w * twice + glm::cross(axis, twice);
        }

        // Translation times rotation times scale, so a point is scaled first, then turned, then
        // moved.
        glm::mat4 ComposeMatrix(const glm::vec3& position, const glm::quat& orientation, const glm::vec3& scale)
        {
            return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(orientation) *
                   glm::scale(glm::mat4(1.0f), scale);
        }
    }

    // A root bone at the origin with identity rotation and unit scale.
    Bone::Bone()
        : parent(nullptr),
          position(0.0f),
          orientation(1.0f, 0.0f, 0.0f, 0.0f),
          scale(1.0f),
          offsetMatrix(1.0f),
          skinningMatrix(1.0f)
    {
    }

    // The copy takes the pose and matrices but no parent and no children, so it starts as a
    // detached root.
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

    // A bone sits in at most one children list because it is first taken from its old parent's;
    // re-attaching it to the same parent moves it to the end.
    void Bone::AttachChild(Bone* child)
    {
        if (child->parent != nullptr)
            child->parent->DetachChild(child);
        child->parent = this;
        this->children.PushBack(child);
    }

    void Bone::DetachChild(Bone* child)
    {
        // Does nothing for a bone that is not this bone's child.
        if (child->parent != this)
            return;
        for (uint32_t index = 0; index < this->children.count; ++index)
        {
            if (this->children.buffer[index] == child)
            {
                this->children.Remove(index);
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
        // The child's offset is scaled per axis by the parent's scale, then turned and moved: a
        // parent at (1, 0, 0) with scale 2 and no rotation puts a child at local (0, 1, 0) at (1,
        // 2, 0).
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
        return ComposeMatrix(absolutePosition, absoluteOrientation, absoluteScale);
    }

    uint64_t Bone::NewPosePass()
    {
        // Process-wide, so that no two poses of any skeleton share a number.
        static std::atomic<uint64_t> lastPass{0};
        // The first pass number is 1; relaxed ordering is enough because only the numbers'
        // uniqueness matters.
        return lastPass.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    const glm::mat4& Bone::GetAbsoluteTransform(uint64_t pass)
    {
        // Within one pass the matrix is built once, and a local pose changed later in that pass is
        // not seen until a new pass number is used.
        if (this->matrixPass != pass)
        {
            ComputeAbsoluteComponents(pass);
            this->passMatrix = ComposeMatrix(this->passPosition, this->passOrientation, this->passScale);
            this->matrixPass = pass;
        }
        return this->passMatrix;
    }

    void Bone::ComputeAbsoluteComponents(uint64_t pass)
    {
        // Up to the first bone this pass has computed, or the root, then down
        // again: a loop, since a chain may be deeper than the stack allows.
        thread_local std::vector<Bone*> chain;
        // Kept per thread and only cleared, so repeated calls reuse its storage.
        chain.clear();
        // The walk stops at a bone already done this pass, so that bone's pass components serve as
        // the parent values for the topmost bone in the chain.
        for (Bone* bone = this; bone != nullptr && bone->componentsPass != pass; bone = bone->parent)
            chain.push_back(bone);
        for (auto step = chain.rbegin(); step != chain.rend(); ++step)
        {
            Bone* bone = *step;
            const Bone* parent = bone->parent;
            if (parent == nullptr)
            {
                bone->passPosition = bone->position;
                bone->passOrientation = bone->orientation;
                bone->passScale = bone->scale;
            }
            else
            {
                // The same steps as GetAbsoluteTransformComponents, to the bit.
                bone->passPosition =
                    parent->passPosition + Rotate(parent->passOrientation, parent->passScale * bone->position);
                bone->passOrientation = parent->passOrientation * bone->orientation;
                bone->passScale = parent->passScale * bone->scale;
            }
            // Marking it done lets later bones and later calls in this pass stop their upward walk
            // here.
            bone->componentsPass = pass;
        }
    }
}
