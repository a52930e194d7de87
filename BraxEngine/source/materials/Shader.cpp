/*
 * Shader owns heap copies of its vertex and fragment sources, and a null source is stored as an
 * empty one. Destroy clears pending parameters, tells the renderer, then deletes the object
 * itself, so the pointer is invalid afterwards and must not be deleted again.
 */
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>

#include <cstdlib>
#include <cstring>

namespace BraxEngine
{
    namespace
    {
        char* CopyText(const char* text)
        {
            if (text == nullptr)
                text = "";
            size_t size = std::strlen(text) + 1;
            char* copy = static_cast<char*>(std::malloc(size));
            BRAXCORE_ASSERT(copy != nullptr);
            std::memcpy(copy, text, size);
            return copy;
        }
    }

    Shader::Shader(const char* vertexSource, const char* fragmentSource)
        : vertexSource(CopyText(vertexSource)), fragmentSource(CopyText(fragmentSource)), rendererData(nullptr)
    {
    }

    Shader::~Shader()
    {
        std::free(this->vertexSource);
        std::free(this->fragmentSource);
    }

    void Shader::Destroy()
    {
        this->pendingParameters.Clear();
        Renderer::OnShaderDeleted(this);
        delete this;
    }
}
