#include <BraxEngine/PlaySoundThreadJob.h>

#include <BraxEngine/Log.h>
#include <BraxEngine/SoundStreamer.h>

#include "SoundThreads.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace BraxEngine
{
    namespace
    {
        const auto pollInterval = std::chrono::milliseconds(10);

        ALint GetSourceValue(ALuint source, ALenum name)
        {
            ALint value = 0;
            alGetSourcei(source, name, &value);
            return value;
        }

        // Takes the buffers that the source has played off its queue. The last
        // `waiting` buffers joined the queue while the source was not playing:
        // OpenAL counts every buffer of a stopped source as processed, but
        // those have not been played.
        void TakeOffPlayedBuffers(ALuint source, ALint waiting, unsigned (&freeBuffers)[2], int& freeCount)
        {
            ALint played = std::min(GetSourceValue(source, AL_BUFFERS_PROCESSED),
                                    GetSourceValue(source, AL_BUFFERS_QUEUED) - waiting);
            for (ALint index = 0; index < played && freeCount < 2; ++index)
            {
                ALuint name = 0;
                alSourceUnqueueBuffers(source, 1, &name);
                freeBuffers[freeCount++] = name;
            }
        }
    }

    PlaySoundThreadJob::PlaySoundThreadJob(SoundStreamer* streamer, unsigned source, unsigned bufferA,
                                           unsigned bufferB, int alFormat, unsigned sampleRate)
        : streamer(streamer),
          source(source),
          bufferA(bufferA),
          bufferB(bufferB),
          alFormat(alFormat),
          sampleRate(sampleRate)
    {
    }

    PlaySoundThreadJob::~PlaySoundThreadJob()
    {
        delete this->streamer;
        // Stopped, every queued buffer counts as processed and can be taken off.
        alSourceStop(this->source);
        ALint processed = GetSourceValue(this->source, AL_BUFFERS_PROCESSED);
        for (ALint index = 0; index < processed; ++index)
        {
            ALuint name = 0;
            alSourceUnqueueBuffers(this->source, 1, &name);
        }
        alDeleteBuffers(1, &this->bufferA);
        alDeleteBuffers(1, &this->bufferB);
        alDeleteSources(1, &this->source);
        SoundThreads::End();
    }

    bool PlaySoundThreadJob::FillAndQueue(unsigned buffer, const void* chunk)
    {
        ALuint name = buffer;
        alGetError();
        alBufferData(name, this->alFormat, chunk, static_cast<ALsizei>(this->streamer->GetChunkSize()),
                     static_cast<ALsizei>(this->sampleRate));
        ALenum error = alGetError();
        if (error == AL_NO_ERROR)
        {
            alSourceQueueBuffers(this->source, 1, &name);
            error = alGetError();
        }
        if (error != AL_NO_ERROR)
        {
            PostError("PlaySoundThreadJob::Run() - OpenAL refused a buffer of %s (error 0x%X); the sound ends.",
                      this->streamer->absolutePath.c_str(), static_cast<unsigned>(error));
            return false;
        }
        return true;
    }

    void PlaySoundThreadJob::Run()
    {
        void* chunk = std::malloc(this->streamer->GetChunkSize());
        if (chunk == nullptr)
        {
            PostError("PlaySoundThreadJob::Run() - Out of memory for %s.", this->streamer->absolutePath.c_str());
            delete this;
            return;
        }
        this->streamer->Seek(0);

        // Buffers that the source does not hold; bufferB is filled first.
        unsigned freeBuffers[2] = {this->bufferB, this->bufferA};
        int freeCount = 2;
        // Queued buffers that the source will play only when it is started.
        ALint waiting = 0;
        bool allRead = false;
        while (!SoundThreads::IsStopRequested())
        {
            // A buffer is taken off the queue before it is filled again.
            TakeOffPlayedBuffers(this->source, waiting, freeBuffers, freeCount);

            bool failed = false;
            while (freeCount > 0 && !allRead)
            {
                if (this->streamer->Read(chunk) == 0)
                {
                    allRead = true;
                    break;
                }
                unsigned buffer = freeBuffers[0];
                freeBuffers[0] = freeBuffers[1];
                --freeCount;
                if (!FillAndQueue(buffer, chunk))
                {
                    failed = true;
                    break;
                }
                // A stopped source does not start by itself.
                if (GetSourceValue(this->source, AL_SOURCE_STATE) != AL_PLAYING)
                    ++waiting;
            }
            if (failed)
                break;

            // A source that ran dry before its next buffer came is started
            // again. Play starts from the front of the queue, so what it has
            // played goes first, or it would be heard twice.
            if (GetSourceValue(this->source, AL_SOURCE_STATE) != AL_PLAYING)
            {
                if (waiting > 0)
                {
                    TakeOffPlayedBuffers(this->source, waiting, freeBuffers, freeCount);
                    alSourcePlay(this->source);
                    waiting = 0;
                }
                else if (allRead)
                    break;
            }
            std::this_thread::sleep_for(pollInterval);
        }

        std::free(chunk);
        delete this;
    }
}
