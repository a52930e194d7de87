#include <BraxEngine/AudioComposer.h>

#include "ChildProcess.h"
#include "EngineStateReset.h"
#include "TemporaryWorkingFolder.h"
#include "WaveFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    using BraxEngine::AudioComposer;

    const char* const soundVariable = "BRAX_WAVE_OUTPUT_SOUND";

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

    TEST(AudioWaveOutput, TheSamplesWrittenAreTheFilesSamples)
    {
        TemporaryWorkingFolder folder;
        const int rate = 48000;
        std::vector<std::int16_t> tone(rate / 4);
        for (size_t index = 0; index < tone.size(); ++index)
            tone[index] = static_cast<std::int16_t>(std::lround(8000.0 * std::sin(index * 2.0 * M_PI * 440.0 / rate)));
        std::string samples(reinterpret_cast<const char*>(tone.data()), tone.size() * 2);
        folder.Write("tone.wav", WaveFiles::Pcm16(1, rate, samples));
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
        child.test = "AudioWaveOutput.ChildProcessPlaysTheSound";
        child.set = {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + folder.path + "/alsoft.conf",
                     std::string(soundVariable) + "=" + folder.path + "/tone.wav"};
        ASSERT_EQ(child.Run(), 0);

        std::vector<std::int16_t> output = ReadSamples(folder.Read("output.wav"));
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
}
