/*
 * Checks how Framebuffer tracks its colour and depth-stencil slots and how each Texture2D keeps a
 * linked list of the framebuffers that hold it. The helpers read that list, reset the change
 * marks, and make 4x4 RGBA8 textures. Each test attaches and detaches textures or deletes a
 * texture or framebuffer, then checks three things: which slots are marked changed, which slots
 * still point at a texture, and which back-references remain. Textures that a test deletes itself
 * are made with new, so their destructor runs at a chosen point.
 */
#include <BraxEngine/Framebuffer.h>
#include <BraxEngine/Texture2D.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using BraxEngine::Framebuffer;
using BraxEngine::Texture2D;
using BraxImage::ImageFormat_Depth24Stencil8;
using BraxImage::ImageFormat_RGBA8;

namespace
{
    // Walks the texture's list from root along next and collects the framebuffers in list order.
    // The expectations compare whole vectors, so they check order as well as membership.
    std::vector<Framebuffer*> BackReferences(const Texture2D& texture)
    {
        std::vector<Framebuffer*> framebuffers;
        for (auto* item = texture.framebuffers.root; item != nullptr; item = item->next)
            framebuffers.push_back(item->value);
        return framebuffers;
    }

    // Clears every colour mark up to attachmentCount and the depth-stencil mark. Expectations that
    // follow then see only the marks set by the calls made after it.
    void ClearMarks(Framebuffer& framebuffer)
    {
        for (uint32_t index = 0; index < framebuffer.attachmentCount; ++index)
            framebuffer.colourChanged[index] = false;
        framebuffer.depthStencilChanged = false;
    }

    std::unique_ptr<Texture2D> Target()
    {
        return std::make_unique<Texture2D>(4, 4, ImageFormat_RGBA8, nullptr);
    }
}

// A fresh framebuffer has three empty slots that are all marked changed, an empty depth-stencil
// slot that is also marked, valid false, and no renderer data.
TEST(Framebuffer, StartsEmptyWithEverySlotMarked)
{
    Framebuffer framebuffer(3);
    EXPECT_EQ(framebuffer.attachmentCount, 3u);
    for (uint32_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(framebuffer.colourAttachments[index], nullptr);
        EXPECT_TRUE(framebuffer.colourChanged[index]);
    }
    EXPECT_EQ(framebuffer.depthStencilAttachment, nullptr);
    EXPECT_TRUE(framebuffer.depthStencilChanged);
    EXPECT_FALSE(framebuffer.valid);
    EXPECT_EQ(framebuffer.rendererData, nullptr);
}

TEST(Framebuffer, AttachingMarksOnlyRealChanges)
{
    Framebuffer framebuffer(2);
    auto first = Target();
    auto second = Target();
    auto depth = std::make_unique<Texture2D>(4, 4, ImageFormat_Depth24Stencil8, nullptr);

    framebuffer.AttachColourBuffer(first.get(), 1);
    framebuffer.AttachDepthStencilBuffer(depth.get());
    ClearMarks(framebuffer);

    // The same texture again changes nothing.
    framebuffer.AttachColourBuffer(first.get(), 1);
    framebuffer.AttachDepthStencilBuffer(depth.get());
    EXPECT_FALSE(framebuffer.colourChanged[1]);
    EXPECT_FALSE(framebuffer.depthStencilChanged);
    // Attaching the same texture again adds no second back-reference: the list still holds this
    // framebuffer once.
    EXPECT_EQ(BackReferences(*first), std::vector<Framebuffer*>{&framebuffer});

    // Another texture re-marks the slot and moves the back-reference.
    framebuffer.AttachColourBuffer(second.get(), 1);
    EXPECT_TRUE(framebuffer.colourChanged[1]);
    EXPECT_FALSE(framebuffer.colourChanged[0]);
    EXPECT_EQ(framebuffer.colourAttachments[1], second.get());
    // The first texture's list is empty because no other slot of this framebuffer holds it.
    EXPECT_TRUE(BackReferences(*first).empty());
    EXPECT_EQ(BackReferences(*second), std::vector<Framebuffer*>{&framebuffer});

    ClearMarks(framebuffer);
    framebuffer.DetachColourBuffer(0);   // empty: nothing happens
    framebuffer.DetachColourBuffer(7);   // out of range: nothing happens
    EXPECT_FALSE(framebuffer.colourChanged[0]);
    // Both occupied slots, colour slot 1 and depth-stencil, are emptied and marked, and the
    // back-reference lists of their textures are emptied.
    framebuffer.DetachAllBuffers();
    EXPECT_TRUE(framebuffer.colourChanged[1]);
    EXPECT_TRUE(framebuffer.depthStencilChanged);
    EXPECT_EQ(framebuffer.colourAttachments[1], nullptr);
    EXPECT_EQ(framebuffer.depthStencilAttachment, nullptr);
    EXPECT_TRUE(BackReferences(*second).empty());
    EXPECT_TRUE(BackReferences(*depth).empty());
}

TEST(Framebuffer, DeletingAnAttachedTextureEmptiesItsSlotOnly)
{
    Framebuffer framebuffer(3);
    Framebuffer other(1);
    auto kept = Target();
    auto depth = std::make_unique<Texture2D>(4, 4, ImageFormat_Depth24Stencil8, nullptr);
    // Made with new so that deleting it mid-test runs the destructor that clears the slots holding
    // it.
    Texture2D* deleted = new Texture2D(4, 4, ImageFormat_RGBA8, nullptr);
    framebuffer.AttachColourBuffer(kept.get(), 0);
    framebuffer.AttachColourBuffer(deleted, 2);
    framebuffer.AttachDepthStencilBuffer(depth.get());
    other.AttachColourBuffer(deleted, 0);
    // The order follows the attach calls: framebuffer attached the texture before other did.
    EXPECT_EQ(BackReferences(*deleted), (std::vector<Framebuffer*>{&framebuffer, &other}));
    ClearMarks(framebuffer);
    ClearMarks(other);

    // Deleting the texture empties slot 2 here and slot 0 of other, and marks both. The kept
    // colour slot and the depth-stencil slot stay unmarked.
    delete deleted;
    EXPECT_EQ(framebuffer.colourAttachments[2], nullptr);
    EXPECT_TRUE(framebuffer.colourChanged[2]);
    EXPECT_EQ(framebuffer.colourAttachments[0], kept.get());
    EXPECT_FALSE(framebuffer.colourChanged[0]);
    EXPECT_EQ(framebuffer.depthStencilAttachment, depth.get());
    EXPECT_FALSE(framebuffer.depthStencilChanged);
    EXPECT_EQ(other.colourAttachments[0], nullptr);
    EXPECT_TRUE(other.colourChanged[0]);
}

TEST(Framebuffer, ATextureInTwoSlotsLeavesBothWhenDeleted)
{
    Framebuffer framebuffer(2);
    Texture2D* texture = new Texture2D(4, 4, ImageFormat_RGBA8, nullptr);
    framebuffer.AttachColourBuffer(texture, 0);
    framebuffer.AttachColourBuffer(texture, 1);
    // One framebuffer holding the texture in two slots still gives a single back-reference.
    EXPECT_EQ(BackReferences(*texture), std::vector<Framebuffer*>{&framebuffer});

    // Emptying one slot keeps the back-reference for the other.
    framebuffer.DetachColourBuffer(0);
    EXPECT_EQ(BackReferences(*texture), std::vector<Framebuffer*>{&framebuffer});
    framebuffer.AttachColourBuffer(texture, 0);
    // The same texture now fills both colour slots and the depth-stencil slot.
    framebuffer.AttachDepthStencilBuffer(texture);

    // Deleting it must clear all three slots, not just the first slot it finds.
    delete texture;
    EXPECT_EQ(framebuffer.colourAttachments[0], nullptr);
    EXPECT_EQ(framebuffer.colourAttachments[1], nullptr);
    EXPECT_EQ(framebuffer.depthStencilAttachment, nullptr);
}

TEST(Framebuffer, DeletingAFramebufferLeavesItsTexturesAlive)
{
    auto colour = Target();
    auto depth = std::make_unique<Texture2D>(4, 4, ImageFormat_Depth24Stencil8, nullptr);
    Framebuffer kept(1);
    kept.AttachColourBuffer(colour.get(), 0);
    {
        Framebuffer framebuffer(2);
        framebuffer.AttachColourBuffer(colour.get(), 1);
        framebuffer.AttachDepthStencilBuffer(depth.get());
        EXPECT_EQ(BackReferences(*colour), (std::vector<Framebuffer*>{&kept, &framebuffer}));
    }
    EXPECT_EQ(BackReferences(*colour), std::vector<Framebuffer*>{&kept});
    EXPECT_TRUE(BackReferences(*depth).empty());
    EXPECT_EQ(colour->GetWidth(), 4u);
}
