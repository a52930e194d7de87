#include <BraxEngine/DVRFramebuffer.h>
#include <BraxEngine/DVRRenderCommands.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/VertexArrayLibrary.h>

#include <braxgl/braxgl.h>

namespace BraxEngine
{
    void DVR_RCBegin::Execute()
    {
        if (this->framebuffer == nullptr)
            return;
        Renderer::SetFramebuffer(this->framebuffer);
        const int materialTargets[] = {DVRFramebuffer::MaterialAttachment0, DVRFramebuffer::MaterialAttachment1,
                                       DVRFramebuffer::NormalsAttachment};
        Renderer::SetDrawBuffers(3, materialTargets);
        Renderer::SetViewport(0, 0, this->width, this->height);
        // The lighting passes of the previous frame left depth writes off, and
        // a clear honours the depth mask; whatever drew since may have left
        // blending on, which would mix the G-buffer with last frame's.
        Renderer::EnableDepthWrites();
        Renderer::DisableBlending();
        int flags = ClearFlag_Depth;
        if (this->clearColourBuffer)
        {
            Renderer::SetClearColour(this->clearColour[0], this->clearColour[1], this->clearColour[2], 1.0f);
            flags |= ClearFlag_Colour;
        }
        Renderer::SetClearDepth(1.0f);
        Renderer::Clear(flags);
        Renderer::EnableDepthTest();
        Renderer::SetDepthFunction(GL_LEQUAL);
    }

    void DVR_RCBeginLighting::Execute()
    {
        if (this->framebuffer == nullptr)
            return;
        // The lighting passes read the normals: they draw through a framebuffer
        // that holds the depth and the two lighting buffers only.
        Renderer::SetFramebuffer(&this->framebuffer->lightingFramebuffer);
        const int lightingTargets[] = {0, 1};
        Renderer::SetDrawBuffers(2, lightingTargets);
        Renderer::SetClearColour(0.0f, 0.0f, 0.0f, 1.0f);
        Renderer::Clear(ClearFlag_Colour);
        Renderer::SetDepthFunction(GL_EQUAL);
        Renderer::DisableDepthWrites();
        Renderer::EnableBlending();
        Renderer::SetBlendEquation(BlendEquation_Add);
        Renderer::SetBlendFunction(BlendFactor_One, BlendFactor_One);
    }

    void DVR_RCBeginLightingPass::Execute()
    {
        Renderer::SetShader(this->shader);
        Renderer::SetShaderParameter("Lighting_Normals", this->normalsBuffer);
        Renderer::SetShaderParameter("ScreenSize", this->screenSize);
    }

    void DVR_RCEnd::Execute()
    {
        if (this->framebuffer == nullptr)
            return;
        // The combiner reads the lighting and material buffers: its framebuffer
        // holds the final colour buffer alone.
        Renderer::SetFramebuffer(&this->framebuffer->combinerFramebuffer);
        const int colourTarget[] = {0};
        Renderer::SetDrawBuffers(1, colourTarget);
        Renderer::SetShader(this->shader);
        Renderer::SetShaderParameter("LightingBuffer0", this->lightingBuffer0);
        Renderer::SetShaderParameter("LightingBuffer1", this->lightingBuffer1);
        Renderer::SetShaderParameter("MaterialBuffer0", this->materialBuffer0);
        Renderer::SetShaderParameter("MaterialBuffer1", this->materialBuffer1);
        Renderer::DisableDepthTest();
        Renderer::DisableBlending();
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        Renderer::Draw(VertexArrayLibrary::GetFullscreenQuadVA());
    }
}
