#pragma once

#include <BraxEngine/RendererData.h>
#include <BraxEngine/ShaderParameterCache.h>

namespace BraxEngine
{
    // A vertex and a fragment source with the values waiting for the shader's
    // next bind. The renderer compiles it at its first use.
    class Shader
    {
    public:
        // Both texts are copied; a null source becomes an empty text.
        Shader(const char* vertexSource, const char* fragmentSource);
        Shader(const Shader&) = delete;
        Shader& operator=(const Shader&) = delete;

        // Frees the shader; its GL program is deleted on the main thread.
        void Destroy();

        char* vertexSource;
        char* fragmentSource;
        ShaderParameterCache pendingParameters;
        ProgramRecord* rendererData;

    private:
        ~Shader();
    };
}
