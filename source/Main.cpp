#include "FPSGame.h"
#include "GameData.h"

#include <BraxEngine/Startup.h>

#include <cstdio>

// Exit code 0 after a completed run; 1 when the engine or the game could not
// start, the game's data missing included.
int main(int argc, char** argv)
{
    // Piped to a file or a pager, the game's lines still come as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int exitCode = 1;
    if (BraxEngine::Startup(argc, argv) && GameDataIsPresent())
    {
        FPSGame game;
        if (game.IsInitialised())
        {
            game.Run();
            exitCode = 0;
        }
    }
    BraxEngine::Shutdown();
    return exitCode;
}
