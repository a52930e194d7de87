/*
 * Gives each parameter kind its upload to the renderer and a way to copy a parameter by its type
 * code. SetOnCurrentShader passes the held value to the Renderer::SetShaderParameter overload for
 * its value type. The explicit instantiations compile that body for the eight supported pairs of
 * code and value type. CopyShaderParameter switches on the stored code, then uses dynamic_cast to
 * check that the object really is that class before copying its value.
 */
#include <BraxEngine/ShaderParameter.h>

#include <BraxEngine/Renderer.h>

namespace BraxEngine
{
    template <int TypeCode, typename Value>
    void ShaderParameterOf<TypeCode, Value>::SetOnCurrentShader(const char* name)
    {
        Renderer::SetShaderParameter(name, this->value);
    }

    // The template body lives only in this file, so these eight instantiations are the
    // combinations other files can link against.
    template class ShaderParameterOf<ShaderParameterType_Float, float>;
    template class ShaderParameterOf<ShaderParameterType_Float2, glm::vec2>;
    template class ShaderParameterOf<ShaderParameterType_Float3, glm::vec3>;
    template class ShaderParameterOf<ShaderParameterType_Float4, glm::vec4>;
    template class ShaderParameterOf<ShaderParameterType_Float2x2, glm::mat2>;
    template class ShaderParameterOf<ShaderParameterType_Float3x3, glm::mat3>;
    template class ShaderParameterOf<ShaderParameterType_Float4x4, glm::mat4>;
    template class ShaderParameterOf<ShaderParameterType_Texture2D, Texture2D*>;

    namespace
    {
        // A parameter class of another making may carry the same code: only
        // ours are copied.
        template <typename Parameter>
        ShaderParameter* Copy(const ShaderParameter* parameter)
        {
            const Parameter* typed = dynamic_cast<const Parameter*>(parameter);
            // A class that does not match gives null rather than a copy of the wrong type. A
            // Texture2D parameter copies the pointer, not the texture.
            return typed != nullptr ? new Parameter(typed->value) : nullptr;
        }
    }

    ShaderParameter* CopyShaderParameter(const ShaderParameter* parameter)
    {
        // A null parameter, an unknown code and a failed cast all give null alike.
        if (parameter == nullptr)
            return nullptr;
        switch (parameter->type)
        {
        case ShaderParameterType_Float:
            return Copy<ShaderParameter_Float>(parameter);
        case ShaderParameterType_Float2:
            return Copy<ShaderParameter_Float2>(parameter);
        case ShaderParameterType_Float3:
            return Copy<ShaderParameter_Float3>(parameter);
        case ShaderParameterType_Float4:
            return Copy<ShaderParameter_Float4>(parameter);
        case ShaderParameterType_Float2x2:
            return Copy<ShaderParameter_Float2x2>(parameter);
        case ShaderParameterType_Float3x3:
            return Copy<ShaderParameter_Float3x3>(parameter);
        case ShaderParameterType_Float4x4:
            return Copy<ShaderParameter_Float4x4>(parameter);
        case ShaderParameterType_Texture2D:
            return Copy<ShaderParameter_Texture2D>(parameter);
        default:
            return nullptr;
        }
    }
}
