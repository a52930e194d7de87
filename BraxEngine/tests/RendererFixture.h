#pragma once

#include <BraxEngine/Renderer.h>
#include <BraxEngine/VertexArray.h>

#include "Cg.h"
#include "RecordingGL.h"
#include "rendering/DeletionQueues.h"
#include "rendering/GUIResources.h"

#include <gtest/gtest.h>

// The renderer with its shader runtime over a recording GL, without a window
// or a real context, told of deleted vertex arrays as a started one is; every
// test starts from the renderer's state at load.
class RendererTest : public testing::Test
{
protected:
    RecordingGL gl;

    void SetUp() override
    {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(BraxEngine::Renderer::InitialiseCg());
        testing::internal::GetCapturedStdout();
        BraxEngine::Renderer::maxColourAttachments = 4;
        BraxEngine::Renderer::maxDrawBuffers = 4;
        BraxEngine::VertexArray::onDeleted = BraxEngine::Renderer::OnVertexArrayDeleted;
        gl.calls.clear();
    }

    void TearDown() override
    {
        using BraxEngine::Renderer;
        BraxEngine::GUIResources::Release();
        cgDestroyContext(Renderer::cgContext);
        Renderer::cgContext = nullptr;
        Renderer::cgInitialised = false;
        Renderer::isIntel = false;
        Renderer::isChromium = false;
        Renderer::depthTestEnabled = false;
        Renderer::enabledAttributes = 0;
        Renderer::state = BraxEngine::RendererState();
        BraxEngine::VertexArray::onDeleted = nullptr;
        BraxEngine::DeletionQueues::Discard();
    }
};
