/*
 * Tests the engine's static garbage collector for GPU objects. Marked textures, shaders,
 * framebuffers and vertex arrays wait in static lists, and the tests expect a marked object to
 * survive one Collect pass and go in the next. A deleted texture clears its framebuffer slot, and
 * a deleted framebuffer leaves its texture's framebuffer list, so these show when each deletion
 * happened. Shutdown empties every list at once, and a second thread checks that marking while
 * passes run loses or repeats no array.
 */
#include <BraxEngine/Framebuffer.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexArray.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using BraxEngine::Framebuffer;
using BraxEngine::GarbageCollector;
using BraxEngine::Texture2D;
using BraxEngine::VertexArray;

namespace
{
    // Walks the list from root along next pointers to see how many textures still wait.
    int CountItems(const BraxCore::List<BraxEngine::GCItem<Texture2D>>& list)
    {
        int count = 0;
        for (auto* item = list.root; item != nullptr; item = item->next)
            ++count;
        return count;
    }
}

// A deleted texture leaves its framebuffer slot: the slot shows when it went.
TEST(GarbageCollector, MarkedTextureLivesThroughOnePassAndGoesInTheSecond)
{
    // Two slots, so each texture's deletion shows on its own slot.
    Framebuffer framebuffer(2);
    Texture2D* early = new Texture2D(2, 2, BraxImage::ImageFormat_RGBA8, nullptr);
    Texture2D* late = new Texture2D(2, 2, BraxImage::ImageFormat_RGBA8, nullptr);
    framebuffer.AttachColourBuffer(early, 0);
    framebuffer.AttachColourBuffer(late, 1);

    GarbageCollector::MarkForCollection(early);
    EXPECT_EQ(CountItems(GarbageCollector::textures), 1);
    GarbageCollector::CollectTextures();
    // After one pass early is still attached: a marked object survives its first pass.
    EXPECT_EQ(framebuffer.colourAttachments[0], early);
    EXPECT_EQ(CountItems(GarbageCollector::textures), 1);

    GarbageCollector::MarkForCollection(late);
    GarbageCollector::CollectTextures();
    // The second pass deletes early, clearing slot 0, while late, marked just before this pass,
    // survives it.
    EXPECT_EQ(framebuffer.colourAttachments[0], nullptr);
    EXPECT_EQ(framebuffer.colourAttachments[1], late);
    EXPECT_EQ(CountItems(GarbageCollector::textures), 1);

    GarbageCollector::CollectTextures();
    EXPECT_EQ(framebuffer.colourAttachments[1], nullptr);
    EXPECT_EQ(CountItems(GarbageCollector::textures), 0);
    // A pass over an empty list must be harmless.
    GarbageCollector::CollectTextures();
}

// The other lists follow the same scheme; the sanitizer's leak check sees
// whether the objects went.
TEST(GarbageCollector, ShadersFramebuffersAndVertexArraysGoInTheSecondPass)
{
    // The texture lives on the stack and is never marked; only its framebuffer list shows the
    // framebuffer's deletion.
    Texture2D texture(2, 2, BraxImage::ImageFormat_RGBA8, nullptr);
    Framebuffer* framebuffer = new Framebuffer(1);
    framebuffer->AttachColourBuffer(&texture, 0);
    GarbageCollector::MarkForCollection(framebuffer);
    GarbageCollector::MarkForCollection(new VertexArray(0, BraxEngine::VertexFormat::P3));
    GarbageCollector::MarkForCollection(new BraxEngine::Shader("void main() {}", nullptr));

    GarbageCollector::CollectShaders();
    GarbageCollector::CollectFramebuffers();
    GarbageCollector::CollectVertexArrays();
    // After one pass of each kind everything still waits.
    EXPECT_NE(texture.framebuffers.root, nullptr);
    EXPECT_NE(GarbageCollector::vertexArrays.root, nullptr);
    EXPECT_NE(GarbageCollector::shaders.root, nullptr);

    GarbageCollector::CollectShaders();
    GarbageCollector::CollectFramebuffers();
    GarbageCollector::CollectVertexArrays();
    EXPECT_EQ(GarbageCollector::shaders.root, nullptr);
    EXPECT_EQ(texture.framebuffers.root, nullptr);
    EXPECT_EQ(GarbageCollector::framebuffers.root, nullptr);
    EXPECT_EQ(GarbageCollector::vertexArrays.root, nullptr);
}

// At shut-down nothing draws any more: every list empties at once, whatever
// the counters (the sanitizer's leak check sees whether the objects went).
TEST(GarbageCollector, ShutdownDeletesEverythingStillWaiting)
{
    Framebuffer* framebuffer = new Framebuffer(1);
    Texture2D* texture = new Texture2D(2, 2, BraxImage::ImageFormat_RGBA8, nullptr);
    framebuffer->AttachColourBuffer(texture, 0);
    GarbageCollector::MarkForCollection(texture);
    GarbageCollector::MarkForCollection(framebuffer);
    GarbageCollector::MarkForCollection(new VertexArray(0, BraxEngine::VertexFormat::P3));
    GarbageCollector::MarkForCollection(new BraxEngine::Shader("void main() {}", nullptr));

    GarbageCollector::Shutdown();
    EXPECT_EQ(GarbageCollector::textures.root, nullptr);
    EXPECT_EQ(GarbageCollector::shaders.root, nullptr);
    EXPECT_EQ(GarbageCollector::framebuffers.root, nullptr);
    EXPECT_EQ(GarbageCollector::vertexArrays.root, nullptr);
    // Calling Shutdown again with every list empty must do nothing.
    GarbageCollector::Shutdown();
}

// Models let go on the update thread mark their arrays while the main thread
// collects; every array still goes, exactly once (the sanitizers see leaks and
// double deletions).
TEST(GarbageCollector, ArraysMarkedOnAnotherThreadDuringPassesAllGo)
{
    // Many marks, so that some land while a pass is running.
    const int count = 2000;
    std::atomic<bool> marking{true};
    std::thread updateThread([&] {
        for (int i = 0; i < count; ++i)
            GarbageCollector::MarkForCollection(new VertexArray(0, BraxEngine::VertexFormat::P3));
        marking = false;
    });
    // Collects without pause while the other thread marks, so marks and passes interleave.
    while (marking)
        GarbageCollector::CollectVertexArrays();
    updateThread.join();
    // Arrays marked during the last loop pass survive one pass, so two more follow the join.
    GarbageCollector::CollectVertexArrays();
    GarbageCollector::CollectVertexArrays();
    EXPECT_EQ(GarbageCollector::vertexArrays.root, nullptr);
}
