/*
 * Tests the WAV sound streamer in several areas: picking a streamer by file extension, reading the
 * RIFF header and chunks, reading data in 16384-byte chunks, seeking and re-initialising. Header
 * parsing must yield a format code, a sample rate and a data size. Each test runs inside a
 * TemporaryWorkingFolder, with the engine configuration reset before and after. Open writes the
 * bytes to sound.wav and initialises a streamer on it while capturing standard output into
 * messages. Cases that must fail are therefore checked by the text the streamer printed. File
 * images are built with the WaveFiles helpers File, Chunk, Format, FormatFields, Pcm16 and
 * Samples.
 */
#include <BraxEngine/SoundStreamer_WAV.h>

#include "EngineStateReset.h"
#include "TemporaryWorkingFolder.h"
#include "WaveFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using BraxEngine::SoundStreamer_WAV;
    using namespace WaveFiles;

    class SoundStreamerTest : public testing::Test
    {
    protected:
        // Reset on both sides, so no test sees settings left by another.
        void SetUp() override { ResetEngineConfiguration(); }
        void TearDown() override { ResetEngineConfiguration(); }

        // Initialises a streamer over the bytes; what it posted lands in `messages`.
        std::unique_ptr<SoundStreamer_WAV> Open(const std::string& bytes, bool expectedResult)
        {
            folder.Write("sound.wav", bytes);
            auto streamer = std::make_unique<SoundStreamer_WAV>("sound.wav");
            // Initialise reports its problems on standard output, so only that call is captured.
            testing::internal::CaptureStdout();
            bool result = streamer->Initialise();
            messages = testing::internal::GetCapturedStdout();
            // On a mismatch, the captured text shows why.
            EXPECT_EQ(result, expectedResult) << messages;
            return streamer;
        }

        TemporaryWorkingFolder folder;
        std::string messages;
        // One Read's worth of space, matching GetChunkSize.
        std::vector<char> chunk = std::vector<char>(16384);
    };

    // Only a name ending in ".wav", in any letter case and with or without a directory, gives a
    // SoundStreamer_WAV. A bare "wav", a further extension, an empty extension, an empty name or
    // null do not.
    TEST_F(SoundStreamerTest, StreamersAreChosenByTheExtensionInAnyCase)
    {
        struct Case { const char* name; bool wave; };
        const Case cases[] = {
            {"a.wav", true}, {"a.WAV", true}, {"sounds/b.Wav", true}, {"a.ogg", false},
            {"wav", false}, {"a.wav.bak", false}, {"a.", false}, {"", false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::unique_ptr<BraxEngine::SoundStreamer> streamer(BraxEngine::CreateSoundStreamer(c.name));
            EXPECT_EQ(dynamic_cast<SoundStreamer_WAV*>(streamer.get()) != nullptr, c.wave);
        }
        EXPECT_EQ(BraxEngine::CreateSoundStreamer(nullptr), nullptr);
    }

    TEST_F(SoundStreamerTest, ThePathIsMadeAbsoluteAgainstTheWorkingDirectory)
    {
        // Construction only records the path, joined to the working folder with a slash. No file
        // is opened and no format is known until Initialise.
        SoundStreamer_WAV streamer("sounds/x.wav");
        EXPECT_EQ(std::string(streamer.absolutePath.c_str()), folder.path + "/sounds/x.wav");
        EXPECT_EQ(streamer.GetChunkSize(), 16384u);
        EXPECT_EQ(streamer.formatCode, SoundStreamer_WAV::noFormat);
        EXPECT_EQ(streamer.file, nullptr);
    }

    TEST_F(SoundStreamerTest, HeadersAndChunksGiveTheirFieldsOrTheirMessage)
    {
        // The 100 bytes every successful case must read back, or a prefix of them when its data
        // chunk is shorter.
        const std::string pcm = Samples(100);
        // Failing cases cover these rules: the RIFF tag is matched case-sensitively, and a file
        // cut inside its size field counts as size 0. Format tags 3 and 0xFFFE are refused, and a
        // 14-byte fmt chunk is too short while 16, 18 and 40 bytes are taken. A chunk whose size
        // runs past the file end stops the search, so fmt and data go unfound.
        struct Case
        {
            const char* name;
            std::string bytes;
            const char* message;   // null: initialises
            std::uint32_t formatCode;
            // A declared size past the end of the file is cut to the bytes actually present, e.g.
            // 100 for the truncated case.
            std::uint64_t dataSize;
        };
        // Among passing cases, fmt and data may come in either order and in capitals. LIST chunks
        // and an odd-sized chunk with its pad byte are skipped. 24-bit sizes 99 and 96 are
        // multiples of their 3- and 6-byte frames. Three channels or 32-bit integers still
        // initialise but give noFormat.
        const Case cases[] = {
            {"lower-case riff", File(Format(1, 8000, 8) + Chunk("data", pcm), "riff"),
             "SoundStreamer_WAV::ReadRIFFHeader() - File is not a RIFF file.", 0, 0},
            {"RIFF size 0", File(Format(1, 8000, 8) + Chunk("data", pcm), "RIFF", "WAVE", 0),
             "SoundStreamer_WAV::ReadRIFFHeader() - File size is 0.", 0, 0},
            {"not WAVE", File(Format(1, 8000, 8) + Chunk("data", pcm), "RIFF", "AVI "),
             "SoundStreamer_WAV::ReadRIFFHeader() - File is not a WAVE file.", 0, 0},
            {"empty file", "", "SoundStreamer_WAV::ReadRIFFHeader() - File is not a RIFF file.", 0, 0},
            {"cut in the size", "RIFF\x10", "SoundStreamer_WAV::ReadRIFFHeader() - File size is 0.", 0, 0},
            {"format 3", File(Format(1, 8000, 32, 3) + Chunk("data", pcm)),
             "SoundStreamer_WAV::ReadRIFFChunks() - Unsupported compression format.", 0, 0},
            {"extensible tag", File(Chunk("fmt ", FormatFields(0xFFFE, 2, 44100, 16) + UInt16(22) + std::string(22, '\1')) +
                                    Chunk("data", pcm)),
             "SoundStreamer_WAV::ReadRIFFChunks() - Unsupported compression format.", 0, 0},
            {"fmt of 14 bytes", File(Chunk("fmt ", FormatFields(1, 1, 8000, 8).substr(0, 14)) + Chunk("data", pcm)),
             "SoundStreamer_WAV::ReadRIFFChunks() - The \"fmt \" chunk is too short", 0, 0},
            {"no data", File(Format(1, 8000, 8)),
             "SoundStreamer_WAV::ReadRIFFChunks() - FMT and/or DATA chunks were not found.", 0, 0},
            {"no fmt", File(Chunk("data", pcm)),
             "SoundStreamer_WAV::ReadRIFFChunks() - FMT and/or DATA chunks were not found.", 0, 0},
            {"a chunk larger than the file", File(Chunk("junk", "", 0xFFFFFFFF) + Format(1, 8000, 8) + Chunk("data", pcm)),
             "SoundStreamer_WAV::ReadRIFFChunks() - FMT and/or DATA chunks were not found.", 0, 0},
            {"8-bit mono", File(Format(1, 8000, 8) + Chunk("data", pcm)), nullptr, SoundStreamer_WAV::Mono8, 100},
            {"8-bit stereo", File(Format(2, 8000, 8) + Chunk("data", pcm)), nullptr, SoundStreamer_WAV::Stereo8, 100},
            {"16-bit mono", Pcm16(1, 8000, pcm), nullptr, SoundStreamer_WAV::Mono16, 100},
            {"16-bit stereo", Pcm16(2, 8000, pcm), nullptr, SoundStreamer_WAV::Stereo16, 100},
            {"24-bit mono", File(Format(1, 8000, 24) + Chunk("data", pcm.substr(0, 99))), nullptr, SoundStreamer_WAV::Mono24, 99},
            {"24-bit stereo", File(Format(2, 8000, 24) + Chunk("data", pcm.substr(0, 96))), nullptr, SoundStreamer_WAV::Stereo24, 96},
            {"three channels", File(Format(3, 8000, 16) + Chunk("data", pcm.substr(0, 96))), nullptr, SoundStreamer_WAV::noFormat, 96},
            {"32-bit integers", File(Format(1, 8000, 32) + Chunk("data", pcm)), nullptr, SoundStreamer_WAV::noFormat, 100},
            {"data before fmt", File(Chunk("data", pcm) + Format(1, 8000, 16)), nullptr, SoundStreamer_WAV::Mono16, 100},
            {"DATA and FMT in capitals", File(Chunk("FMT ", FormatFields(1, 1, 8000, 16)) + Chunk("DATA", pcm)), nullptr,
             SoundStreamer_WAV::Mono16, 100},
            {"LIST between", File(Format(1, 8000, 16) + Chunk("LIST", "INFOISFT\x05\0\0\0test\0\0", -1) + Chunk("data", pcm)),
             nullptr, SoundStreamer_WAV::Mono16, 100},
            {"odd chunk with its pad byte", File(Chunk("junk", "abc") + Format(1, 8000, 16) + Chunk("data", pcm)), nullptr,
             SoundStreamer_WAV::Mono16, 100},
            {"fmt of 18 bytes", File(Chunk("fmt ", FormatFields(1, 2, 8000, 16) + UInt16(0)) + Chunk("data", pcm)), nullptr,
             SoundStreamer_WAV::Stereo16, 100},
            {"fmt of 40 bytes, tag 1", File(Chunk("fmt ", FormatFields(1, 2, 8000, 16) + UInt16(22) + std::string(22, '\7')) +
                                            Chunk("data", pcm)),
             nullptr, SoundStreamer_WAV::Stereo16, 100},
            {"truncated data", File(Format(1, 8000, 16) + Chunk("data", pcm, 100000)), nullptr, SoundStreamer_WAV::Mono16, 100},
            {"empty data", File(Format(1, 8000, 16) + Chunk("data", "")), nullptr, SoundStreamer_WAV::Mono16, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::unique_ptr<SoundStreamer_WAV> streamer = Open(c.bytes, c.message == nullptr);
            if (c.message != nullptr)
            {
                EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
                continue;
            }
            // A successful Initialise prints nothing.
            EXPECT_EQ(messages, "");
            EXPECT_EQ(streamer->formatCode, c.formatCode);
            EXPECT_EQ(streamer->GetDataSize(), c.dataSize);
            EXPECT_EQ(streamer->sampleRate, 8000u);
            // The first chunk holds the samples and zero bytes after them.
            EXPECT_EQ(streamer->Read(chunk.data()), c.dataSize);
            EXPECT_EQ(std::string(chunk.data(), c.dataSize), pcm.substr(0, c.dataSize));
            EXPECT_EQ(std::string(chunk.data() + c.dataSize, chunk.size() - c.dataSize), std::string(chunk.size() - c.dataSize, '\0'));
            // Once the data is used up, Read returns 0 to mark the end.
            EXPECT_EQ(streamer->Read(chunk.data()), 0u);
        }
    }

    TEST_F(SoundStreamerTest, TheEndIsReportedOnceThenTheSoundStartsAgain)
    {
        // 2 x 16384 + 10 bytes read as two full chunks, a 10-byte remainder and then a 0.
        const std::string samples = Samples(2 * 16384 + 10);
        std::unique_ptr<SoundStreamer_WAV> streamer = Open(Pcm16(2, 44100, samples), true);
        // The second round starts from the first bytes again, showing that the 0 comes once and
        // the next Read rewinds to the start of the data.
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(round);
            EXPECT_EQ(streamer->Read(chunk.data()), 16384u);
            EXPECT_EQ(std::string(chunk.data(), 16384), samples.substr(0, 16384));
            EXPECT_EQ(streamer->Read(chunk.data()), 16384u);
            EXPECT_EQ(streamer->Read(chunk.data()), 10u);
            EXPECT_EQ(std::string(chunk.data(), 10), samples.substr(2 * 16384, 10));
            EXPECT_EQ(streamer->Read(chunk.data()), 0u);
        }
    }

    TEST_F(SoundStreamerTest, SeekMovesByWholeMillisecondsWithinTheData)
    {
        std::unique_ptr<SoundStreamer_WAV> streamer = Open(Pcm16(2, 44100, Samples(300000)), true);
        struct Case { double seconds; std::uint64_t offset; };
        // 16-bit stereo at 44100 Hz is counted as 176 bytes per whole millisecond. So 1.5 s gives
        // 176 x 1500, and 0.0019 s drops to 1 ms, giving 176. Negative times clamp to 0, and
        // anything past the end, even 1e30, clamps to the 300000 data bytes.
        const Case cases[] = {
            {1.5, 176 * 1500}, {0, 0}, {0.0019, 176}, {-1, 0}, {5, 300000}, {1e30, 300000},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.seconds);
            streamer->Seek(c.seconds);
            // The file position is measured from dataOffset, where the samples begin.
            EXPECT_EQ(static_cast<std::uint64_t>(ftello(streamer->file)), streamer->dataOffset + c.offset);
        }
    }

    TEST_F(SoundStreamerTest, InitialiseTwiceFailsTheSecondTime)
    {
        std::unique_ptr<SoundStreamer_WAV> streamer = Open(Pcm16(1, 8000, Samples(10)), true);
        // A second Initialise on an open streamer fails. After Close releases the file, Initialise
        // succeeds again.
        EXPECT_FALSE(streamer->Initialise());
        streamer->Close();
        EXPECT_EQ(streamer->file, nullptr);
        EXPECT_TRUE(streamer->Initialise());

        // A nonexistent file fails Initialise, and Read on that streamer then returns 0.
        SoundStreamer_WAV missing("missing.wav");
        EXPECT_FALSE(missing.Initialise());
        EXPECT_EQ(missing.Read(chunk.data()), 0u);
    }
}
