#pragma once

namespace BraxEngine
{
    // The process's start-up, called once and first: standard streams the
    // process was started without are opened on /dev/null; the working directory
    // becomes the executable's folder, then the data folder that its
    // "config.lua" names; the engine configuration (with the file of the
    // option "config"), the log, the thread cache, the renderer, the shaders
    // and the audio start in that order. True when the renderer and the audio
    // started.
    bool Startup(int argc, char** argv);

    // Releases everything start-up made, whether or not it succeeded; called
    // once and last.
    void Shutdown();
}
