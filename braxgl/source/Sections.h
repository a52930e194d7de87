#pragma once

#include <braxgl/Types.h>

// The loader walks these tables; the generator writes them from the registry.

enum BraxGLsectionKind
{
    BraxGLsection_Core,           // OpenGL 1.0 and 1.1: always loaded
    BraxGLsection_Version,        // loaded when the context's version is at least major.minor
    BraxGLsection_Shared,         // an ARB extension that became core under the same names
    BraxGLsection_Extension,      // loaded when the extension string lists it
    BraxGLsection_DebugOutput,    // GL_ARB_debug_output: loaded for debug contexts only
    BraxGLsection_Compatibility,  // entry points the core profile removed: always loaded
    BraxGLsection_WGL             // a WGL extension
};

struct BraxGLentryPoint
{
    const char* name;
    void* publicPointer;       // address of the pointer named after the entry point
    void* driverPointer;       // address of braxglDriver_<name>
    BraxGLproc interceptor;    // the library's own function in place of the driver's, or null
    unsigned char hasDebugWrapper;     // 0: debug contexts keep the driver's function
    const BraxGLproc* debugWrapper;    // the entry point's call wrapper, in its table
};

struct BraxGLsection
{
    BraxGLsectionKind kind;
    const char* name;          // the registry's feature or extension name
    unsigned major;
    unsigned minor;
    unsigned char* flag;       // extensions only
    unsigned firstEntryPoint;  // the section's own entry points in braxglEntryPoints
    unsigned entryPointCount;
    unsigned firstSharedLoader;  // the shared loaders it runs, in braxglSharedLoaderReferences
    unsigned sharedLoaderCount;
};

extern const BraxGLentryPoint braxglEntryPoints[];
extern const unsigned braxglEntryPointCount;
extern const BraxGLsection braxglSections[];
extern const unsigned braxglSectionCount;
// Indices into braxglSections of the shared loaders each section runs.
extern const unsigned short braxglSharedLoaderReferences[];
