/*
 * Runs the engine's start-up in child processes, one per case, each with its own config.lua beside
 * a pretend executable, its own command line and an environment with no display, then checks the
 * report each child writes and the log file it leaves. The first test does the starting only when
 * the report variable is set, which the second test sets for every child; run in the normal way it
 * skips. Each case rewrites bin/config.lua and deletes the old report before its child starts, so
 * nothing from one case is read in the next.
 */
#include "ChildProcess.h"
#include "StartupChild.h"
#include "TemporaryWorkingFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // The child's side: the second test runs this one test by name in each child, and
    // StartupChild::Run rebuilds argv from the process's own command line before handing it to
    // Startup.
    TEST(EngineStartup, ChildProcessStartsAndShutsDown)
    {
        // Without the variable there is no report file to write to, so a run of the whole suite
        // passes over this test.
        if (std::getenv(StartupChild::reportVariable) == nullptr)
            GTEST_SKIP() << "run by the other start-up tests";
        StartupChild::Run();
    }

    // Without a display the renderer cannot start: these starts end after
    // "Starting Rendering Sub-System...", having done everything before it.
    TEST(EngineStartup, StartsUpToTheRendererFromTheRightFolderWithTheRightConfiguration)
    {
        // The folder becomes this process's working directory, but each child is started in
        // elsewhere. Because no case expects elsewhere, a start-up that never changed directory
        // fails every case.
        TemporaryWorkingFolder folder;
        // The temporary path may hold a symbolic link, so it is resolved first. That way the
        // expected paths are spelled the same way as the child's current_path() and its messages.
        const fs::path root = fs::canonical(folder.path);
        const fs::path bin = root / "bin";
        const fs::path data = root / "data";
        const fs::path elsewhere = root / "elsewhere";
        // Each working directory a case can end in has var/logs, where the default log and
        // settings.lua's log are written.
        fs::create_directories(bin / "var" / "logs");
        fs::create_directories(data / "var" / "logs");
        fs::create_directories(elsewhere);
        // This text, written as config.lua, sends the engine from bin to ../data, which is data.
        const std::string dataConfig = "Directories = { Data = '../data' }\n";
        folder.Write("data/settings.lua", "Display.Width = 1024\nLogFile = 'var/logs/settings.txt'\n");
        // The table is never closed, so Lua cannot compile the file and runs none of it. The width
        // line is therefore not applied, and the case expects the default of 1280.
        folder.Write("data/broken.lua", "Display.Width = 1024\nDisplay = {\n");
        // A long-bracket string holds the absolute path as it is, so its characters need no
        // escaping.
        folder.Write("path.lua", "LogFile = [[" + (root / "path-log.txt").string() + "]]\n");
        // There is no nowhere folder under data, so the log named here cannot be created.
        folder.Write("data/unwritable-log.lua", "LogFile = 'nowhere/engine.html'\n");

        struct Case
        {
            const char* name;
            std::string config;             // "config.lua" beside the executable; empty: none
            // The child's argv[0]. It is either a path inside bin, as if the executable lay there,
            // or a bare name with no folder.
            std::string argv0;
            std::vector<std::string> arguments;
            fs::path workingDirectory;      // after start-up
            // The Display.Width the child reports; 1280 where no file read sets it.
            int width;
            fs::path log;                   // empty: none can be written
            // Each of these must appear in the log once every &nbsp; has been turned into a space;
            // notLogged lists what must not appear.
            std::vector<std::string> logged;
            std::vector<std::string> notLogged;
            // Each of these must appear on the child's standard error with a newline right after
            // it.
            std::vector<std::string> toStandardError;
        };
        const std::string startingRenderer = "Starting Rendering Sub-System...";
        // The loader's message as it stands, then the display it tried.
        const std::string noContext =
            "Error creating OpenGL context. Failed to create basic OpenGL context. No X display was tried: "
            "DISPLAY is not set.";
        // With no config.lua next to the executable, the message names bin as the place that was
        // searched.
        const std::string noConfig =
            "config.lua: Could not find file: config.lua (looked for in " + bin.string() + ": No such file or directory)";
        // As config.lua's: where a file of the option "config" was looked for.
        const std::string missingConfig = "nothing.lua: Could not find file: nothing.lua (looked for in " +
                                          data.string() + ": No such file or directory)";
        // In every case the renderer fails, so started is always 0. What the cases differ in is
        // the directory start-up left the child in, the width it read and where the log went.
        const Case cases[] = {
            {"no config.lua", "", (bin / "game").string(), {}, bin, 1280, bin / "var/logs/engine.html",
             {noConfig, startingRenderer, noContext}, {"Loading Shaders..."}, {noConfig, noContext}},
            // The name, as relative as the setting gives it, then where that
            // is and why the system refused it.
            {"a log file that cannot be created", dataConfig, (bin / "game").string(), {"--config", "unwritable-log.lua"},
             data, 1280, fs::path(), {}, {},
             {"BraxEngine::StartLogging() - Could not create the log file: nowhere/engine.html (" + data.string() +
                  "/nowhere/engine.html: No such file or directory)",
              noContext}},
            {"Data set", dataConfig, (bin / "game").string(), {}, data, 1280, data / "var/logs/engine.html",
             {startingRenderer}, {"config.lua", "Could not find file"}, {}},
            {"Data names no folder", "Directories = { Data = '../nowhere' }", (bin / "game").string(), {}, bin, 1280,
             bin / "var/logs/engine.html",
             {"../nowhere", "(from " + bin.string() + ") that config.lua names could not be entered: No such file or directory.",
              startingRenderer},
             {}, {}},
            {"--config without a value", dataConfig, (bin / "game").string(), {"--config"}, data, 1280,
             data / "var/logs/engine.html", {startingRenderer}, {"Could not find file"}, {}},
            {"--config with a value", dataConfig, (bin / "game").string(), {"--config", "settings.lua"}, data, 1024,
             data / "var/logs/settings.txt", {startingRenderer}, {}, {}},
            {"--config naming no file", dataConfig, (bin / "game").string(), {"--config", "nothing.lua"}, data, 1280,
             data / "var/logs/engine.html",
             {missingConfig, startingRenderer}, {}, {missingConfig, noContext}},
            {"--config that Lua cannot read", dataConfig, (bin / "game").string(), {"--config", "broken.lua"}, data,
             1280, data / "var/logs/engine.html", {"broken.lua: broken.lua:", startingRenderer}, {}, {}},
            {"through PATH from another folder", "", "BraxEngine_tests", {"--config", (root / "path.lua").string()},
             fs::canonical(BRAX_DATA_DIR), 1280, root / "path-log.txt", {startingRenderer}, {"config.lua:"}, {}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // remove does nothing if there is no file, so a case with an empty config runs with no
            // config.lua at all.
            fs::remove(bin / "config.lua");
            if (!c.config.empty())
                folder.Write("bin/config.lua", c.config);
            const fs::path reportFile = root / "report.txt";
            // Deleting the report first means a child that writes none leaves empty values, not
            // the previous case's.
            fs::remove(reportFile);

            ChildProcess child;
            child.test = "EngineStartup.ChildProcessStartsAndShutsDown";
            child.argv0 = c.argv0;
            child.arguments = c.arguments;
            // The report's path reaches the child through the environment; StartupChild::Run reads
            // it from there.
            child.set = {std::string(StartupChild::reportVariable) + "=" + reportFile.string(), "ALSOFT_DRIVERS=null"};
            // With neither display variable set, the renderer cannot start, so every child stops
            // at the same point, with noContext on standard error.
            child.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
            child.workingDirectory = elsewhere.string();
            const fs::path standardError = root / "standard-error.txt";
            child.standardErrorFile = standardError.string();
            EXPECT_EQ(child.Run(), 0);
            const std::string told = StartupChild::ReadFile(standardError);
            for (const std::string& line : c.toStandardError)
                EXPECT_NE(told.find(line + "\n"), std::string::npos) << line << " not on standard error: " << told;

            auto report = StartupChild::ReadReport(reportFile.string());
            EXPECT_EQ(report["started"], "0");
            EXPECT_EQ(report["workingDirectory"], c.workingDirectory.string());
            EXPECT_EQ(report["width"], std::to_string(c.width));
            // An absent value is read as "0" so that stoi does not throw. At least one cached
            // thread shows the thread cache started before the renderer failed.
            EXPECT_GE(std::stoi(report["cachedThreads"].empty() ? "0" : report["cachedThreads"]), 1);
            // shutDown is written only after Shutdown returns and the child's checks run, so an
            // empty value means the child never reached the end of Run.
            EXPECT_EQ(report["shutDown"], "1");

            // The unwritable-log case has no log file to read.
            if (c.log.empty())
                continue;
            std::string log = StartupChild::ReadFile(c.log);
            // The log is HTML and may write spaces as &nbsp;. Turning each one into a space lets
            // messages match as plain text; for example "a&nbsp;b" becomes "a b". The search
            // starts again at the space it just wrote, so nothing is skipped.
            for (size_t space = log.find("&nbsp;"); space != std::string::npos; space = log.find("&nbsp;", space))
                log.replace(space, 6, " ");
            EXPECT_FALSE(log.empty()) << c.log;
            for (const std::string& line : c.logged)
                EXPECT_NE(log.find(line), std::string::npos) << line << " not in " << c.log;
            for (const std::string& line : c.notLogged)
                EXPECT_EQ(log.find(line), std::string::npos) << line << " in " << c.log;
        }
    }
}
