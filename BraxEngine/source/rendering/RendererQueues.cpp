/*
 * Keeps two render command queue pointers; swapping exchanges them, empties the new back queue by
 * zeroing its count, and flips the frame index between 0 and 1.
 */
#include <BraxEngine/Renderer.h>

#include "DeletionQueues.h"

#include <utility>

namespace BraxEngine
{
    RenderCommandQueue* Renderer::GetBackRCQueue()
    {
        return backQueue;
    }

    RenderCommandQueue* Renderer::GetFrontRCQueue()
    {
        return frontQueue;
    }

    void Renderer::SwapRCQueues()
    {
        std::swap(backQueue, frontQueue);
        if (backQueue != nullptr)
            backQueue->count = 0;
        frameIndex = 1 - frameIndex;
    }

    int Renderer::GetFrameIndex()
    {
        return frameIndex;
    }

    void Renderer::CollectGarbage()
    {
        ForgetDeletedShader();
        DeletionQueues::Collect();
    }
}
