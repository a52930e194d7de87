#include <BraxEngine/Startup.h>

#include <BraxEngine/AudioComposer.h>
#include <BraxEngine/Config.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2DLibrary.h>
#include <BraxEngine/ThreadCache.h>

#include <BraxCore/CommandLine.h>
#include <BraxCore/IO.h>
#include <BraxCore/Script.h>

#include "configuration/EarlyErrors.h"
#include "ExecutableFolder.h"
#include "StandardStreams.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace BraxEngine
{
    namespace
    {
        // The first value of the option "config", or null.
        const char* FindConfigFile(const BraxCore::CommandLine& commandLine)
        {
            BraxCore::SearchResult found = commandLine.options.Find("config");
            if (!found.exists)
                return nullptr;
            const BraxCore::Vector<char*>* values = commandLine.options.buffer[found.index]->value;
            // The vector's last entry is always a null that its count includes.
            return values != nullptr && values->count > 1 ? values->buffer[0] : nullptr;
        }

        // A data folder that cannot be entered leaves every relative path of
        // the game in the executable's folder, where its data is not: said
        // here, the rest of the game's messages make sense.
        void EnterDataFolder(const char* folder)
        {
            if (BraxCore::IO::SetCurrentDirectory(folder))
                return;
            const std::string reason = std::strerror(errno);
            std::string named = std::string("\"") + folder + "\"";
            const char* from = BraxCore::IO::GetCurrentDirectory();
            if (folder[0] != '/' && from[0] != '\0')
                named += std::string(" (from ") + from + ")";
            ReportEarlyError(("BraxEngine::Startup() - The data folder " + named +
                              " that config.lua names could not be entered: " + reason + ".")
                                 .c_str());
        }
    }

    bool Startup(int argc, char** argv)
    {
        OpenClosedStandardStreams();
        BraxCore::CommandLine commandLine(argc, argv);

        // Started through PATH, the first argument names no folder: the
        // system still knows where the executable is, and "config.lua" is
        // beside it.
        std::string executableFolder = commandLine.executableFolder != nullptr ? commandLine.executableFolder : "";
        if (executableFolder.empty())
            executableFolder = GetExecutableFolder();
        if (!executableFolder.empty())
            BraxCore::IO::SetCurrentDirectory(executableFolder.c_str());

        if (LoadUserConfig() && dataDirectory != nullptr && dataDirectory[0] != '\0')
            EnterDataFolder(dataDirectory);

        if (CreateConfigScript())
        {
            const char* configFile = FindConfigFile(commandLine);
            if (configFile != nullptr)
                ExecuteConfigFile(configFile);
        }

        StartLogging(GetLogFileName());
        ThreadCache::Startup();

        Log("Starting Rendering Sub-System...");
        if (!Renderer::Startup())
            return false;

        Log("Loading Shaders...");
        ShaderLibrary::LoadFromDirectory("engine/shaders/cg");
        ShaderLibrary::LoadFromDirectory("shaders/cg");

        Log("Starting Audio Sub-System...");
        if (!AudioComposer::Startup())
            return false;

        Log("Initializing Texture Library...");
        Log("Initializing Material Library...");
        Log("Initializing Model Library...");
        return true;
    }

    void Shutdown()
    {
        ModelLibrary::Shutdown();
        MaterialLibrary::Shutdown();
        ShaderLibrary::Shutdown();
        Texture2DLibrary::Shutdown();
        // Models deleted with the game mark their skinned arrays after the last
        // frame's pass; their GL records go with the renderer's context.
        GarbageCollector::Shutdown();
        Renderer::Shutdown();
        AudioComposer::Shutdown();

        delete configScript;
        configScript = nullptr;
        StopLogging();
        ThreadCache::Shutdown();
    }
}
