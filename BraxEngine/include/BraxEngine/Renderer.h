#pragma once

#include <BraxEngine/GameWindow.h>
#include <BraxEngine/RenderCommand.h>
#include <BraxEngine/RendererData.h>

#include <cstdint>

#include <glm/glm.hpp>

struct BraxGLcontext;
struct CGcontextRecord;

namespace BraxGUI
{
    class Server;
}

namespace BraxImage
{
    class Image;
}

namespace BraxEngine
{
    class Framebuffer;
    class Shader;
    class Texture2D;
    class VertexArray;
    class VertexFormat;

    // The GL state the renderer last set, so that unchanged state costs no call.
    struct RendererState
    {
        Shader* currentShader = nullptr;
        int viewport[4] = {0, 0, 0, 0};
        int scissor[4] = {0, 0, 0, 0};
        bool scissorEnabled = false;
        bool blendingEnabled = false;
        int blendSource = 1;       // one
        int blendDestination = 0;  // zero
        int blendEquation = 0;     // add
        int swapInterval = 1;
        bool swapIntervalChanged = false;
    };

    // Blend factor and equation codes.
    enum
    {
        BlendFactor_Zero = 0,
        BlendFactor_One = 1,
        BlendFactor_SourceAlpha = 4,
        BlendFactor_OneMinusSourceAlpha = 5,
        BlendEquation_Add = 0
    };

    // Clear flags.
    enum
    {
        ClearFlag_Colour = 1,
        ClearFlag_Depth = 2,
        ClearFlag_Stencil = 4
    };

    // The process's one renderer: the GL context and the shader runtime, a cache
    // of GL state, the two render-command queues, the lazy synchronisation of
    // textures, framebuffers, shaders and vertex arrays, and their deferred
    // deletion. Every GL call is made on the main thread; the update thread only
    // records commands into the back queue.
    class Renderer
    {
    public:
        Renderer() = delete;

        // Life cycle (main thread).
        static bool Startup();
        static void Shutdown();
        static GameWindow* CreateGameWindow();
        // Hands the context back to the window it was created on, then destroys
        // the game window and its record.
        static void DestroyGameWindow(GameWindow* window);
        static bool InitialiseCg();
        static void LogCgListing(const char* source);

        // Render-command queues.
        static RenderCommandQueue* GetBackRCQueue();
        static RenderCommandQueue* GetFrontRCQueue();
        static void SwapRCQueues();
        static int GetFrameIndex();

        // GL state (main thread).
        static void SetFramebuffer(Framebuffer* framebuffer);
        static void SetDrawBuffers(int count, const int* indices);
        static void SetViewport(int x, int y, int width, int height);
        static void SetScissor(int x, int y, int width, int height);
        static void EnableScissorTest();
        static void DisableScissorTest();
        static void SetClearColour(float r, float g, float b, float a);
        static void SetClearDepth(float depth);
        static void Clear(int flags);
        static void EnableDepthTest();
        static void DisableDepthTest();
        static void SetDepthFunction(unsigned int function);
        static void EnableDepthWrites();
        static void DisableDepthWrites();
        static void EnableBlending();
        static void DisableBlending();
        static void SetBlendFunction(int source, int destination);
        static void SetBlendEquation(int equation);
        static void EnableAlphaBlending();
        static void SetFaceCulling(bool cullFront, bool cullBack);
        static void SetVertexFormat(const VertexFormat& format, const float* data);
        static void Draw(VertexArray* vertexArray);
        static void SetShader(Shader* shader);
        static void SetShaderParameter(const char* name, float value);
        static void SetShaderParameter(const char* name, const glm::vec2& value);
        static void SetShaderParameter(const char* name, const glm::vec3& value);
        static void SetShaderParameter(const char* name, const glm::vec4& value);
        static void SetShaderParameter(const char* name, const glm::mat2& value);
        static void SetShaderParameter(const char* name, const glm::mat3& value);
        static void SetShaderParameter(const char* name, const glm::mat4& value);
        static void SetShaderParameter(const char* name, Texture2D* texture);
        static void SetSwapInterval(int interval);
        static void SwapBuffers();

        // Synchronisation of resource objects (main thread).
        static bool SyncTexture2D(Texture2D* texture);
        static bool SyncFramebuffer(Framebuffer* framebuffer);
        static bool SyncShader(Shader* shader);
        static bool SyncVertexArray(VertexArray* vertexArray);

        // Deferred deletion (any thread): the GL objects are deleted on the main
        // thread by the next CollectGarbage.
        static void OnTexture2DDeleted(Texture2D* texture);
        static void OnFramebufferDeleted(Framebuffer* framebuffer);
        static void OnShaderDeleted(Shader* shader);
        static void OnVertexArrayDeleted(VertexArray* vertexArray);
        static void CollectGarbage();
        // Main thread: clears the current shader when it has been deleted; the
        // renderer does so before it uses the current shader.
        static void ForgetDeletedShader();

        // GUI drawing (main thread).
        // Makes whiteTexture, the 1 x 1 white texture of untextured GUI quads.
        static void CreateDefaultTexture();
        // Executes the GUI server's front command list over the frame.
        static void DrawGUI(BraxGUI::Server* gui);
        // The texture made for a GUI image on its first use; whiteTexture for null.
        static Texture2D* GetGUIImageTexture(BraxImage::Image* image);

        // The three columns of the image-format table.
        static unsigned int GetGLInternalFormat(uint32_t format);
        static unsigned int GetGLFormat(uint32_t format);
        static unsigned int GetGLType(uint32_t format);

        static bool started;
        static BraxGLcontext* context;
        static CGcontextRecord* cgContext;
        static bool cgInitialised;
        static int vertexProfile;
        static int fragmentProfile;
        static bool isChromium;
        static bool isIntel;
        static int maxColourAttachments;
        static int maxDrawBuffers;
        static bool depthTestEnabled;
        static uint32_t enabledAttributes;
        static RenderCommandQueue* backQueue;
        static RenderCommandQueue* frontQueue;
        static int frameIndex;
        static Texture2D* whiteTexture;
        static RendererState state;
    };
}
