#pragma once

namespace BraxEngine
{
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
}
