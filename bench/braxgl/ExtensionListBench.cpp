/*
 * Benchmarks braxglIsExtensionSupported through a fake driver whose one entry point is a
 * glGetString returning a list of 400 names. One benchmark keeps the current context fixed; the
 * other presents a new context handle on every iteration.
 */
#include <braxgl/Driver.h>
#include <braxgl/Extensions.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

// Extension queries against a driver that lists 400 extensions: the loader asks
// 437 times during start-up, and the set is read again only when the rendering
// context changes.

namespace
{
    std::string extensions;
    HGLRC context = reinterpret_cast<HGLRC>(0x1000);

    const unsigned char* GetString(unsigned name)
    {
        // Answers only this one name value, with the list; any other value gets null.
        return name == 0x1F03 ? reinterpret_cast<const unsigned char*>(extensions.c_str()) : nullptr;
    }

    BraxGLproc GetProcAddress(const char* name)
    {
        return std::strcmp(name, "glGetString") == 0 ? reinterpret_cast<BraxGLproc>(&GetString) : nullptr;
    }

    HGLRC GetCurrentContext(void)
    {
        return context;
    }

    HDC GetCurrentDC(void)
    {
        return nullptr;
    }

    const BraxGLdriver driver = {GetProcAddress, GetCurrentContext, GetCurrentDC};

    void InstallDriver()
    {
        extensions.clear();
        for (int i = 0; i < 400; ++i)
            extensions += "GL_VANTREL_extension_" + std::to_string(i * 7919 % 400) + " ";
        braxglSetDriver(&driver);
    }

    void ExtensionQuery(benchmark::State& state)
    {
        InstallDriver();
        int found = 0;
        for (auto _ : state)
            found += braxglIsExtensionSupported("GL_VANTREL_extension_123");
        benchmark::DoNotOptimize(found);
        braxglSetDriver(nullptr);
    }
    BENCHMARK(ExtensionQuery);

    void ExtensionListRebuild(benchmark::State& state)
    {
        InstallDriver();
        uintptr_t next = 0x1000;
        for (auto _ : state)
        {
            // Each step yields a handle the library has not seen before, so every query starts
            // from a new context.
            context = reinterpret_cast<HGLRC>(next += 16);
            benchmark::DoNotOptimize(braxglIsExtensionSupported("GL_VANTREL_extension_123"));
        }
        braxglSetDriver(nullptr);
    }
    BENCHMARK(ExtensionListRebuild);
}
