#include "RendererEnvironment.h"
#include "../StartupChild.h"

#include <BraxEngine/Renderer.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    std::string startupLog;

    // The renderer starts once per process, as in the game: objects that live
    // as long as the process (the full-screen quad) keep the GL names of the
    // first context, so no suite may stop it and start it again. It starts
    // before the first test, whichever suite that is, and stops after the last.
    class RendererEnvironment : public testing::Environment
    {
    public:
        void SetUp() override
        {
            // A start-up child process tests the engine's own start-up, renderer included.
            if (std::getenv(StartupChild::reportVariable) != nullptr)
                return;
            testing::internal::CaptureStdout();
            BraxEngine::Renderer::Startup();
            startupLog = testing::internal::GetCapturedStdout();
        }

        void TearDown() override
        {
            BraxEngine::Renderer::CollectGarbage();
            BraxEngine::Renderer::Shutdown();
        }
    };

    testing::Environment* const rendererEnvironment = testing::AddGlobalTestEnvironment(new RendererEnvironment);
}

const std::string& RendererStartupLog()
{
    return startupLog;
}
