#include <BraxEngine/AudioComposer.h>
#include <BraxEngine/PlaySoundThreadJob.h>
#include <BraxEngine/SoundStreamer_WAV.h>

#include "audio/SoundThreads.h"

#include "ChildProcess.h"
#include "EngineStateReset.h"
#include "TemporaryWorkingFolder.h"
#include "WaveFiles.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using BraxEngine::AudioComposer;

    const char* const soundVariable = "BRAX_WAVE_OUTPUT_SOUND";
    const char* const stalledSoundVariable = "BRAX_WAVE_OUTPUT_STALLED_SOUND";

    // OpenAL Soft reads its configuration once per process, so the sound is
    // played by a child process of this test program with the wave-file
    // output configured; this test is what the child runs.
    TEST(AudioWaveOutput, ChildProcessPlaysTheSound)
    {
        const char* sound = std::getenv(soundVariable);
        if (sound == nullptr)
            GTEST_SKIP() << "run by AudioWaveOutput.TheSamplesWrittenAreTheFilesSamples";
        ResetEngineConfiguration();
        ASSERT_TRUE(AudioComposer::Startup());
        EXPECT_TRUE(AudioComposer::Play(sound));
        AudioComposer::WaitForSounds();
        AudioComposer::Shutdown();
    }

    // Reads like its base, but takes its time over the third chunk, as a sound
    // thread does when the machine is busy: long enough for the source to play
    // the two chunks it holds and run dry.
    class StallingStreamer : public BraxEngine::SoundStreamer_WAV
    {
    public:
        using SoundStreamer_WAV::SoundStreamer_WAV;

        unsigned Read(void* buffer) override
        {
            if (++this->reads == 3)
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
            return SoundStreamer_WAV::Read(buffer);
        }

    private:
        int reads = 0;
    };

    // The job of AudioComposer::Play, with the stalling streamer, run on this
    // thread until the sound has ended.
    TEST(AudioWaveOutput, ChildProcessPlaysTheSoundWithAStall)
    {
        const char* sound = std::getenv(stalledSoundVariable);
        if (sound == nullptr)
            GTEST_SKIP() << "run by AudioWaveOutput.ASourceThatRanDryPlaysEveryChunkOnceInOrder";
        ResetEngineConfiguration();
        ASSERT_TRUE(AudioComposer::Startup());
        StallingStreamer* streamer = new StallingStreamer(sound);
        ASSERT_TRUE(streamer->Initialise());
        ASSERT_EQ(streamer->formatCode, BraxEngine::SoundStreamer_WAV::Mono16);
        ALuint source = 0;
        alGenSources(1, &source);
        ALuint buffers[2] = {0, 0};
        alGenBuffers(2, buffers);
        ASSERT_EQ(alGetError(), AL_NO_ERROR);
        BraxEngine::SoundThreads::Begin();
        (new BraxEngine::PlaySoundThreadJob(streamer, source, buffers[0], buffers[1], AL_FORMAT_MONO16,
                                            streamer->sampleRate))
            ->Run();
        EXPECT_EQ(AudioComposer::GetPlayingSoundCount(), 0);
        AudioComposer::Shutdown();
    }

    // The 16-bit samples of a simple RIFF WAVE file's "data" chunk.
    std::vector<std::int16_t> ReadSamples(const std::string& bytes)
    {
        std::vector<std::int16_t> samples;
        size_t position = 12;
        while (position + 8 <= bytes.size())
        {
            std::uint32_t size;
            std::memcpy(&size, bytes.data() + position + 4, 4);
            if (bytes.compare(position, 4, "data") == 0)
            {
                size_t count = std::min<size_t>(size, bytes.size() - position - 8) / 2;
                samples.resize(count);
                std::memcpy(samples.data(), bytes.data() + position + 8, count * 2);
                break;
            }
            position += 8 + size + (size & 1);
        }
        return samples;
    }

    // Writes the samples as a mono sound of 48000 Hz, has the child test play
    // it to a wave file, and returns the samples written there.
    std::vector<std::int16_t> PlayToWaveOutput(const std::vector<std::int16_t>& sound, const char* childTest,
                                               const char* variable)
    {
        TemporaryWorkingFolder folder;
        std::string samples(reinterpret_cast<const char*>(sound.data()), sound.size() * 2);
        folder.Write("sound.wav", WaveFiles::Pcm16(1, 48000, samples));
        folder.Write("alsoft.conf",
                     "[general]\n"
                     "channels = mono\n"
                     "sample-type = int16\n"
                     "frequency = 48000\n"
                     "dither = false\n"
                     "output-limiter = false\n"
                     "hrtf = false\n"
                     "[wave]\n"
                     "file = " + folder.path + "/output.wav\n");

        ChildProcess child;
        child.test = childTest;
        child.set = {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + folder.path + "/alsoft.conf",
                     std::string(variable) + "=" + folder.path + "/sound.wav"};
        EXPECT_EQ(child.Run(), 0);
        return ReadSamples(folder.Read("output.wav"));
    }

    TEST(AudioWaveOutput, TheSamplesWrittenAreTheFilesSamples)
    {
        const int rate = 48000;
        std::vector<std::int16_t> tone(rate / 4);
        for (size_t index = 0; index < tone.size(); ++index)
            tone[index] = static_cast<std::int16_t>(std::lround(8000.0 * std::sin(index * 2.0 * M_PI * 440.0 / rate)));
        std::vector<std::int16_t> output = PlayToWaveOutput(tone, "AudioWaveOutput.ChildProcessPlaysTheSound", soundVariable);
        ASSERT_GT(output.size(), tone.size());
        // The output starts with silence until the source begins; the tone's
        // first sample is 0, so the first sound is its second sample.
        size_t first = 0;
        while (first < output.size() && output[first] == 0)
            ++first;
        ASSERT_GE(first, 1u);
        size_t start = first - 1;
        ASSERT_LE(start + tone.size(), output.size());
        size_t different = 0;
        for (size_t index = 0; index < tone.size(); ++index)
        {
            // Mixing runs in floating point: one step of rounding is allowed.
            if (std::abs(tone[index] - output[start + index]) > 1 && different++ < 5)
                ADD_FAILURE() << "sample " << index << ": " << tone[index] << " became " << output[start + index];
        }
        EXPECT_EQ(different, 0u);
        // The padding of the last chunk, and nothing after it, is silence.
        for (size_t index = start + tone.size(); index < output.size(); ++index)
            ASSERT_EQ(output[index], 0) << "at " << index;
    }

    // A source that runs dry while its thread is late starts again, and plays
    // what it had not played yet: every sample once, in order, with silence
    // only where the thread was late.
    TEST(AudioWaveOutput, ASourceThatRanDryPlaysEveryChunkOnceInOrder)
    {
        // Six chunks of 8192 samples, the last one short; no sample is 0, so
        // the silence around and between the chunks can be told apart.
        std::vector<std::int16_t> sound(6 * 8192 - 1000);
        for (size_t index = 0; index < sound.size(); ++index)
            sound[index] = static_cast<std::int16_t>(1000 + (index * 7) % 20000);
        std::vector<std::int16_t> output =
            PlayToWaveOutput(sound, "AudioWaveOutput.ChildProcessPlaysTheSoundWithAStall", stalledSoundVariable);

        std::vector<std::int16_t> heard;
        for (std::int16_t sample : output)
        {
            if (sample != 0)
                heard.push_back(sample);
        }
        ASSERT_EQ(heard.size(), sound.size()) << "chunks lost or played twice";
        size_t different = 0;
        for (size_t index = 0; index < sound.size(); ++index)
        {
            // Mixing runs in floating point: one step of rounding is allowed.
            if (std::abs(sound[index] - heard[index]) > 1 && different++ < 5)
                ADD_FAILURE() << "sample " << index << ": " << sound[index] << " became " << heard[index];
        }
        EXPECT_EQ(different, 0u);
    }
}
