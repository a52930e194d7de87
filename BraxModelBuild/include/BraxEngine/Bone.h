#pragma once

#include <BraxCore/String.h>
#include <BraxCore/Vector.h>

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace BraxEngine
{
    // One joint of a skeleton: a local transform relative to its parent. The
    // model's bone dictionary owns every bone; the parent and child links do not.
    class Bone
    {
    public:
        Bone();
        // A copy has the other bone's name, transform and matrices but no links:
        // a copied skeleton is relinked by name.
        Bone(const Bone& other);
        Bone& operator=(const Bone&) = delete;
        virtual ~Bone();

        void AttachChild(Bone* child);
        void DetachChild(Bone* child);

        void GetAbsoluteTransformComponents(glm::vec3& absolutePosition, glm::quat& absoluteOrientation,
                                            glm::vec3& absoluteScale) const;
        glm::mat4 GetAbsoluteTransform() const;

        // A number for one pose of a skeleton, new on every call.
        static uint64_t NewPosePass();
        // GetAbsoluteTransform as of the pose numbered pass: computed at most
        // once per pass for this bone and for each of its parents, parents
        // first, so that bones sharing parents, or asked for again, cost no
        // walk up the chain. The pose must not change during the pass.
        const glm::mat4& GetAbsoluteTransform(uint64_t pass);

        Bone* parent;
        BraxCore::Vector<Bone*> children;
        BraxCore::String name;
        glm::vec3 position;
        glm::quat orientation;
        glm::vec3 scale;
        glm::mat4 offsetMatrix;
        glm::mat4 skinningMatrix;

    private:
        void ComputeAbsoluteComponents(uint64_t pass);

        // What the last pass computed: the absolute components, and the
        // matrix when it was asked for. A copy starts with none.
        uint64_t componentsPass = 0;
        uint64_t matrixPass = 0;
        glm::vec3 passPosition;
        glm::quat passOrientation;
        glm::vec3 passScale;
        glm::mat4 passMatrix;
    };
}
