/*
 * Fills the entry-point pointers from the generated section tables for the current rendering
 * context. braxglInitAPI checks that a context is current, then runs the GL pass and the WGL pass.
 * The GL pass first decides whether the context emulates debug output, then walks every section by
 * kind and ends with the compatibility sections. Each loaded entry point stores one function into
 * both its public and its driver pointer: the library's interceptor when it has one, otherwise the
 * address the driver reports. Extension sections set their flag only when the extension string
 * lists them, and debug loads end with the section's debug install.
 */
#include "Loader.h"

#include "ContextList.h"
#include "DebugInstall.h"
#include "DriverLookup.h"
#include "Error.h"

#include <braxgl/Extensions.h>
#include <braxgl/Version.h>

#include <cstring>

namespace
{
    // Compared with the context's debugOutputMode: this mode forces emulation even when the driver
    // lists GL_ARB_debug_output.
    const int DEBUG_OUTPUT_ALWAYS_EMULATED = 2;

    // The pointers have the entry points' own types; the table only knows their addresses.
    void Store(void* pointer, BraxGLproc function)
    {
        // Copies the function's bytes, so no cast between function-pointer types is needed; the
        // target must hold at least a BraxGLproc.
        std::memcpy(pointer, &function, sizeof function);
    }

    void LoadEntryPoint(const BraxGLentryPoint& entryPoint)
    {
        // An interceptor wins over the driver; a null from braxglGetProcAddress is stored as it
        // is.
        BraxGLproc function = entryPoint.interceptor;
        if (function == nullptr)
            function = braxglGetProcAddress(entryPoint.name);
        // Both pointers get the same function.
        Store(entryPoint.driverPointer, function);
        Store(entryPoint.publicPointer, function);
    }

    void LoadOwnEntryPoints(const BraxGLsection& section)
    {
        for (unsigned i = 0; i < section.entryPointCount; ++i)
            LoadEntryPoint(braxglEntryPoints[section.firstEntryPoint + i]);
    }

    // A section's own entry points, then the shared loaders it names, then its debug install.
    void LoadSection(const BraxGLsection& section, unsigned char debug)
    {
        LoadOwnEntryPoints(section);
        // Each reference is an index into braxglSections, loaded through braxglInitARBExtension,
        // which is LoadSection again; a shared section is loaded once for every section that names
        // it.
        for (unsigned i = 0; i < section.sharedLoaderCount; ++i)
            braxglInitARBExtension(braxglSections[braxglSharedLoaderReferences[section.firstSharedLoader + i]], debug);
        // Runs after the own and shared entry points are stored.
        if (debug)
            braxglInstallDebugWrappers(section);
    }

    void LoadExtension(const BraxGLsection& section, unsigned char debug)
    {
        // An unlisted extension keeps its flag and its pointers as they were.
        if (!braxglIsExtensionSupported(section.name))
            return;
        *section.flag = 1;
        LoadSection(section, debug);
    }

    // Debug contexts get GL_ARB_debug_output whatever the driver offers: emulated
    // where the loader decided so, the driver's own otherwise.
    void LoadDebugOutput(const BraxGLsection& section, unsigned char debug)
    {
        // Non-debug contexts leave this section's flag and pointers untouched.
        if (!debug)
            return;
        *section.flag = 1;
        // Set by braxglInitGLAPI just before its section walk.
        bool emulate = braxglCurrentContext != nullptr && braxglCurrentContext->debugEmulation;
        for (unsigned i = 0; i < section.entryPointCount; ++i)
        {
            const BraxGLentryPoint& entryPoint = braxglEntryPoints[section.firstEntryPoint + i];
            // An entry point with no emulation falls back to the interceptor-or-driver load, even
            // while emulating.
            BraxGLproc emulation = emulate ? braxglGetDebugOutputEmulation(entryPoint.name) : nullptr;
            if (emulation == nullptr)
            {
                LoadEntryPoint(entryPoint);
                continue;
            }
            Store(entryPoint.driverPointer, emulation);
            Store(entryPoint.publicPointer, emulation);
        }
        braxglInstallDebugWrappers(section);
    }
}

void braxglInitARBExtension(const BraxGLsection& loader, unsigned char debug)
{
    LoadSection(loader, debug);
}

int braxglInitAPI(unsigned char debug)
{
    // Asks the driver itself, so a context the library does not track still counts.
    if (braxglGetDriver()->getCurrentContext() == nullptr)
    {
        braxglPostError("braxglInitAPI", 1, "No OpenGL rendering context is current.");
        return 0;
    }
    braxglInitGLAPI(debug);
    braxglInitWGLAPI(debug);
    return 1;
}

void braxglInitGLAPI(unsigned char debug)
{
    if (braxglCurrentContext != nullptr)
    {
        // With debug 1 and a driver listing GL_ARB_debug_output, mode 2 gives 1 and any other mode
        // gives 0, keeping the driver's own. With debug 0 it is always 0.
        braxglCurrentContext->debugEmulation =
            debug && (!braxglIsExtensionSupported("GL_ARB_debug_output") ||
                      braxglCurrentContext->debugOutputMode == DEBUG_OUTPUT_ALWAYS_EMULATED);
    }
    for (unsigned i = 0; i < braxglSectionCount; ++i)
    {
        const BraxGLsection& section = braxglSections[i];
        // Shared sections run only from the sections that name them, compatibility sections after
        // this loop, and WGL sections from braxglInitWGLAPI.
        switch (section.kind)
        {
        case BraxGLsection_Core:
            LoadSection(section, debug);
            break;
        case BraxGLsection_Version:
            if (braxglIsVersionSupported(section.major, section.minor))
                LoadSection(section, debug);
            break;
        case BraxGLsection_Extension:
            LoadExtension(section, debug);
            break;
        case BraxGLsection_DebugOutput:
            LoadDebugOutput(section, debug);
            break;
        case BraxGLsection_Shared:
        case BraxGLsection_Compatibility:
        case BraxGLsection_WGL:
            break;
        }
    }
    // Runs after every other GL section is loaded.
    braxglInitCompatibilityAPI(debug);
}

void braxglInitCompatibilityAPI(unsigned char debug)
{
    for (unsigned i = 0; i < braxglSectionCount; ++i)
        if (braxglSections[i].kind == BraxGLsection_Compatibility)
            LoadSection(braxglSections[i], debug);
}

void braxglInitWGLAPI(unsigned char debug)
{
    for (unsigned i = 0; i < braxglSectionCount; ++i)
        if (braxglSections[i].kind == BraxGLsection_WGL)
            LoadExtension(braxglSections[i], debug);
}
