#include "../ChildProcess.h"
#include "../StartupChild.h"
#include "../TemporaryWorkingFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    TEST(EngineStartupOnADisplay, ChildProcessStartsAndShutsDown)
    {
        if (std::getenv(StartupChild::reportVariable) == nullptr)
            GTEST_SKIP() << "run by the other start-up tests";
        StartupChild::Run();
    }

    // With a display the start-up runs to its end, or stops at the audio
    // when OpenAL has no device; either way shut-down is clean.
    TEST(EngineStartupOnADisplay, StartsEverythingInOrderOrStopsAtTheAudio)
    {
        TemporaryWorkingFolder folder;
        const fs::path root = fs::canonical(folder.path);
        fs::create_directories(root / "data" / "var" / "logs");
        folder.Write("bin/config.lua", "Directories = { Data = '../data' }\n");

        struct Case { const char* name; const char* drivers; bool started; std::vector<std::string> lines; };
        const Case cases[] = {
            {"null audio output", "null", true,
             {"Starting Rendering Sub-System...", "Loading Shaders...", "Starting Audio Sub-System...",
              "Initializing Texture Library...", "Initializing Material Library...", "Initializing Model Library..."}},
            {"no audio device", "no-such-output", false,
             {"Starting Rendering Sub-System...", "Loading Shaders...", "Starting Audio Sub-System...",
              "AudioComposer - Failed to open device."}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const fs::path reportFile = root / "report.txt";
            const fs::path logFile = root / "data" / "var" / "logs" / "engine.html";
            fs::remove(reportFile);
            fs::remove(logFile);

            ChildProcess child;
            child.test = "EngineStartupOnADisplay.ChildProcessStartsAndShutsDown";
            child.argv0 = (root / "bin" / "game").string();
            child.set = {std::string(StartupChild::reportVariable) + "=" + reportFile.string(),
                         std::string("ALSOFT_DRIVERS=") + c.drivers};
            child.workingDirectory = root.string();
            EXPECT_EQ(child.Run(), 0);

            auto report = StartupChild::ReadReport(reportFile.string());
            EXPECT_EQ(report["started"], c.started ? "1" : "0");
            EXPECT_EQ(report["workingDirectory"], (root / "data").string());
            EXPECT_EQ(report["shutDown"], "1");

            std::string log = StartupChild::ReadFile(logFile);
            for (size_t space = log.find("&nbsp;"); space != std::string::npos; space = log.find("&nbsp;", space))
                log.replace(space, 6, " ");
            size_t previous = 0;
            for (const std::string& line : c.lines)
            {
                size_t found = log.find(line, previous);
                EXPECT_NE(found, std::string::npos) << line << " missing or out of order";
                if (found != std::string::npos)
                    previous = found;
            }
            if (!c.started)
                EXPECT_EQ(log.find("Initializing Texture Library..."), std::string::npos);
        }
    }
}
