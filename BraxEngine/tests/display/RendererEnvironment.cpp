#include <BraxEngine/Renderer.h>

#include <gtest/gtest.h>

namespace
{
    // The renderer starts once per process, as in the game: objects that live
    // as long as the process (the full-screen quad) keep the GL names of the
    // first context. Suites start it as they need it; it stops after the last.
    class RendererEnvironment : public testing::Environment
    {
    public:
        void TearDown() override
        {
            BraxEngine::Renderer::CollectGarbage();
            BraxEngine::Renderer::Shutdown();
        }
    };

    testing::Environment* const rendererEnvironment = testing::AddGlobalTestEnvironment(new RendererEnvironment);
}
