#pragma once

namespace BraxEngine {

// One line to the engine log (when it is open) and to standard output; any thread.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every error of the engine and the game is an ordinary log line.
void PostError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}
