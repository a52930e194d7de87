#include <BraxEngine/PlaySoundThreadJob.h>

#include <BraxEngine/Log.h>
#include <BraxEngine/SoundStreamer.h>

#include "SoundThreads.h"

#include <AL/al.h>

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
        bool allRead = false;
        while (!SoundThreads::IsStopRequested())
        {
            // A buffer is taken off the queue before it is filled again.
            ALint processed = GetSourceValue(this->source, AL_BUFFERS_PROCESSED);
            for (ALint index = 0; index < processed && freeCount < 2; ++index)
            {
                ALuint name = 0;
                alSourceUnqueueBuffers(this->source, 1, &name);
                freeBuffers[freeCount++] = name;
            }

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
            }
            if (failed)
                break;

            // A source that ran dry before its next buffer came is started
            // again, but only for buffers it has not played.
            ALint state = GetSourceValue(this->source, AL_SOURCE_STATE);
            if (state != AL_PLAYING)
            {
                ALint unplayed = GetSourceValue(this->source, AL_BUFFERS_QUEUED) -
                                 GetSourceValue(this->source, AL_BUFFERS_PROCESSED);
                if (unplayed > 0)
                    alSourcePlay(this->source);
                else if (allRead)
                    break;
            }
            std::this_thread::sleep_for(pollInterval);
        }

        std::free(chunk);
        delete this;
    }
}
