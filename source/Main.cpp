#include "FPSGame.h"

#include <BraxEngine/Startup.h>

// Exit code 0 after a completed run; 1 when the engine or the game could not start.
int main(int argc, char** argv)
{
    int exitCode = 1;
    if (BraxEngine::Startup(argc, argv))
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
