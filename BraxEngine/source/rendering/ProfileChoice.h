#pragma once

namespace BraxEngine
{
    struct ProfilePair
    {
        int vertex;
        int fragment;
    };

    // The shader profiles the renderer compiles for. Intel and Chromium drivers
    // keep GLSL whatever they report; a latest fragment profile older than GLSL
    // that is not the ARB one is replaced by the ARB pair where the driver has
    // ARB_fragment_program, and by GLSL where it has not.
    ProfilePair ChooseProfiles(bool intelOrChromium, int latestVertex, int latestFragment, bool arbFragmentProgram);
}
