#pragma once

#include <BraxEngine/RendererData.h>

namespace BraxEngine
{
    class Shader;

    // The renderer's records waiting for their GL objects to be deleted on the
    // main thread. Any thread queues (a null record too); the main thread
    // empties the lists once per frame.
    namespace DeletionQueues
    {
        void QueueTexture(TextureRecord* record);
        void QueueFramebuffer(FramebufferRecord* record);
        void QueueProgram(ProgramRecord* record);
        void QueueBuffers(BufferRecord* record);
        // Any thread: the shader is gone. Only the main thread may forget it
        // as its current shader, which it does through TakeDeletedShaders.
        void QueueDeletedShader(const Shader* shader);
        // Main thread: whether `current` is among the shaders deleted since the
        // last call; forgets them all. With none queued it takes no lock.
        bool TakeDeletedShaders(const Shader* current);

        // Deletes the GL objects of every queued record and the records; main
        // thread. With nothing queued it takes no lock.
        void Collect();
        // Frees the queued records without GL calls: their GL objects went with
        // the context.
        void Discard();

        // Entries of the four lists, for tests.
        int CountQueued();
        bool IsPending();
    }
}
