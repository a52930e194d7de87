#pragma once

// Loads the system's OpenGL library and the platform functions the library
// needs from it, once: later calls return at once, and the library stays
// loaded for the life of the process. False when it does not load.
bool braxglLoadOpenGL32(void);
