/*
 * Wraps GL state calls for the renderer. Some setters mirror what they set into Renderer::state or
 * depthTestEnabled, and skip the GL call when asked for the value already held. That mirror is
 * right only while those settings are changed through these methods. The viewport, scissor and
 * scissor flag are recorded with no such check, and the clear values, depth function, depth writes
 * and culling go straight to GL.
 */
#include <BraxEngine/Renderer.h>

#include <braxgl/braxgl.h>

#include <BraxCore/Assert.h>

#include <cstdlib>
#include <memory>

namespace BraxEngine
{
    namespace
    {
        // Maps engine blend factor codes to GL; any code not listed becomes GL_ZERO.
        GLenum BlendFactor(int code)
        {
            switch (code)
            {
            case BlendFactor_One:
                return GL_ONE;
            case BlendFactor_SourceAlpha:
                return GL_SRC_ALPHA;
            case BlendFactor_OneMinusSourceAlpha:
                return GL_ONE_MINUS_SRC_ALPHA;
            default:
                return GL_ZERO;
            }
        }

        // Allocated at first use, freed at process exit.
        std::unique_ptr<GLenum[]> drawBufferArray;
    }

    // The enum array is allocated once, sized by maxDrawBuffers at that time, and reused. Indices
    // {0, 2} give GL_COLOR_ATTACHMENT0_EXT and GL_COLOR_ATTACHMENT0_EXT + 2.
    void Renderer::SetDrawBuffers(int count, const int* indices)
    {
        BRAXCORE_ASSERT(count >= 0 && count <= maxDrawBuffers);
        if (!drawBufferArray)
            drawBufferArray.reset(new GLenum[maxDrawBuffers > 0 ? maxDrawBuffers : 1]);
        for (int i = 0; i < count; ++i)
            drawBufferArray[i] = GL_COLOR_ATTACHMENT0_EXT + static_cast<GLenum>(indices[i]);
        glDrawBuffers(count, drawBufferArray.get());
    }

    void Renderer::SetViewport(int x, int y, int width, int height)
    {
        glViewport(x, y, width, height);
        state.viewport[0] = x;
        state.viewport[1] = y;
        state.viewport[2] = width;
        state.viewport[3] = height;
    }

    void Renderer::SetScissor(int x, int y, int width, int height)
    {
        glScissor(x, y, width, height);
        state.scissor[0] = x;
        state.scissor[1] = y;
        state.scissor[2] = width;
        state.scissor[3] = height;
    }

    void Renderer::EnableScissorTest()
    {
        glEnable(GL_SCISSOR_TEST);
        state.scissorEnabled = true;
    }

    void Renderer::DisableScissorTest()
    {
        glDisable(GL_SCISSOR_TEST);
        state.scissorEnabled = false;
    }

    void Renderer::SetClearColour(float r, float g, float b, float a)
    {
        glClearColor(r, g, b, a);
    }

    void Renderer::SetClearDepth(float depth)
    {
        glClearDepth(depth);
    }

    void Renderer::Clear(int flags)
    {
        // Flags of zero give an empty mask, so glClear is called with no buffers.
        GLbitfield bits = 0;
        if (flags & ClearFlag_Colour)
            bits |= GL_COLOR_BUFFER_BIT;
        if (flags & ClearFlag_Depth)
            bits |= GL_DEPTH_BUFFER_BIT;
        if (flags & ClearFlag_Stencil)
            bits |= GL_STENCIL_BUFFER_BIT;
        glClear(bits);
    }

    void Renderer::EnableDepthTest()
    {
        if (depthTestEnabled)
            return;
        glEnable(GL_DEPTH_TEST);
        depthTestEnabled = true;
    }

    void Renderer::DisableDepthTest()
    {
        if (!depthTestEnabled)
            return;
        glDisable(GL_DEPTH_TEST);
        depthTestEnabled = false;
    }

    void Renderer::SetDepthFunction(unsigned int function)
    {
        glDepthFunc(function);
    }

    // Not mirrored: each call reaches GL.
    void Renderer::EnableDepthWrites()
    {
        glDepthMask(GL_TRUE);
    }

    void Renderer::DisableDepthWrites()
    {
        glDepthMask(GL_FALSE);
    }

    void Renderer::EnableBlending()
    {
        if (state.blendingEnabled)
            return;
        glEnable(GL_BLEND);
        state.blendingEnabled = true;
    }

    void Renderer::DisableBlending()
    {
        if (!state.blendingEnabled)
            return;
        glDisable(GL_BLEND);
        state.blendingEnabled = false;
    }

    void Renderer::SetBlendFunction(int source, int destination)
    {
        // The engine codes are compared, not the GL values: two unlisted codes both map to GL_ZERO
        // yet count as a change.
        if (source == state.blendSource && destination == state.blendDestination)
            return;
        glBlendFunc(BlendFactor(source), BlendFactor(destination));
        state.blendSource = source;
        state.blendDestination = destination;
    }

    void Renderer::SetBlendEquation(int equation)
    {
        if (equation == state.blendEquation)
            return;
        // Add is the only equation in use.
        glBlendEquation(GL_FUNC_ADD);
        // The requested code is stored, so asking for the same code again is skipped even though
        // GL always got add.
        state.blendEquation = equation;
    }

    void Renderer::EnableAlphaBlending()
    {
        EnableBlending();
        // Blends by source alpha: result = src * a + dst * (1 - a) under the add equation.
        SetBlendFunction(BlendFactor_SourceAlpha, BlendFactor_OneMinusSourceAlpha);
    }

    void Renderer::SetFaceCulling(bool cullFront, bool cullBack)
    {
        if (!cullFront && !cullBack)
        {
            glDisable(GL_CULL_FACE);
            return;
        }
        glEnable(GL_CULL_FACE);
        // Both flags cull every polygon with GL_FRONT_AND_BACK; a single flag culls that side
        // only.
        glCullFace(cullFront && cullBack ? GL_FRONT_AND_BACK : cullFront ? GL_FRONT : GL_BACK);
    }
}
