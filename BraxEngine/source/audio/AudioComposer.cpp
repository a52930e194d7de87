/*
 * Plays WAV files through OpenAL, each sound on its own short-lived thread. Startup opens the
 * default device and a context, both kept in file-level globals. Play builds a streamer, a source
 * and two buffers and passes them to a PlaySoundThreadJob. Sound threads report through
 * SoundThreads::Begin and End, which keep a count under one mutex and wake waiters at each End.
 * Shutdown raises the stop flag, waits until the count reaches zero and only then destroys the
 * context the threads use.
 */
#include <BraxEngine/AudioComposer.h>

#include <BraxEngine/Log.h>
#include <BraxEngine/PlaySoundThreadJob.h>
#include <BraxEngine/SoundStreamer_WAV.h>

#include <BraxCore/Thread.h>

#include "SoundThreads.h"
#include "configuration/EarlyErrors.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <mutex>

namespace BraxEngine
{
    // Kept apart from OpenAL, so a position set before Startup is applied once the context exists.
    glm::vec3 AudioComposer::listenerPosition(0.0f, 0.0f, 0.0f);

    namespace
    {
        ALCdevice* device = nullptr;
        ALCcontext* context = nullptr;

        // The lock and the condition are function-local statics, so they exist on first use from
        // any thread, whatever the order in which static objects are initialised.
        std::mutex& GetSoundLock()
        {
            static std::mutex lock;
            return lock;
        }

        std::condition_variable& GetSoundEnded()
        {
            static std::condition_variable ended;
            return ended;
        }

        // Guarded by the sound lock: the number of jobs between Begin and End.
        int playingSounds = 0;
        // Atomic because sound threads poll it without taking the lock.
        std::atomic<bool> stopRequested(false);

        void WaitUntilNoSoundPlays()
        {
            std::unique_lock<std::mutex> lock(GetSoundLock());
            // The predicate is checked again after every wakeup, so a spurious wake or the end of
            // one sound among several does not return early. It returns at once when nothing
            // plays.
            GetSoundEnded().wait(lock, [] { return playingSounds == 0; });
        }

        // The OpenAL format of a streamer's samples, 0 when OpenAL has none.
        ALenum GetOutputFormat(const SoundStreamer_WAV& streamer)
        {
            switch (streamer.formatCode)
            {
            case SoundStreamer_WAV::Mono8: return AL_FORMAT_MONO8;
            case SoundStreamer_WAV::Stereo8: return AL_FORMAT_STEREO8;
            case SoundStreamer_WAV::Mono16: return AL_FORMAT_MONO16;
            case SoundStreamer_WAV::Stereo16: return AL_FORMAT_STEREO16;
            default: return 0;
            }
        }

        // A server or a virtual machine has no sound card, and OpenAL then
        // has no default device: the first failure a player meets there, so
        // standard error says it too, and how to play on without sound.
        // OpenAL's name for its default device is only the library's own,
        // which says nothing; the driver list that chose it does.
        void ReportNoDevice()
        {
            PostErrorAlsoToStandardError("AudioComposer - Failed to open device.");
            const char* drivers = std::getenv("ALSOFT_DRIVERS");
            if (drivers != nullptr)
                std::fprintf(stderr, "No sound output could be opened with ALSOFT_DRIVERS=%s; ALSOFT_DRIVERS=null starts "
                                     "the game without sound.\n", drivers);
            else
                std::fprintf(stderr, "No sound output could be opened; ALSOFT_DRIVERS=null starts the game without "
                                     "sound.\n");
        }

        bool Refuse(SoundStreamer* streamer, const char* fileName)
        {
            PostError("Could not play file: %s.", fileName);
            delete streamer;
            return false;
        }
    }

    namespace SoundThreads
    {
        void Begin()
        {
            std::lock_guard<std::mutex> lock(GetSoundLock());
            ++playingSounds;
        }

        void End()
        {
            std::lock_guard<std::mutex> lock(GetSoundLock());
            --playingSounds;
            GetSoundEnded().notify_all();
        }

        bool IsStopRequested()
        {
            return stopRequested.load();
        }
    }

    bool AudioComposer::Startup()
    {
        // A second Startup while a context exists does nothing and succeeds.
        if (context != nullptr)
            return true;
        device = alcOpenDevice(nullptr);
        if (device == nullptr)
        {
            ReportNoDevice();
            return false;
        }
        context = alcCreateContext(device, nullptr);
        if (context == nullptr)
        {
            PostError("AudioComposer - Failed to create context.");
            return false;
        }
        // The context is made current first, so the listener position goes to it.
        alcMakeContextCurrent(context);
        alListener3f(AL_POSITION, listenerPosition.x, listenerPosition.y, listenerPosition.z);
        return true;
    }

    void AudioComposer::Shutdown()
    {
        // The sounds use the context on their own threads: they end first.
        stopRequested = true;
        WaitUntilNoSoundPlays();
        // Cleared again so that sounds started after a later Startup do not stop at once.
        stopRequested = false;

        alcMakeContextCurrent(nullptr);
        if (context != nullptr)
            alcDestroyContext(context);
        context = nullptr;
        if (device != nullptr)
            alcCloseDevice(device);
        device = nullptr;
    }

    bool AudioComposer::IsStarted()
    {
        return context != nullptr;
    }

    void AudioComposer::SetListenerPosition(float x, float y, float z)
    {
        listenerPosition = glm::vec3(x, y, z);
        if (context != nullptr)
            alListener3f(AL_POSITION, x, y, z);
    }

    bool AudioComposer::Play(const char* fileName)
    {
        // Copied at call time: the source is placed where the listener is now.
        const glm::vec3 position = listenerPosition;
        // A null name becomes an empty string so that the error messages can print it.
        if (fileName == nullptr)
            fileName = "";
        if (context == nullptr)
        {
            PostError("AudioComposer::Play() - The audio system is not started.");
            // With a null streamer, Refuse only posts the error and returns false, since deleting
            // null does nothing.
            return Refuse(nullptr, fileName);
        }

        SoundStreamer* streamer = CreateSoundStreamer(fileName);
        if (streamer == nullptr || !streamer->Initialise())
            return Refuse(streamer, fileName);

        // Samples without an OpenAL format would play as noise.
        SoundStreamer_WAV* wave = dynamic_cast<SoundStreamer_WAV*>(streamer);
        // Only WAV streamers have an output format; 24-bit WAV files also map to 0 and are refused
        // here.
        ALenum format = wave != nullptr ? GetOutputFormat(*wave) : 0;
        if (format == 0)
        {
            PostError("AudioComposer::Play() - No output format for %u channel(s) of %u bits: %s",
                      wave != nullptr ? wave->channels : 0u, wave != nullptr ? wave->bitsPerSample : 0u, fileName);
            return Refuse(streamer, fileName);
        }

        // Clears any earlier pending error so that the check below sees only alGenSources.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR)
        {
            PostError("AudioComposer::Play() - Failed to create a source (OpenAL error 0x%X).", static_cast<unsigned>(error));
            return Refuse(streamer, fileName);
        }
        alSource3f(source, AL_POSITION, position.x, position.y, position.z);
        ALuint buffers[2] = {0, 0};
        alGenBuffers(2, buffers);
        error = alGetError();
        if (error != AL_NO_ERROR)
        {
            PostError("AudioComposer::Play() - Failed to create buffers (OpenAL error 0x%X).", static_cast<unsigned>(error));
            // The source is freed here because no job exists yet to free it.
            alDeleteSources(1, &source);
            return Refuse(streamer, fileName);
        }

        // The job now owns the streamer, source and buffers, and its destructor frees them and
        // calls End. wave is not null here, since format is nonzero only for a WAV streamer.
        PlaySoundThreadJob* job = new PlaySoundThreadJob(streamer, source, buffers[0], buffers[1], format, wave->sampleRate);
        // Counted before the thread starts, so End can never precede Begin, and a Shutdown from
        // here on waits for this sound.
        SoundThreads::Begin();
        // The thread ends after this one job; the worker keeps what it needs,
        // so the Thread object can go at once.
        BraxCore::Threading::Thread* thread = new BraxCore::Threading::Thread();
        thread->Start(job);
        thread->Stop();
        delete thread;
        return true;
    }

    int AudioComposer::GetPlayingSoundCount()
    {
        std::lock_guard<std::mutex> lock(GetSoundLock());
        // A snapshot only: threads may change the count as soon as the lock is released.
        return playingSounds;
    }

    void AudioComposer::WaitForSounds()
    {
        WaitUntilNoSoundPlays();
    }
}
