/*
 * Defines Renderer's static members and their start values: flags, GL and Cg contexts, shader
 * profiles, hardware limits, command queues, frame index, white texture and RendererState.
 */
#include <BraxEngine/Renderer.h>

namespace BraxEngine
{
    bool Renderer::started = false;
    BraxGLcontext* Renderer::context = nullptr;
    CGcontextRecord* Renderer::cgContext = nullptr;
    bool Renderer::cgInitialised = false;
    int Renderer::vertexProfile = 7007;
    int Renderer::fragmentProfile = 7008;
    bool Renderer::isChromium = false;
    bool Renderer::isIntel = false;
    int Renderer::maxColourAttachments = 0;
    int Renderer::maxDrawBuffers = 0;
    bool Renderer::depthTestEnabled = false;
    // Bit n set means GL attribute array n is enabled; SetVertexFormat reads and rewrites it.
    uint32_t Renderer::enabledAttributes = 0;
    RenderCommandQueue* Renderer::backQueue = nullptr;
    RenderCommandQueue* Renderer::frontQueue = nullptr;
    int Renderer::frameIndex = 0;
    Texture2D* Renderer::whiteTexture = nullptr;
    RendererState Renderer::state;
}
