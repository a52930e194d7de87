#pragma once

#include <BraxEngine/Config.h>
#include <BraxEngine/Log.h>

#include <BraxCore/Script.h>

#include <cstdlib>

// Returns the engine's process-wide configuration and log to the state of a
// fresh process, so each test starts from nothing.
inline void ResetEngineConfiguration()
{
    BraxEngine::StopLogging();
    delete BraxEngine::configScript;
    BraxEngine::configScript = nullptr;
    delete BraxEngine::userConfigScript;
    BraxEngine::userConfigScript = nullptr;
    std::free(BraxEngine::dataDirectory);
    BraxEngine::dataDirectory = nullptr;
}
