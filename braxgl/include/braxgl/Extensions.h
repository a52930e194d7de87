#pragma once

// Whether the current rendering context's driver offers an OpenGL or WGL
// extension, by its exact name with the GL_ or WGL_ prefix
// ("GL_ARB_texture_float", "WGL_EXT_swap_control"). The names are read once per
// rendering context; the engine reads the loader's flags instead.
int braxglIsExtensionSupported(const char* name);
