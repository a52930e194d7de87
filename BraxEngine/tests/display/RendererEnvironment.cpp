#include <BraxEngine/Renderer.h>

#include <gtest/gtest.h>

namespace
{
    // The renderer starts once per process in the game: objects that live as
    // long as the process (the full-screen quad) keep the GL names of the
    // context they were first drawn with. The suites that use them start the
    // renderer as they need it and leave it running; it stops after the last
    // test. Their files sort after the renderer's own display test, which
    // starts and stops the renderer itself and so must find it stopped.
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
