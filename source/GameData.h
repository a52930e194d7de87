#pragma once

// The game's own data that it cannot start without: its configuration and
// its main menu's document, relative to the data folder that the engine's
// start-up made the working directory. When one cannot be read, says which
// and where it was looked for (on standard error, and in the engine log when
// there is one) and returns false: the game would be a window with no menu.
bool GameDataIsPresent();
