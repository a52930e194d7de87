#pragma once

#include <BraxEngine/Config.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Startup.h>
#include <BraxEngine/ThreadCache.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The engine starts once per process: each start-up test runs the child test
// that includes this in a process of its own, with the command line it wants
// (its arguments are the child's), and reads what the child reports.
namespace StartupChild
{
    const char* const reportVariable = "BRAX_STARTUP_REPORT";

    // Starts and shuts the engine down with this process's own command line,
    // and writes what it found to the report file.
    inline void Run()
    {
        std::ifstream commandLineFile("/proc/self/cmdline", std::ios::binary);
        std::string commandLine((std::istreambuf_iterator<char>(commandLineFile)), std::istreambuf_iterator<char>());
        std::vector<std::string> words;
        for (size_t start = 0; start < commandLine.size();)
        {
            size_t end = commandLine.find('\0', start);
            if (end == std::string::npos)
                end = commandLine.size();
            words.push_back(commandLine.substr(start, end - start));
            start = end + 1;
        }
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);

        bool started = BraxEngine::Startup(static_cast<int>(words.size()), argv.data());
        std::ofstream report(std::getenv(reportVariable));
        report << "started=" << (started ? 1 : 0) << "\n";
        report << "workingDirectory=" << std::filesystem::current_path().string() << "\n";
        report << "width=" << BraxEngine::GetConfigInteger("Display.Width") << "\n";
        const char* logFile = BraxEngine::GetLogFileName();
        report << "logFile=" << (logFile != nullptr ? logFile : "(none)") << "\n";
        report << "cachedThreads=" << (BraxEngine::ThreadCache::cachedThreads != nullptr ? BraxEngine::ThreadCache::cachedThreads->count : 0) << "\n";
        report << "shaders=" << BraxEngine::ShaderLibrary::shaders.count << "\n";
        report.flush();

        BraxEngine::Shutdown();
        EXPECT_EQ(BraxEngine::configScript, nullptr);
        EXPECT_EQ(BraxEngine::engineLog, nullptr);
        EXPECT_EQ(BraxEngine::ThreadCache::cachedThreads, nullptr);
        EXPECT_EQ(BraxEngine::ShaderLibrary::shaders.count, 0u);
        report << "shutDown=1\n";
    }

    inline std::map<std::string, std::string> ReadReport(const std::string& path)
    {
        std::map<std::string, std::string> values;
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line))
        {
            size_t equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return values;
    }

    inline std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
}
