#pragma once

#include <assimp/matrix3x3.h>
#include <assimp/matrix4x4.h>
#include <assimp/quaternion.h>
#include <assimp/vector3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// One test of whether numbers are finite for everything that builds, reads
// and uses a model: a NaN or an infinity spreads to every bone and vertex
// computed from it.
namespace BraxEngine
{
    static_assert(std::is_same<ai_real, float>::value, "The model code reads the importer's numbers as floats.");

    // By each exponent's bits, without a branch: one pass the compiler can
    // run many floats at a time, as the reader does over whole meshes.
    inline bool AllFinite(const float* values, std::size_t count)
    {
        std::uint32_t infinite = 0;
        for (std::size_t index = 0; index < count; ++index)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &values[index], sizeof(bits));
            infinite |= static_cast<std::uint32_t>((bits & 0x7F800000u) == 0x7F800000u);
        }
        return infinite == 0;
    }

    inline bool IsFinite(const aiVector3D& vector)
    {
        const float values[] = {vector.x, vector.y, vector.z};
        return AllFinite(values, 3);
    }

    inline bool IsFinite(const aiQuaternion& rotation)
    {
        const float values[] = {rotation.w, rotation.x, rotation.y, rotation.z};
        return AllFinite(values, 4);
    }

    inline bool IsFinite(const aiMatrix3x3& matrix)
    {
        return AllFinite(matrix[0], 9);
    }

    inline bool IsFinite(const aiMatrix4x4& matrix)
    {
        return AllFinite(matrix[0], 16);
    }
}
