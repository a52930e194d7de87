#pragma once

#include <BraxCore/List.h>

namespace BraxEngine
{
    class Framebuffer;
    class Shader;
    class Texture2D;
    class VertexArray;

    // An object waiting for deletion and the number of collection passes it still
    // survives.
    template <typename T>
    struct GCItem
    {
        T* object;
        int counter;
    };

    // Deletes GPU-backed objects only after the frames that may still draw them
    // have run: an object marked during a frame survives that frame's pass and
    // goes in the next one. Objects may be marked from any thread; the passes
    // run on the main thread. The game loop collects textures, shaders,
    // framebuffers and vertex arrays, in that order, after each frame.
    class GarbageCollector
    {
    public:
        static void MarkForCollection(Texture2D* texture);
        static void MarkForCollection(Shader* shader);
        static void MarkForCollection(Framebuffer* framebuffer);
        static void MarkForCollection(VertexArray* vertexArray);

        // One pass over one list each.
        static void CollectTextures();
        static void CollectShaders();
        static void CollectFramebuffers();
        static void CollectVertexArrays();

        // Deletes every object still waiting, whatever its counter, in the
        // order of the passes: after the last frame no queue draws them, and
        // the lists' own storage is freed at exit without their objects.
        static void Shutdown();

        static BraxCore::List<GCItem<Texture2D>> textures;
        static BraxCore::List<GCItem<Shader>> shaders;
        static BraxCore::List<GCItem<Framebuffer>> framebuffers;
        static BraxCore::List<GCItem<VertexArray>> vertexArrays;
    };
}
