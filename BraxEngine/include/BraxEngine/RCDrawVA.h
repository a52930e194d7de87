#pragma once

#include <BraxEngine/RenderCommand.h>
#include <BraxEngine/ShaderParameterCache.h>

namespace BraxEngine
{
    class Shader;
    class VertexArray;

    // Draws a vertex array with its own uniform values on the shader it names,
    // or on the current shader when it names none.
    class RCDrawVA : public RenderCommand
    {
    public:
        RCDrawVA() = default;
        void Execute() override;

        VertexArray* vertexArray = nullptr;
        Shader* shader = nullptr;
        ShaderParameterCache parameters;
    };
}
