/*
 * Picks the Cg vertex and fragment profiles: GLSL for Intel or Chromium, the latest pair when its
 * fragment profile is ARB or at or past GLSL, and otherwise ARB or GLSL.
 */
#include "ProfileChoice.h"

#include "Cg.h"

namespace BraxEngine
{
    ProfilePair ChooseProfiles(bool intelOrChromium, int latestVertex, int latestFragment, bool arbFragmentProgram)
    {
        if (intelOrChromium)
            return {CG_PROFILE_GLSLV, CG_PROFILE_GLSLF};
        if (latestFragment == CG_PROFILE_ARBFP1 || latestFragment >= CG_PROFILE_GLSLF)
            return {latestVertex, latestFragment};
        if (arbFragmentProgram)
            return {CG_PROFILE_ARBVP1, CG_PROFILE_ARBFP1};
        return {CG_PROFILE_GLSLV, CG_PROFILE_GLSLF};
    }
}
