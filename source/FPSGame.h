#pragma once

#include "GameConfig.h"

// The game as the world's objects see it: its configuration, its game time and
// whether the game is won or lost. The game class proper (states, screens,
// input, the run loop's overrides) grows around these members.
class FPSGame
{
public:
    GameConfig config;
    // Set on a win and on the player's death; projectiles no longer hurt once it is.
    bool gameOver = false;
    // Game time in seconds: the sum of the time steps of frames that were not paused.
    double totalTime = 0.0;
    // Times the player stood at the lit exit; the game proper turns a report into
    // a win or the next level.
    int exitReports = 0;

    double GetTotalTime() const { return this->totalTime; }
    void OnPlayerReachedExit() { ++this->exitReports; }
};
