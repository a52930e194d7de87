#pragma once

#include <BraxCore/String.h>
#include <BraxCore/Vector.h>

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

        Bone* parent;
        BraxCore::Vector<Bone*> children;
        BraxCore::String name;
        glm::vec3 position;
        glm::quat orientation;
        glm::vec3 scale;
        glm::mat4 offsetMatrix;
        glm::mat4 skinningMatrix;
    };
}
