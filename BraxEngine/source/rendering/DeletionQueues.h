#pragma once

#include <BraxEngine/RendererData.h>

namespace BraxEngine
{
    // The renderer's records waiting for their GL objects to be deleted on the
    // main thread. Any thread queues (a null record too); the main thread
    // empties the lists once per frame.
    namespace DeletionQueues
    {
        void QueueTexture(TextureRecord* record);
        void QueueFramebuffer(FramebufferRecord* record);
        void QueueProgram(ProgramRecord* record);
        void QueueBuffers(BufferRecord* record);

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
