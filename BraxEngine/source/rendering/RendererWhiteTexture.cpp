/*
 * Two free functions in BraxEngine whose bodies are empty, so calling either does nothing.
 */
#include <BraxEngine/Renderer.h>

namespace BraxEngine
{
    void CreateWhiteTexture()
    {
    }

    void DeleteWhiteTexture()
    {
    }
}
