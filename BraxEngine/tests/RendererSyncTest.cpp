/*
 * Tests how the renderer syncs CPU-side objects into GL over RecordingGL. For Texture2D this
 * covers filters, anisotropy, wrap modes, mipmap uploads and format limits. It also covers
 * Framebuffer attachments and completeness checks, VertexArray buffer uploads with usage hints,
 * and GL deletion deferred to CollectGarbage. Each sync should send only what an object marks
 * changed, so tests clear gl.calls between steps and compare the lists exactly.
 */
#include <BraxEngine/Framebuffer.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexFormat.h>

#include "RendererFixture.h"

#include <functional>

using BraxEngine::Framebuffer;
using BraxEngine::Renderer;
using BraxEngine::Texture2D;
using BraxEngine::VertexArray;
using BraxEngine::VertexFormat;

namespace
{
    // Runs the action with stdout captured and returns what it printed.
    std::string Captured(const std::function<void()>& action)
    {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    // Formats the expected glTexParameteri line for GL_TEXTURE_2D with one parameter and value.
    std::string TexParameter(GLenum name, GLint value)
    {
        return GLCall("glTexParameteri", {GL_TEXTURE_2D, double(name), double(value)});
    }
}

TEST_F(RendererTest, TextureFiltersFollowTheFilterAndTheLevelRange)
{
    struct Case
    {
        const char* what;
        uint32_t size;
        bool mipmaps;
        int filter;
        GLint minFilter;
        GLint magFilter;
    };
    // Filter 2 is linear, 1 nearest and any other value nearest; with mipmaps the min filter takes
    // its _MIPMAP_ form, and the mag filter never does.
    const Case cases[] = {
        {"linear with levels", 4, true, 2, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {"linear, one level", 4, false, 2, GL_LINEAR, GL_LINEAR},
        {"nearest with levels", 4, true, 1, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
        {"nearest, one level", 4, false, 1, GL_NEAREST, GL_NEAREST},
        {"any other filter is nearest", 4, true, 7, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sized for RGBA8: 4 x 4 x 4 = 64 bytes, all 200.
        std::vector<unsigned char> pixels(c.size * c.size * 4, 200);
        Texture2D texture(c.size, c.size, BraxImage::ImageFormat_RGBA8, pixels.data());
        if (c.mipmaps)
            texture.GenerateMipmaps();
        texture.SetFilter(c.filter);
        gl.calls.clear();
        ASSERT_TRUE(Renderer::SyncTexture2D(&texture));
        EXPECT_TRUE(gl.Has(TexParameter(GL_TEXTURE_MIN_FILTER, c.minFilter)));
        EXPECT_TRUE(gl.Has(TexParameter(GL_TEXTURE_MAG_FILTER, c.magFilter)));
        // The flag is cleared by the sync, so the filter is not sent again.
        EXPECT_FALSE(texture.filterChanged);
    }
}

TEST_F(RendererTest, AnisotropyIsSentAtLeastOneAndOnlyWithTheExtension)
{
    struct Case
    {
        unsigned char extension;
        int anisotropy;
        int sent;  // 0: not sent
    };
    // Anisotropy is raised to at least 1, so 0 and -4 send 1, and nothing is sent without the
    // extension, even for 16.
    const Case cases[] = {{1, 16, 16}, {1, 1, 1}, {1, 0, 1}, {1, -4, 1}, {0, 16, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.anisotropy);
        BraxGL_EXT_texture_filter_anisotropic = c.extension;
        Texture2D texture(1, 1, BraxImage::ImageFormat_RGBA8, nullptr);
        texture.SetAnisotropy(c.anisotropy);
        gl.calls.clear();
        Renderer::SyncTexture2D(&texture);
        // The prefix matches the anisotropy call whatever its value; the count is compared with
        // the bool as 0 or 1.
        EXPECT_EQ(gl.Count(GLCall("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT})), c.sent != 0);
        if (c.sent != 0)
        {
            EXPECT_TRUE(gl.Has(TexParameter(GL_TEXTURE_MAX_ANISOTROPY_EXT, c.sent)));
        }
    }
}

TEST_F(RendererTest, WrapModesAndChangedLevelsAreSentOnceAndTheCPUCopyDropped)
{
    std::vector<unsigned char> pixels(4 * 4 * 4, 100);
    Texture2D texture(4, 4, BraxImage::ImageFormat_RGBA8, pixels.data());
    // Three levels mean three uploads, and MAX_LEVEL is 2, the index of the last one.
    texture.GenerateMipmaps();  // levels 4, 2 and 1
    gl.calls.clear();
    ASSERT_TRUE(Renderer::SyncTexture2D(&texture));
    EXPECT_TRUE(gl.Has(TexParameter(GL_TEXTURE_WRAP_S, GL_REPEAT)));
    EXPECT_TRUE(gl.Has(TexParameter(GL_TEXTURE_BASE_LEVEL, 0)));
    EXPECT_TRUE(gl.Has(TexParameter(GL_TEXTURE_MAX_LEVEL, 2)));
    EXPECT_EQ(gl.Count("glTexImage2D"), 3);
    // Level 1 is uploaded at 2 x 2.
    EXPECT_TRUE(gl.Has(GLCall("glTexImage2D", {GL_TEXTURE_2D, 1, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE})));
    // After the upload every level's CPU copy is gone.
    for (uint32_t level = 0; level < texture.mipmaps.count; ++level)
        EXPECT_EQ(texture.GetMipmap(level).data, nullptr) << level;
    EXPECT_EQ(texture.changedLevels.count, 0u);
    // Unpacking is byte-aligned for the uploads only.
    std::vector<std::string> stores = gl.From("glPixelStorei");
    ASSERT_FALSE(stores.empty());
    // Alignment 1 is set before the uploads and 4, GL's default, is restored after them.
    EXPECT_EQ(stores.front(), GLCall("glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}));
    EXPECT_EQ(stores.back(), GLCall("glPixelStorei", {GL_UNPACK_ALIGNMENT, 4}));

    // Nothing changed: a bind alone.
    GLuint name = texture.rendererData->texture;
    gl.calls.clear();
    Renderer::SyncTexture2D(&texture);
    // An unchanged texture costs only its bind.
    EXPECT_EQ(gl.calls, std::vector<std::string>{GLCall("glBindTexture", {GL_TEXTURE_2D, double(name)})});

    struct Case
    {
        int mode;
        GLint wrap;
    };
    // Mode 1 is GL_CLAMP, 2 is GL_CLAMP_TO_EDGE, and 0 and the unknown 9 are GL_REPEAT, set on
    // both S and T.
    const Case cases[] = {{1, GL_CLAMP}, {2, GL_CLAMP_TO_EDGE}, {0, GL_REPEAT}, {9, GL_REPEAT}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        texture.SetWrapMode(c.mode);
        gl.calls.clear();
        Renderer::SyncTexture2D(&texture);
        EXPECT_TRUE(gl.Has(TexParameter(GL_TEXTURE_WRAP_S, c.wrap)));
        EXPECT_TRUE(gl.Has(TexParameter(GL_TEXTURE_WRAP_T, c.wrap)));
    }

    // A changed level is sent alone.
    std::vector<unsigned char> level1(2 * 2 * 4, 7);
    // The first sync left level 1 without data, so a fresh 2 x 2 x 4 = 16-byte buffer is given to
    // it; its contents are not filled.
    texture.GetMipmap(1).data = static_cast<uint8_t*>(std::malloc(level1.size()));
    texture.OnMipmapChanged(1);
    gl.calls.clear();
    Renderer::SyncTexture2D(&texture);
    // Only the changed level is uploaded again.
    EXPECT_EQ(gl.Count("glTexImage2D"), 1);
    EXPECT_TRUE(gl.Has(GLCall("glTexImage2D", {GL_TEXTURE_2D, 1, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE})));
}

TEST_F(RendererTest, IntegerAndFloatTexturesUploadAsTheirFormatsRequire)
{
    Texture2D integer(1, 1, BraxImage::ImageFormat_RGBA32, nullptr);
    gl.calls.clear();
    Renderer::SyncTexture2D(&integer);
    // An unsigned-integer format uploads with GL_RGBA_INTEGER and GL_UNSIGNED_INT.
    EXPECT_TRUE(gl.Has(GLCall("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA32UI, 1, 1, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT})));

    // Without float texture support a float texture gets no GL texture, and
    // every use says so again.
    BraxGL_ARB_texture_float = 0;
    Texture2D floating(1, 1, BraxImage::ImageFormat_RGBA16F, nullptr);
    // Both uses log the error, so the failure is not remembered between syncs.
    for (int use = 0; use < 2; ++use)
    {
        std::string log = Captured([&] { EXPECT_FALSE(Renderer::SyncTexture2D(&floating)); });
        EXPECT_EQ(log, "Error synchronizing Texture2D: Floating-point textures are not supported.\n");
    }
    // No GL-side data is created for the unsupported texture.
    EXPECT_EQ(floating.rendererData, nullptr);
}

TEST_F(RendererTest, FramebuffersAttachOnlyWhatChangedAndReportIncompleteness)
{
    Texture2D colour(4, 4, BraxImage::ImageFormat_RGBA8, nullptr);
    Texture2D depth(4, 4, BraxImage::ImageFormat_Depth24Stencil8, nullptr);
    Framebuffer framebuffer;
    // Four colour slots, matching the 4 the fixture sets as maxColourAttachments.
    ASSERT_EQ(framebuffer.attachmentCount, 4u);
    framebuffer.AttachColourBuffer(&colour, 1);
    framebuffer.AttachDepthStencilBuffer(&depth);
    gl.calls.clear();
    ASSERT_TRUE(Renderer::SyncFramebuffer(&framebuffer));
    EXPECT_TRUE(framebuffer.valid);
    GLuint colourName = colour.rendererData->texture;
    GLuint depthName = depth.rendererData->texture;
    // All four colour slots are sent, three of them empty, plus the depth-stencil texture at both
    // the depth and the stencil point: 6 calls.
    EXPECT_EQ(gl.Count("glFramebufferTexture2DEXT"), 4 + 2);
    EXPECT_TRUE(gl.Has(GLCall("glFramebufferTexture2DEXT", {GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + 1,
                                                             GL_TEXTURE_2D, double(colourName), 0})));
    EXPECT_TRUE(gl.Has(GLCall("glFramebufferTexture2DEXT", {GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT,
                                                             GL_TEXTURE_2D, double(depthName), 0})));
    // Completeness is checked once, after the attachments.
    EXPECT_EQ(gl.Count("glCheckFramebufferStatusEXT"), 1);

    // Nothing changed: bound, usable, no status check.
    gl.calls.clear();
    EXPECT_TRUE(Renderer::SyncFramebuffer(&framebuffer));
    // Unchanged, the sync makes a single call, the bind.
    EXPECT_EQ(gl.calls.size(), 1u);
    EXPECT_EQ(gl.Count("glBindFramebufferEXT"), 1);

    // Detaching the depth-stencil texture detaches the stencil too; an incomplete
    // result is reported and leaves the framebuffer bound and invalid.
    framebuffer.DetachDepthStencilBuffer();
    // RecordingGL answers the next status check with this value.
    gl.framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT;
    gl.calls.clear();
    std::string log = Captured([&] { EXPECT_FALSE(Renderer::SyncFramebuffer(&framebuffer)); });
    // The log names the status without its _EXT suffix.
    EXPECT_EQ(log, "Renderer: Framebuffer is invalid. OpenGL status code: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT\n");
    EXPECT_FALSE(framebuffer.valid);
    std::vector<std::string> expected = {
        gl.calls.front(),
        GLCall("glFramebufferTexture2DEXT", {GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0}),
        GLCall("glFramebufferTexture2DEXT", {GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0}),
        GLCall("glCheckFramebufferStatusEXT", {GL_FRAMEBUFFER_EXT}),
    };
    EXPECT_EQ(gl.calls, expected);

    // A null framebuffer fails to sync.
    EXPECT_FALSE(Renderer::SyncFramebuffer(nullptr));
    BraxGL_EXT_framebuffer_object = 0;
    gl.calls.clear();
    log = Captured([&] { Renderer::SetFramebuffer(&framebuffer); });
    // Without the extension SetFramebuffer only logs and makes no GL call.
    EXPECT_EQ(log, "Renderer::SetFramebuffer() - GL_EXT_framebuffer_object is not supported. Can not use framebuffer "
                   "objects.\n");
    EXPECT_TRUE(gl.calls.empty());
}

TEST_F(RendererTest, VertexArraysUploadWhatChangedWithTheirUsage)
{
    struct Case
    {
        int usage;
        GLenum hint;
    };
    // Usage 0 is static, 1 dynamic and 2 stream; any other value falls back to static.
    const Case cases[] = {{0, GL_STATIC_DRAW}, {1, GL_DYNAMIC_DRAW}, {2, GL_STREAM_DRAW}, {5, GL_STATIC_DRAW}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.usage);
        VertexArray array(c.usage, VertexFormat::P3T2);
        // 4 vertices of P3T2 at 5 floats each give 4 x 20 = 80 bytes; null data still sizes the
        // buffer.
        array.SetVertexData(4, nullptr);
        const uint32_t indices[] = {0, 1, 2, 2, 1, 3};
        array.SetIndexData(6, indices);
        gl.calls.clear();
        Renderer::Draw(&array);
        EXPECT_TRUE(gl.Has(GLCall("glBufferData", {GL_ARRAY_BUFFER, 4 * 5 * 4, double(c.hint)})));
        // Six 32-bit indices: 24 bytes.
        EXPECT_TRUE(gl.Has(GLCall("glBufferData", {GL_ELEMENT_ARRAY_BUFFER, 6 * 4, double(c.hint)})));
        // The draw is the last call: 6 indices drawn as triangles.
        EXPECT_EQ(gl.calls.back(), GLCall("glDrawElements", {GL_TRIANGLES, 6, GL_UNSIGNED_INT}));

        gl.calls.clear();
        // Mapping and unmapping marks only the index data changed, so the vertex buffer is not
        // sent again.
        array.MapIndexData();
        array.UnmapIndexData();
        Renderer::Draw(&array);
        EXPECT_EQ(gl.Count("glBufferData"), 1);
        EXPECT_TRUE(gl.Has(GLCall("glBufferData", {GL_ELEMENT_ARRAY_BUFFER, 6 * 4, double(c.hint)})));
    }
}

TEST_F(RendererTest, DeletedObjectsLoseTheirGLObjectsAtTheNextCollection)
{
    Texture2D* texture = new Texture2D(1, 1, BraxImage::ImageFormat_RGBA8, nullptr);
    Renderer::SyncTexture2D(texture);
    GLuint textureName = texture->rendererData->texture;
    Framebuffer* framebuffer = new Framebuffer();
    framebuffer->AttachColourBuffer(texture, 0);
    Renderer::SyncFramebuffer(framebuffer);
    GLuint framebufferName = framebuffer->rendererData->framebuffer;
    VertexArray* array = new VertexArray(0, VertexFormat::P2);
    Renderer::SyncVertexArray(array);
    GLuint vertexBuffer = array->rendererData->vertexBuffer;
    GLuint indexBuffer = array->rendererData->indexBuffer;
    // Never synced, so it owns no GL objects.
    VertexArray* neverDrawn = new VertexArray(0, VertexFormat::P2);

    gl.calls.clear();
    delete framebuffer;
    delete texture;
    delete array;
    delete neverDrawn;
    // Deleting makes no GL call yet; four entries are queued, one for each deleted object.
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_TRUE(BraxEngine::DeletionQueues::IsPending());
    EXPECT_EQ(BraxEngine::DeletionQueues::CountQueued(), 4);

    // The collection emits nothing for neverDrawn; the calls run textures first, then
    // framebuffers, then buffers, vertex before index.
    Renderer::CollectGarbage();
    std::vector<std::string> expected = {
        GLCall("glDeleteTextures", {1, double(textureName)}),
        GLCall("glDeleteFramebuffersEXT", {1, double(framebufferName)}),
        GLCall("glDeleteBuffers", {1, double(vertexBuffer)}),
        GLCall("glDeleteBuffers", {1, double(indexBuffer)}),
    };
    EXPECT_EQ(gl.calls, expected);
    EXPECT_FALSE(BraxEngine::DeletionQueues::IsPending());
    EXPECT_EQ(BraxEngine::DeletionQueues::CountQueued(), 0);

    gl.calls.clear();
    // The queues are empty, so a second collection makes no call.
    Renderer::CollectGarbage();
    EXPECT_TRUE(gl.calls.empty());
}
