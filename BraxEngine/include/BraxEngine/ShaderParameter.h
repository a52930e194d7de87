#pragma once

#include <glm/glm.hpp>

namespace BraxEngine
{
    class Texture2D;

    // The type codes of shader parameters; 7 is not used.
    enum ShaderParameterType : int
    {
        ShaderParameterType_Float = 0,
        ShaderParameterType_Float2 = 1,
        ShaderParameterType_Float3 = 2,
        ShaderParameterType_Float4 = 3,
        ShaderParameterType_Float2x2 = 4,
        ShaderParameterType_Float3x3 = 5,
        ShaderParameterType_Float4x4 = 6,
        ShaderParameterType_Texture2D = 8,
    };

    // A typed uniform value that sets itself, by name, on the renderer's current
    // shader. The value types are its subclasses.
    class ShaderParameter
    {
    public:
        explicit ShaderParameter(int type) : type(type) {}
        virtual ~ShaderParameter() = default;
        virtual void SetOnCurrentShader(const char* name) = 0;

        int type;
    };

    // One class per type code, each holding its value as the renderer takes it
    // (matrices column-major).
    template <int TypeCode, typename Value>
    class ShaderParameterOf : public ShaderParameter
    {
    public:
        explicit ShaderParameterOf(const Value& value) : ShaderParameter(TypeCode), value(value) {}
        void SetOnCurrentShader(const char* name) override;

        Value value;
    };

    typedef ShaderParameterOf<ShaderParameterType_Float, float> ShaderParameter_Float;
    typedef ShaderParameterOf<ShaderParameterType_Float2, glm::vec2> ShaderParameter_Float2;
    typedef ShaderParameterOf<ShaderParameterType_Float3, glm::vec3> ShaderParameter_Float3;
    typedef ShaderParameterOf<ShaderParameterType_Float4, glm::vec4> ShaderParameter_Float4;
    typedef ShaderParameterOf<ShaderParameterType_Float2x2, glm::mat2> ShaderParameter_Float2x2;
    typedef ShaderParameterOf<ShaderParameterType_Float3x3, glm::mat3> ShaderParameter_Float3x3;
    typedef ShaderParameterOf<ShaderParameterType_Float4x4, glm::mat4> ShaderParameter_Float4x4;
    // The texture is not owned and no reference is taken: its owner keeps it
    // alive while the parameter may still be applied.
    typedef ShaderParameterOf<ShaderParameterType_Texture2D, Texture2D*> ShaderParameter_Texture2D;

    // A new parameter of the same type and value; null for an unknown type code.
    ShaderParameter* CopyShaderParameter(const ShaderParameter* parameter);
}
