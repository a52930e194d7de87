#pragma once

#include <glm/vec3.hpp>

namespace BraxEngine
{
    // The engine's sound output: the default OpenAL device, the listener, and
    // sounds played from files, each streamed on a thread of its own until
    // it ends. There is no volume, looping or stopping of single sounds.
    class AudioComposer
    {
    public:
        // Opens the default device and makes a context current for the process.
        static bool Startup();

        // Ends the sounds still playing and waits for their threads, then
        // releases the context and the device. Harmless when not started.
        static void Shutdown();

        static void SetListenerPosition(float x, float y, float z);

        // Starts the sound at the listener's position of the moment; false
        // (with a message) when the file cannot be played.
        static bool Play(const char* fileName);

        static bool IsStarted();

        // Sounds whose threads have not yet ended.
        static int GetPlayingSoundCount();

        // Returns once every sound has ended by itself.
        static void WaitForSounds();

        static glm::vec3 listenerPosition;
    };
}
