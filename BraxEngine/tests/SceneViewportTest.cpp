/*
 * Tests SceneViewport against a fake renderer that writes each call it gets into a shared list, so
 * the order of the viewport's calls can be compared as plain strings. The first test attaches,
 * resizes and swaps renderers, and checks who owns whom and what size each renderer is told. The
 * second test checks that the 2D projection maps pixel corners to clip space with y turned over.
 */
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/ViewportRenderer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Records owner changes as "label owner" or "label no owner" and resizes as "label WxH"; every
    // other override returns null or does nothing.
    class RecordingRenderer : public BraxEngine::ViewportRenderer
    {
    public:
        std::string label;
        // One vector is shared by both renderers, so a single list shows how their calls
        // interleave; it must outlive both renderers.
        std::vector<std::string>& log;
        BraxEngine::SceneViewport* owner = nullptr;

        RecordingRenderer(std::string name, std::vector<std::string>& shared) : label(std::move(name)), log(shared) {}

        void SetOwnerViewport(BraxEngine::SceneViewport* viewport) override
        {
            owner = viewport;
            log.push_back(label + (viewport != nullptr ? " owner" : " no owner"));
        }
        BraxEngine::SceneViewport* GetOwnerViewport() override { return owner; }
        BraxEngine::Framebuffer* GetFramebuffer() override { return nullptr; }
        void ResizeFramebuffer(unsigned width, unsigned height) override
        {
            log.push_back(label + " " + std::to_string(width) + "x" + std::to_string(height));
        }
        void Render() override {}
        void OnSwapRCQueues() override {}
        BraxEngine::Texture2D* GetColourBuffer() override { return nullptr; }
        BraxEngine::Texture2D* GetDepthStencilBuffer() override { return nullptr; }
    };
}

TEST(SceneViewport, RendererFollowsTheSize)
{
    std::vector<std::string> log;
    RecordingRenderer first("first", log), second("second", log);
    BraxEngine::SceneViewport viewport;
    EXPECT_EQ(1u, viewport.visibleModels.bufferSize);

    viewport.SetViewportRenderer(&first);
    // Attaching sets the owner first, then resizes the renderer to the viewport's current size,
    // which is 0x0 before any Resize.
    EXPECT_EQ((std::vector<std::string>{"first owner", "first 0x0"}), log);
    EXPECT_EQ(&viewport, first.GetOwnerViewport());

    struct Case
    {
        unsigned width, height, storedWidth, storedHeight;
    };
    // Each case is the requested size, then the stored size: a zero side is stored as 1, so 2x0
    // becomes 2x1, and the renderer is told the stored size.
    const Case cases[] = {{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 0, 2, 1}, {640, 480, 640, 480}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        log.clear();
        viewport.Resize(c.width, c.height);
        EXPECT_EQ(c.storedWidth, viewport.GetWidth());
        EXPECT_EQ(c.storedHeight, viewport.GetHeight());
        EXPECT_EQ((std::vector<std::string>{"first " + std::to_string(c.storedWidth) + "x" +
                                            std::to_string(c.storedHeight)}),
                  log);
    }

    log.clear();
    viewport.SetViewportRenderer(&second);
    // On a swap the old renderer loses its owner before the new one gains it, and the new one is
    // sized to the stored 640x480.
    EXPECT_EQ((std::vector<std::string>{"first no owner", "second owner", "second 640x480"}), log);
    log.clear();
    viewport.SetViewportRenderer(nullptr);
    // Detaching tells only the old renderer and resizes nothing.
    EXPECT_EQ((std::vector<std::string>{"second no owner"}), log);
}

TEST(SceneViewport, TwoDimensionalProjectionMapsPixelsToCorners)
{
    BraxEngine::SceneViewport viewport;
    viewport.Resize(800, 600);
    glm::mat4 projection = viewport.Get2DProjection();
    struct Case
    {
        glm::vec2 pixel, expected;
    };
    // For 800x600, x maps as x * 2 / 800 - 1 and y as 1 - y * 2 / 600, so the centre (400, 300)
    // lands on (0, 0).
    const Case cases[] = {{{0, 0}, {-1, 1}}, {{800, 600}, {1, -1}}, {{400, 300}, {0, 0}}, {{800, 0}, {1, 1}}};
    for (const Case& c : cases)
    {
        glm::vec4 mapped = projection * glm::vec4(c.pixel, 0.0f, 1.0f);
        EXPECT_NEAR(c.expected.x, mapped.x, 1e-6f);
        EXPECT_NEAR(c.expected.y, mapped.y, 1e-6f);
        // A w of exactly 1 shows an orthographic map with no perspective divide.
        EXPECT_EQ(1.0f, mapped.w);
    }
}
