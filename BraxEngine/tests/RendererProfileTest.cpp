/*
 * Tests ChooseProfiles, which picks the vertex and fragment profile pair from the
 * Intel-or-Chromium flag, the driver's latest profiles and ARB_fragment_program support. It also
 * tests the recording runtime's latest-profile answers and profile names.
 */
#include "Cg.h"
#include "rendering/ProfileChoice.h"

#include <gtest/gtest.h>

TEST(RendererProfileTest, TheProfileChoiceFollowsTheDriver)
{
    // The first four fields are the inputs to ChooseProfiles; the last two are the pair it must
    // return.
    struct Case
    {
        const char* what;
        bool intelOrChromium;
        int latestVertex, latestFragment;
        bool arbFragmentProgram;
        int vertex, fragment;
    };
    // With the names checked below (7007/7008 glslv/glslf, 6150/7000 arbvp1/arbfp1), the table
    // shows that Intel or Chromium always gets GLSL. Latest profiles already GLSL or newer are
    // kept. Older ones become arbvp1/arbfp1 with ARB_fragment_program and GLSL without it.
    const Case cases[] = {
        {"GLSL is the latest", false, 7007, 7008, true, 7007, 7008},
        {"Intel or Chromium keeps GLSL", true, 6150, 7000, true, 7007, 7008},
        {"Intel or Chromium keeps GLSL over newer ones", true, 7009, 7010, false, 7007, 7008},
        {"the ARB fragment profile is kept", false, 6150, 7000, false, 6150, 7000},
        {"newer than GLSL is kept", false, 7009, 7010, false, 7009, 7010},
        {"an older vendor profile with ARB_fragment_program", false, 6148, 6149, true, 6150, 7000},
        {"an older vendor profile without it", false, 6148, 6149, false, 7007, 7008},
        {"unknown", false, 6145, 6145, false, 7007, 7008},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BraxEngine::ProfilePair chosen =
            BraxEngine::ChooseProfiles(c.intelOrChromium, c.latestVertex, c.latestFragment, c.arbFragmentProgram);
        EXPECT_EQ(chosen.vertex, c.vertex);
        EXPECT_EQ(chosen.fragment, c.fragment);
    }
}

TEST(RendererProfileTest, TheRuntimeOffersGLSLAndNamesTheProfiles)
{
    // The runtime's latest profiles are the GLSL pair; any other domain, 3 here, is unknown.
    EXPECT_EQ(cgGLGetLatestProfile(CG_GL_VERTEX), 7007);
    EXPECT_EQ(cgGLGetLatestProfile(CG_GL_FRAGMENT), 7008);
    EXPECT_EQ(cgGLGetLatestProfile(3), CG_PROFILE_UNKNOWN);
    struct Case
    {
        int profile;
        const char* name;
    };
    const Case cases[] = {{6150, "arbvp1"}, {7000, "arbfp1"}, {7007, "glslv"}, {7008, "glslf"}, {6145, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.profile);
        const char* name = cgGetProfileString(c.profile);
        // The unknown profile 6145 has no name and yields nullptr, so it is compared by pointer
        // rather than as a string.
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr);
        else
            EXPECT_STREQ(name, c.name);
    }
}
