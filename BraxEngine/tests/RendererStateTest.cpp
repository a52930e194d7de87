/*
 * Checks how the renderer drives GL state. Cached toggles and blend state call GL only on a
 * change, while uncached setters always call it and mirror their values into Renderer::state.
 * Vertex formats enable or disable attribute arrays by their difference from the enabledAttributes
 * bitmask. The swap interval waits for the next SwapBuffers, and swapping the render command
 * queues empties the new back queue and flips the frame index.
 */
#include <BraxEngine/Renderer.h>
#include <BraxEngine/VertexFormat.h>

#include "RendererFixture.h"

using BraxEngine::Renderer;
using BraxEngine::VertexFormat;

TEST_F(RendererTest, CachedStateCallsGLOnlyOnAChange)
{
    // The second enable finds the cache already on and makes no call.
    Renderer::EnableDepthTest();
    Renderer::EnableDepthTest();
    Renderer::DisableDepthTest();
    Renderer::DisableDepthTest();
    Renderer::EnableBlending();
    Renderer::EnableBlending();
    // The expected list shows (4,5) repeats the factors alpha blending has just set, so only (4,0)
    // makes a second glBlendFunc.
    Renderer::SetBlendFunction(1, 0);  // GL's own initial factors, as cached at load
    Renderer::EnableAlphaBlending();
    Renderer::SetBlendFunction(4, 5);
    Renderer::SetBlendFunction(4, 0);  // one factor differs: the call is made
    // Matches the cached equation, so no call appears in the expected list.
    Renderer::SetBlendEquation(0);
    Renderer::DisableBlending();
    Renderer::DisableBlending();
    std::vector<std::string> expected = {
        GLCall("glEnable", {GL_DEPTH_TEST}),
        GLCall("glDisable", {GL_DEPTH_TEST}),
        GLCall("glEnable", {GL_BLEND}),
        GLCall("glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}),
        GLCall("glBlendFunc", {GL_SRC_ALPHA, GL_ZERO}),
        GLCall("glDisable", {GL_BLEND}),
    };
    EXPECT_EQ(gl.calls, expected);
}

TEST_F(RendererTest, UncachedSettersAlwaysCallGLAndRecordWhatTheyWrite)
{
    // Repeated with the same values, both calls still appear.
    Renderer::SetViewport(1, 2, 3, 4);
    Renderer::SetViewport(1, 2, 3, 4);
    Renderer::SetScissor(5, 6, 7, 8);
    Renderer::EnableScissorTest();
    // Per the expected list, 1|2|4 clears colour, depth and stencil, and 2 alone clears depth.
    Renderer::Clear(1 | 2 | 4);
    Renderer::Clear(2);
    // (false,false) only disables culling; each other pair enables it and picks the face: both for
    // (true,true), front for (true,false), back for (false,true).
    Renderer::SetFaceCulling(false, false);
    Renderer::SetFaceCulling(true, true);
    Renderer::SetFaceCulling(true, false);
    Renderer::SetFaceCulling(false, true);
    const int indices[] = {0, 2};
    // The count comes first, then each index becomes GL_COLOR_ATTACHMENT0_EXT plus the index: 0
    // and 2.
    Renderer::SetDrawBuffers(2, indices);
    std::vector<std::string> expected = {
        GLCall("glViewport", {1, 2, 3, 4}),
        GLCall("glViewport", {1, 2, 3, 4}),
        GLCall("glScissor", {5, 6, 7, 8}),
        GLCall("glEnable", {GL_SCISSOR_TEST}),
        GLCall("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}),
        GLCall("glClear", {GL_DEPTH_BUFFER_BIT}),
        GLCall("glDisable", {GL_CULL_FACE}),
        GLCall("glEnable", {GL_CULL_FACE}),
        GLCall("glCullFace", {GL_FRONT_AND_BACK}),
        GLCall("glEnable", {GL_CULL_FACE}),
        GLCall("glCullFace", {GL_FRONT}),
        GLCall("glEnable", {GL_CULL_FACE}),
        GLCall("glCullFace", {GL_BACK}),
        GLCall("glDrawBuffers", {2}) + " " + std::to_string(GL_COLOR_ATTACHMENT0_EXT) + " " +
            std::to_string(GL_COLOR_ATTACHMENT0_EXT + 2),
    };
    EXPECT_EQ(gl.calls, expected);
    // state keeps the last values written: viewport height 4, scissor x 5.
    EXPECT_EQ(Renderer::state.viewport[3], 4);
    EXPECT_EQ(Renderer::state.scissor[0], 5);
    EXPECT_TRUE(Renderer::state.scissorEnabled);
}

TEST_F(RendererTest, AVertexFormatChangeTouchesOnlyTheArraysThatDiffer)
{
    Renderer::SetVertexFormat(VertexFormat::P3T2N3, nullptr);
    EXPECT_EQ(gl.Count("glEnableVertexAttribArray"), 3);
    // Stride 8 floats; the offsets of texture coordinate and normal are 3 and 5 floats.
    EXPECT_TRUE(gl.Has(GLCall("glVertexAttribPointer", {1, 2, GL_FLOAT, 0, 32, 12})));
    EXPECT_TRUE(gl.Has(GLCall("glVertexAttribPointer", {2, 3, GL_FLOAT, 0, 32, 20})));

    gl.calls.clear();
    // The same format again changes no enabled arrays but sends all three pointers anew; only
    // enabling is cached.
    Renderer::SetVertexFormat(VertexFormat::P3T2N3, nullptr);
    EXPECT_EQ(gl.Count("glEnableVertexAttribArray") + gl.Count("glDisableVertexAttribArray"), 0);
    EXPECT_EQ(gl.Count("glVertexAttribPointer"), 3);

    gl.calls.clear();
    // P3 keeps array 0 and disables 1 and 2, so the mask becomes 1.
    Renderer::SetVertexFormat(VertexFormat::P3, nullptr);
    std::vector<std::string> expected = {GLCall("glVertexAttribPointer", {0, 3, GL_FLOAT, 0, 12, 0}),
                                         GLCall("glDisableVertexAttribArray", {1}),
                                         GLCall("glDisableVertexAttribArray", {2})};
    EXPECT_EQ(gl.calls, expected);
    EXPECT_EQ(Renderer::enabledAttributes, 1u);

    gl.calls.clear();
    // P2C4 uses arrays 0 and 5: only 5 is enabled, and nothing is disabled since 1 and 2 are
    // already off; the mask becomes 33.
    Renderer::SetVertexFormat(VertexFormat::P2C4, nullptr);
    EXPECT_TRUE(gl.Has(GLCall("glEnableVertexAttribArray", {5})));
    EXPECT_EQ(gl.Count("glDisableVertexAttribArray"), 0);
    EXPECT_EQ(Renderer::enabledAttributes, (1u << 0) | (1u << 5));
}

TEST_F(RendererTest, TheSwapIntervalIsAppliedAtTheNextSwapOnly)
{
    struct Case
    {
        int interval;
        unsigned char tear;
        int applied;
    };
    // The interval is sent as given, except that -1 without the tear extension becomes 1, while -2
    // with it stays -2.
    const Case cases[] = {{0, 0, 0}, {2, 0, 2}, {-1, 0, 1}, {-2, 1, -2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.interval);
        BraxGL_WGL_EXT_swap_control_tear = c.tear;
        Renderer::SetSwapInterval(c.interval);
        EXPECT_TRUE(Renderer::state.swapIntervalChanged);
        // Setting only marks the change; the GL call waits for the swap.
        EXPECT_TRUE(gl.calls.empty());
        gl.calls.clear();
        // Without a context the swap itself does nothing.
        Renderer::SwapBuffers();
        EXPECT_EQ(gl.calls, std::vector<std::string>{GLCall("wglSwapIntervalEXT", {double(c.applied)})});
        EXPECT_FALSE(Renderer::state.swapIntervalChanged);
        gl.calls.clear();
    }
    // The last case already applied -2, so setting it again marks nothing.
    Renderer::SetSwapInterval(-2);
    EXPECT_FALSE(Renderer::state.swapIntervalChanged);
}

TEST_F(RendererTest, SwappingTheQueuesEmptiesTheNewBackAndFlipsTheFrameIndex)
{
    // A no-op command; only how many are queued matters.
    struct Command : BraxEngine::RenderCommand
    {
        void Execute() override {}
    } first, second;
    BraxEngine::RenderCommandQueue a(1);
    BraxEngine::RenderCommandQueue b(1);
    Renderer::backQueue = &a;
    Renderer::frontQueue = &b;
    Renderer::frameIndex = 0;
    Renderer::GetFrontRCQueue()->PushBack(&second);
    Renderer::GetBackRCQueue()->PushBack(&first);
    // The back queue a becomes the front and keeps its one command; b becomes the back and is
    // emptied, though it held one.
    Renderer::SwapRCQueues();
    EXPECT_EQ(Renderer::GetFrontRCQueue(), &a);
    EXPECT_EQ(Renderer::GetBackRCQueue(), &b);
    EXPECT_EQ(a.count, 1u);
    EXPECT_EQ(b.count, 0u);
    EXPECT_EQ(Renderer::GetFrameIndex(), 1);
    Renderer::SwapRCQueues();
    EXPECT_EQ(Renderer::GetFrameIndex(), 0);
    // The second swap makes a the back again and empties it.
    EXPECT_EQ(a.count, 0u);
    // The renderer must not keep pointers to these local queues after the test.
    Renderer::backQueue = nullptr;
    Renderer::frontQueue = nullptr;
}
