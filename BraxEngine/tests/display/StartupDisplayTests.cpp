/*
 * Checks the engine's start-up and shut-down on a display by running this test binary again as a
 * child process. Each case chooses the audio driver and the folder named in argv0, and three
 * things are then compared. First, the report file that the child writes. Second, the lines of the
 * HTML log, in order. Third, the lines on standard error, in order. The child test skips itself
 * unless the parent has set the report variable, so it only runs when a case launches it.
 */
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
        // The child's working directory is compared as a string, so root is resolved once through
        // any symbolic links and both sides spell the path the same way.
        const fs::path root = fs::canonical(folder.path);
        fs::create_directories(root / "data" / "var" / "logs");
        // With argv0 under bin, the expected working directory is root/data, which is ../data
        // taken from bin.
        folder.Write("bin/config.lua", "Directories = { Data = '../data' }\n");

        // A Lua long-bracket string takes the path as written, so backslashes or quotes in
        // BRAX_DATA_DIR are not read as escapes.
        folder.Write("assembled/config.lua", std::string("Directories = { Data = [[") + BRAX_DATA_DIR + "]] }\n");
        folder.Write("log.lua", "LogFile = [[" + (root / "data" / "var" / "logs" / "engine.html").string() + "]]\n");

        struct Case
        {
            const char* name;
            const char* drivers;
            const char* executableFolder;
            fs::path workingDirectory;
            bool started;
            std::vector<std::string> lines;
            // In order on standard error.
            std::vector<std::string> errors;
        };
        // There are two cases that start fully with the null driver, and one whose driver names no
        // output and so stops after "Starting Audio Sub-System...".
        const Case cases[] = {
            {"null audio output", "null", "bin", root / "data", true,
             {"Starting Rendering Sub-System...", "Loading Shaders...", "Starting Audio Sub-System...",
              "Initializing Texture Library...", "Initializing Material Library...", "Initializing Model Library..."},
             {}},
            {"the assembled data folder with its shaders", "null", "assembled", fs::canonical(BRAX_DATA_DIR), true,
             {"Starting Rendering Sub-System...", "Loading Shaders...", "Starting Audio Sub-System...",
              "Initializing Texture Library...", "Initializing Material Library...", "Initializing Model Library..."},
             {}},
            {"no audio device", "no-such-output", "bin", root / "data", false,
             {"Starting Rendering Sub-System...", "Loading Shaders...", "Starting Audio Sub-System...",
              "AudioComposer - Failed to open device."},
             {"AudioComposer - Failed to open device.\n",
              "No sound output could be opened with ALSOFT_DRIVERS=no-such-output; ALSOFT_DRIVERS=null starts the game "
              "without sound.\n"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Every case reuses the same three files; the report and the log are removed first so
            // that a case cannot pass on what the previous one wrote.
            const fs::path reportFile = root / "report.txt";
            const fs::path logFile = root / "data" / "var" / "logs" / "engine.html";
            const fs::path errorFile = root / "errors.txt";
            fs::remove(reportFile);
            fs::remove(logFile);

            ChildProcess child;
            // Names the skip-guarded test above, so the child runs only that test.
            child.test = "EngineStartupOnADisplay.ChildProcessStartsAndShutsDown";
            // argv0 is the only launch setting that differs between the bin and assembled cases,
            // so its folder is what chooses between bin/config.lua and assembled/config.lua.
            child.argv0 = (root / c.executableFolder / "game").string();
            child.arguments = {"--config", (root / "log.lua").string()};
            child.set = {std::string(StartupChild::reportVariable) + "=" + reportFile.string(),
                         std::string("ALSOFT_DRIVERS=") + c.drivers};
            child.workingDirectory = root.string();
            child.standardErrorFile = errorFile.string();
            // Exit code 0 is expected even in the no-device case: stopping at the audio must still
            // end in a clean shut-down.
            EXPECT_EQ(child.Run(), 0);

            auto report = StartupChild::ReadReport(reportFile.string());
            EXPECT_EQ(report["started"], c.started ? "1" : "0");
            EXPECT_EQ(report["workingDirectory"], c.workingDirectory.string());
            EXPECT_EQ(report["shutDown"], "1");
            // Only the assembled folder holds shader libraries.
            EXPECT_EQ(report["shaders"] != "0", c.executableFolder == std::string("assembled")) << report["shaders"];

            std::string log = StartupChild::ReadFile(logFile);
            // The log is HTML, with spaces written as &nbsp;. Replacing each one with a space lets
            // the plain expected lines match. The search resumes at the same index because each
            // replacement is shorter than the entity it removes.
            for (size_t space = log.find("&nbsp;"); space != std::string::npos; space = log.find("&nbsp;", space))
                log.replace(space, 6, " ");
            // previous stays at the start of each match, so the lines must appear in nondecreasing
            // order. A missing line leaves previous where it was, so the lines after it are still
            // checked.
            size_t previous = 0;
            for (const std::string& line : c.lines)
            {
                size_t found = log.find(line, previous);
                EXPECT_NE(found, std::string::npos) << line << " missing or out of order";
                if (found != std::string::npos)
                    previous = found;
            }
            if (!c.started)
            {
                // A start-up stopped at the audio must never reach the texture library.
                EXPECT_EQ(log.find("Initializing Texture Library..."), std::string::npos);
            }

            // The sound libraries write lines of their own there.
            const std::string errors = StartupChild::ReadFile(errorFile);
            size_t next = 0;
            for (const std::string& line : c.errors)
            {
                // Unlike the log check, next moves past the whole line, so a repeated expected
                // line must appear twice.
                size_t found = errors.find(line, next);
                EXPECT_NE(found, std::string::npos) << line << " missing or out of order in:\n" << errors;
                if (found != std::string::npos)
                    next = found + line.size();
            }
            if (c.errors.empty())
            {
                // A case with no expected errors allows the sound libraries' own output but
                // nothing from AudioComposer.
                EXPECT_EQ(errors.find("AudioComposer"), std::string::npos) << errors;
            }
        }
    }
}
