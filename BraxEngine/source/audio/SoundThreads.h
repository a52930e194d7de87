#pragma once

namespace BraxEngine
{
    // The bookkeeping of the sound threads, so that shut-down can end them and
    // wait for them before the OpenAL context goes.
    namespace SoundThreads
    {
        void Begin();
        // The last thing a sound's job does with OpenAL.
        void End();
        // Set while shut-down waits: jobs stop their sources and end.
        bool IsStopRequested();
    }
}
