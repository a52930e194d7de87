#pragma once

#include <BraxCore/Job.h>

namespace BraxEngine
{
    class SoundStreamer;

    // Streams one sound through its OpenAL source with two buffers, refilling
    // whichever the source has finished with. It deletes itself when the
    // sound has ended (or failed, or shut-down asked it to end).
    class PlaySoundThreadJob : public BraxCore::Threading::Job
    {
    public:
        // Takes the streamer, the source and the two buffers; alFormat is the
        // OpenAL format of the streamer's samples.
        PlaySoundThreadJob(SoundStreamer* streamer, unsigned source, unsigned bufferA, unsigned bufferB,
                           int alFormat, unsigned sampleRate);
        ~PlaySoundThreadJob() override;

        void Run() override;

        SoundStreamer* streamer;
        unsigned source;
        unsigned bufferA;
        unsigned bufferB;

    private:
        bool FillAndQueue(unsigned buffer, const void* chunk);

        int alFormat;
        unsigned sampleRate;
    };
}
