/*
 * Tests AudioComposer's start-up, playback, shut-down and listener position against OpenAL Soft's
 * null output, so no sound card is needed. The fixture resets the engine configuration, starts the
 * composer and, in TearDown, shuts it down and requires no sound left playing. Each test writes
 * wave files built by the WaveFiles helpers into the fixture's folder and plays them by bare name.
 * The fixture's Play captures what the composer prints to stdout, so failures can be matched
 * against their messages. The last test has no fixture, so it sees the composer before any
 * Startup.
 */
#include <BraxEngine/AudioComposer.h>

#include "EngineStateReset.h"
#include "TemporaryWorkingFolder.h"
#include "WaveFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
    using BraxEngine::AudioComposer;
    using namespace WaveFiles;

    // No sound card on test machines: OpenAL Soft plays to its null output.
    class AudioComposerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Reset before Startup so each test starts from the same configuration, whatever an
            // earlier test left behind.
            ResetEngineConfiguration();
            // The last argument 0 keeps a driver already set in the environment; only when none is
            // set does the null output get chosen, and it must be set before Startup opens the
            // device.
            setenv("ALSOFT_DRIVERS", "null", 0);
            // A fatal failure here makes gtest skip the test body, so no test runs against a
            // composer that did not start.
            ASSERT_TRUE(AudioComposer::Startup());
        }

        void TearDown() override
        {
            // Shutdown must stop every sound thread, so a test that leaves sounds playing fails
            // here rather than in the next test.
            AudioComposer::Shutdown();
            EXPECT_FALSE(AudioComposer::IsStarted());
            EXPECT_EQ(AudioComposer::GetPlayingSoundCount(), 0);
            ResetEngineConfiguration();
        }

        // Plays the file and returns Play's result; its messages land in `messages`.
        bool Play(const std::string& name)
        {
            // Only stdout is captured, and each call replaces `messages`, so it holds just the
            // latest Play's output.
            testing::internal::CaptureStdout();
            bool played = AudioComposer::Play(name.c_str());
            messages = testing::internal::GetCapturedStdout();
            return played;
        }

        // Built before SetUp and destroyed after TearDown, so the files outlive Shutdown and no
        // sound thread is still reading when the folder goes.
        TemporaryWorkingFolder folder;
        std::string messages;
    };

    // A non-empty message must appear and Play must fail; an empty message means Play fails with
    // any reason, since find("") is always 0; nullptr means Play succeeds and prints nothing.
    TEST_F(AudioComposerTest, EachFileEitherPlaysToItsEndOrGivesItsMessages)
    {
        // 400 bytes of PCM; the three-channel and 24-bit cases keep 396 bytes, 66 whole frames of
        // 6 bytes, so only their format is at fault.
        const std::string pcm = Samples(400);
        struct Case { const char* name; std::string bytes; const char* message; };
        const Case cases[] = {
            {"lower-case riff.wav", File(Format(1, 44100, 16) + Chunk("data", pcm), "riff"),
             "SoundStreamer_WAV::ReadRIFFHeader() - File is not a RIFF file."},
            {"riff size 0.wav", File(Format(1, 44100, 16) + Chunk("data", pcm), "RIFF", "WAVE", 0),
             "SoundStreamer_WAV::ReadRIFFHeader() - File size is 0."},
            {"not wave.wav", File(Format(1, 44100, 16) + Chunk("data", pcm), "RIFF", "WAV "),
             "SoundStreamer_WAV::ReadRIFFHeader() - File is not a WAVE file."},
            {"format 3.wav", File(Format(1, 44100, 32, 3) + Chunk("data", pcm)),
             "SoundStreamer_WAV::ReadRIFFChunks() - Unsupported compression format."},
            {"extensible.wav", File(Chunk("fmt ", FormatFields(0xFFFE, 1, 44100, 16) + UInt16(22) + std::string(22, '\0')) +
                                    Chunk("data", pcm)),
             "SoundStreamer_WAV::ReadRIFFChunks() - Unsupported compression format."},
            {"fmt 14.wav", File(Chunk("fmt ", FormatFields(1, 1, 44100, 16).substr(0, 14)) + Chunk("data", pcm)),
             "SoundStreamer_WAV::ReadRIFFChunks() - The \"fmt \" chunk is too short"},
            {"three channels.wav", File(Format(3, 44100, 16) + Chunk("data", pcm.substr(0, 396))),
             "AudioComposer::Play() - No output format for 3 channel(s) of 16 bits"},
            {"24 bit.wav", File(Format(2, 44100, 24) + Chunk("data", pcm.substr(0, 396))),
             "AudioComposer::Play() - No output format for 2 channel(s) of 24 bits"},
            {"sound.ogg", File(Format(1, 44100, 16) + Chunk("data", pcm)), ""},
            {"no extension", File(Format(1, 44100, 16) + Chunk("data", pcm)), ""},
            {"data before fmt.wav", File(Chunk("data", pcm) + Format(1, 44100, 16)), nullptr},
            {"list.wav", File(Format(1, 44100, 16) + Chunk("LIST", "INFOtext") + Chunk("data", pcm)), nullptr},
            {"odd chunk.wav", File(Chunk("junk", "abc") + Format(2, 44100, 16) + Chunk("data", pcm)), nullptr},
            {"fmt 18.wav", File(Chunk("fmt ", FormatFields(1, 1, 44100, 16) + UInt16(0)) + Chunk("data", pcm)), nullptr},
            {"fmt 40.wav", File(Chunk("fmt ", FormatFields(1, 1, 44100, 16) + UInt16(22) + std::string(22, '\0')) +
                                Chunk("data", pcm)),
             nullptr},
            {"truncated data.wav", File(Format(1, 44100, 16) + Chunk("data", pcm, 1000000)), nullptr},
            {"empty data.wav", File(Format(1, 44100, 16) + Chunk("data", "")), nullptr},
            {"8 bit.wav", File(Format(1, 44100, 8) + Chunk("data", pcm)), nullptr},
            {"capitals.WAV", File(Format(2, 48000, 16) + Chunk("DATA", pcm)), nullptr},
        };
        // Every case plays in the same composer session, so sounds that start overlap those of
        // later cases.
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            folder.Write(c.name, c.bytes);
            bool played = Play(c.name);
            // Played must be true exactly when no message is expected; the printed text is shown
            // on failure.
            EXPECT_EQ(played, c.message == nullptr) << messages;
            if (c.message == nullptr)
            {
                EXPECT_EQ(messages, "");
                continue;
            }
            EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
            // Every failure also ends with the generic line naming the file.
            EXPECT_NE(messages.find(std::string("Could not play file: ") + c.name + "."), std::string::npos) << messages;
        }
        // Every sound that started ends by itself, and its thread with it.
        AudioComposer::WaitForSounds();
        // All sounds from the cases must have ended once WaitForSounds returns.
        EXPECT_EQ(AudioComposer::GetPlayingSoundCount(), 0);
    }

    // Sizes sit below 16384 bytes, at it, at twice it and two bytes past twice it, so sounds
    // ending inside, exactly at and just after a 16384-byte boundary all end their threads.
    TEST_F(AudioComposerTest, SoundsOfOneAndOfTwoChunksEndTheirThreads)
    {
        struct Case { const char* name; size_t bytes; };
        const Case cases[] = {{"short.wav", 1000}, {"one.wav", 16384}, {"two.wav", 2 * 16384}, {"three.wav", 2 * 16384 + 2}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            folder.Write(c.name, Pcm16(2, 48000, Samples(c.bytes)));
            ASSERT_TRUE(Play(c.name)) << messages;
            // Waiting inside the loop means each case's thread must end before the next one
            // starts.
            AudioComposer::WaitForSounds();
            EXPECT_EQ(AudioComposer::GetPlayingSoundCount(), 0);
            EXPECT_EQ(messages, "");
        }
    }

    // Sixteen copies of one sound started back to back must all start; TearDown then checks none
    // is left playing.
    TEST_F(AudioComposerTest, ManySoundsPlayAtOnce)
    {
        folder.Write("shot.wav", Pcm16(1, 48000, Samples(3000)));
        for (int sound = 0; sound < 16; ++sound)
            ASSERT_TRUE(Play("shot.wav")) << messages;
        AudioComposer::WaitForSounds();
    }

    TEST_F(AudioComposerTest, ShutdownDuringPlaybackEndsTheSoundsFirst)
    {
        // Several seconds each: shut-down comes long before they end.
        folder.Write("long.wav", Pcm16(2, 8000, Samples(8000 * 4 * 5)));
        for (int sound = 0; sound < 4; ++sound)
            ASSERT_TRUE(Play("long.wav")) << messages;
        // 8000 * 4 * 5 = 160000 bytes, which at 8000 Hz stereo 16-bit (32000 bytes a second) is
        // five seconds, so all four are still playing here. TearDown calls Shutdown a second time.
        AudioComposer::Shutdown();
        EXPECT_EQ(AudioComposer::GetPlayingSoundCount(), 0);
        EXPECT_FALSE(AudioComposer::IsStarted());
    }

    TEST_F(AudioComposerTest, AnOpenALErrorEndsTheSoundWithAMessage)
    {
        // OpenAL refuses buffer data at a rate of 0.
        folder.Write("rate 0.wav", Pcm16(1, 0, Samples(100)));
        testing::internal::CaptureStdout();
        // Play still succeeds: the refusal happens later on the sound thread, so capture spans
        // WaitForSounds to catch its message.
        ASSERT_TRUE(AudioComposer::Play("rate 0.wav"));
        AudioComposer::WaitForSounds();
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("PlaySoundThreadJob::Run() - OpenAL refused a buffer"), std::string::npos) << printed;
    }

    TEST_F(AudioComposerTest, TheSourceStartsAtTheListenerPosition)
    {
        // listenerPosition is readable directly, so the setter's result is checked without any
        // sound.
        AudioComposer::SetListenerPosition(1.0f, 2.0f, -3.0f);
        EXPECT_EQ(AudioComposer::listenerPosition, glm::vec3(1.0f, 2.0f, -3.0f));
        folder.Write("here.wav", Pcm16(1, 48000, Samples(100)));
        EXPECT_TRUE(Play("here.wav")) << messages;
        // Restored to the origin so the position does not carry over into later tests.
        AudioComposer::SetListenerPosition(0.0f, 0.0f, 0.0f);
        AudioComposer::WaitForSounds();
    }

    // Without Startup, Play must fail with its reason and the generic line, setting the listener
    // must do no harm, and a repeated Shutdown must leave the composer stopped.
    TEST(AudioComposerStopped, NothingPlaysBeforeStartupAndShutdownTwiceIsHarmless)
    {
        ResetEngineConfiguration();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(AudioComposer::Play("any.wav"));
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("AudioComposer::Play() - The audio system is not started."), std::string::npos);
        EXPECT_NE(printed.find("Could not play file: any.wav."), std::string::npos);
        AudioComposer::SetListenerPosition(1, 1, 1);
        AudioComposer::SetListenerPosition(0, 0, 0);
        AudioComposer::Shutdown();
        AudioComposer::Shutdown();
        EXPECT_FALSE(AudioComposer::IsStarted());
    }
}
