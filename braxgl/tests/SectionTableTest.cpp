/*
 * Checks the generated section and entry-point tables against manifest.txt, read from the path in
 * BRAXGL_MANIFEST. Sections must appear in the manifest's order, with its kinds, names and counts.
 * EntryPointsOf expands a section into the full list it resolves: its own run in
 * braxglEntryPoints, then, recursively, the runs of the shared loaders that
 * braxglSharedLoaderReferences lists for it. The order, presence and absence checks all work on
 * that expanded list. The remaining tests pin totals, flag pointers, debug wrappers and
 * interceptors across the whole entry-point table.
 */
#include "Sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The generated tables against the loader's lists: manifest.txt is their
// transcription, with every section's entry-point count.

namespace
{
    // One manifest line holds the section's kind and name and a count of entry points. Any words
    // after the count are the names of the shared loaders the section runs.
    struct ManifestLine
    {
        std::string kind;
        std::string name;
        unsigned count;
        std::vector<std::string> shared;
    };

    // Reads the manifest line by line and drops everything from a '#' onwards. Comment-only and
    // blank lines then fail the three-field read and are skipped, as is any line whose count does
    // not parse as a number. If the file cannot be opened the result is an empty list, which the
    // first test reports as a size mismatch.
    std::vector<ManifestLine> ReadManifest()
    {
        std::vector<ManifestLine> lines;
        std::ifstream file(BRAXGL_MANIFEST);
        std::string text;
        while (std::getline(file, text))
        {
            text = text.substr(0, text.find('#'));
            std::istringstream words(text);
            ManifestLine line;
            // The wrapper tables' lines deal the same entry points out again.
            if (!(words >> line.kind >> line.name >> line.count) || line.kind == "wrappers")
                continue;
            std::string loader;
            while (words >> loader)
                line.shared.push_back(loader);
            lines.push_back(line);
        }
        return lines;
    }

    // Maps a section kind to the word the manifest uses for it. Debug output sections are listed
    // there as extensions, so both kinds give "extension". A value outside the enumeration gives
    // "?", which matches no manifest line.
    const char* KindName(BraxGLsectionKind kind)
    {
        switch (kind)
        {
        case BraxGLsection_Core: return "core";
        case BraxGLsection_Version: return "version";
        case BraxGLsection_Shared: return "shared";
        case BraxGLsection_Extension: return "extension";
        case BraxGLsection_DebugOutput: return "extension";
        case BraxGLsection_Compatibility: return "compatibility";
        case BraxGLsection_WGL: return "wgl";
        }
        return "?";
    }

    // Linear search in which both the name and the kind must match; returns nullptr when no
    // section does.
    const BraxGLsection* FindSection(const char* name, BraxGLsectionKind kind)
    {
        for (unsigned i = 0; i < braxglSectionCount; ++i)
            if (braxglSections[i].kind == kind && std::strcmp(braxglSections[i].name, name) == 0)
                return &braxglSections[i];
        return nullptr;
    }

    // Own entry points plus those of the shared loaders the section runs.
    std::vector<std::string> EntryPointsOf(const BraxGLsection& section)
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < section.entryPointCount; ++i)
            names.push_back(braxglEntryPoints[section.firstEntryPoint + i].name);
        // Each reference is an index into braxglSections, and that loader's list is itself
        // expanded. A shared loader that runs another therefore contributes both runs, in
        // reference order, after the section's own entry points.
        for (unsigned i = 0; i < section.sharedLoaderCount; ++i)
            for (const std::string& name :
                 EntryPointsOf(braxglSections[braxglSharedLoaderReferences[section.firstSharedLoader + i]]))
                names.push_back(name);
        return names;
    }
}

TEST(SectionTable, FollowsTheListsInOrderWithTheirCounts)
{
    std::vector<ManifestLine> manifest = ReadManifest();
    // Manifest line i must describe section i, so a missing or extra section stops the test before
    // any pairs are compared.
    ASSERT_EQ(manifest.size(), braxglSectionCount);
    for (unsigned i = 0; i < braxglSectionCount; ++i)
    {
        const BraxGLsection& section = braxglSections[i];
        const ManifestLine& line = manifest[i];
        SCOPED_TRACE(line.name);
        EXPECT_EQ(line.kind, KindName(section.kind));
        EXPECT_EQ(line.name, section.name);
        // An extension served by exactly one shared loader owns no entry points of its own. Its
        // manifest count is the loader's, and that count is checked against the expanded list
        // further down.
        if (line.kind == "extension" && section.sharedLoaderCount == 1)
        {
            EXPECT_EQ(section.entryPointCount, 0u);
        }
        else
        {
            EXPECT_EQ(line.count, section.entryPointCount);
        }
        // Only version lines name their shared loaders; the names are compared with the section's
        // references in order.
        if (line.kind == "version")
        {
            std::vector<std::string> loaders;
            for (unsigned j = 0; j < section.sharedLoaderCount; ++j)
                loaders.push_back(braxglSections[braxglSharedLoaderReferences[section.firstSharedLoader + j]].name);
            EXPECT_EQ(line.shared, loaders);
        }
        // For these kinds the manifest counts everything the section resolves, shared loaders
        // included. Core, version and compatibility counts were checked above against the
        // section's own run only.
        if (line.kind == "extension" || line.kind == "wgl" || line.kind == "shared")
        {
            EXPECT_EQ(line.count, EntryPointsOf(section).size());
        }
    }
}

TEST(SectionTable, HoldsEveryEntryPointOnceAndEveryExtensionFlag)
{
    std::set<std::string> names;
    unsigned gl = 0;
    unsigned wgl = 0;
    for (unsigned i = 0; i < braxglEntryPointCount; ++i)
    {
        const char* name = braxglEntryPoints[i].name;
        // insert reports false for a name already seen, so any duplicate fails and prints that
        // name.
        EXPECT_TRUE(names.insert(name).second) << name;
        (std::strncmp(name, "wgl", 3) == 0 ? wgl : gl)++;
    }
    EXPECT_EQ(gl, 2257u);
    EXPECT_EQ(wgl, 118u);

    unsigned glExtensions = 0;
    unsigned wglExtensions = 0;
    std::set<unsigned char*> flags;
    for (unsigned i = 0; i < braxglSectionCount; ++i)
    {
        const BraxGLsection& section = braxglSections[i];
        // Debug output sections count as GL extensions here, so the 391 includes them.
        bool extension = section.kind == BraxGLsection_Extension || section.kind == BraxGLsection_DebugOutput;
        if (extension)
            ++glExtensions;
        if (section.kind == BraxGLsection_WGL)
            ++wglExtensions;
        // A section has an availability flag exactly when it is a GL or WGL extension, and the set
        // below fails if two sections point at the same flag.
        EXPECT_EQ(section.flag != nullptr, extension || section.kind == BraxGLsection_WGL) << section.name;
        if (section.flag != nullptr)
        {
            EXPECT_TRUE(flags.insert(section.flag).second) << section.name;
        }
    }
    EXPECT_EQ(glExtensions, 391u);
    EXPECT_EQ(wglExtensions, 46u);
}

TEST(SectionTable, OnlyTheFiveNamedEntryPointsLackADebugWrapper)
{
    std::set<std::string> withoutWrapper;
    // Collects every name whose entry lacks a debug wrapper. The set must equal the five expected
    // names exactly, so gaining or losing a wrapper anywhere fails.
    for (unsigned i = 0; i < braxglEntryPointCount; ++i)
        if (!braxglEntryPoints[i].hasDebugWrapper)
            withoutWrapper.insert(braxglEntryPoints[i].name);
    std::set<std::string> expected = {"glVertexAttrib4Nubv", "glVertexAttrib4Nuiv", "glVertexAttrib4Nusv",
                                      "glVertexAttrib4bv", "glGetActiveSubroutineUniformName"};
    EXPECT_EQ(expected, withoutWrapper);
}

TEST(SectionTable, InterceptsTheEightStateEntryPointsOfOpenGL1)
{
    std::set<std::string> intercepted;
    for (unsigned i = 0; i < braxglEntryPointCount; ++i)
        if (braxglEntryPoints[i].interceptor != nullptr)
        {
            intercepted.insert(braxglEntryPoints[i].name);
            // Every intercepted entry point must also lie among the first 62 entries of the table.
            EXPECT_LT(i, 62u) << braxglEntryPoints[i].name;
        }
    std::set<std::string> expected = {"glDisable", "glEnable", "glGetBooleanv", "glGetDoublev",
                                      "glGetFloatv", "glGetIntegerv", "glIsEnabled", "glGetPointerv"};
    EXPECT_EQ(expected, intercepted);
}

// The places where the registry of 2022 differs from the loader's lists.
TEST(SectionTable, MendsTheRegistryWhereItDiffers)
{
    // first must be the start of the expanded list, in order, and no name in absent may occur
    // anywhere in it. An empty first checks no order.
    struct Case
    {
        const char* section;
        BraxGLsectionKind kind;
        std::vector<std::string> first;  // the section's leading entry points, in order
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"GL_VERSION_1_1", BraxGLsection_Core, {"glDrawArrays", "glDrawElements", "glGetPointerv"}, {}},
        {"GL_VERSION_1_2", BraxGLsection_Version,
         {"glBlendColor", "glBlendEquation", "glDrawRangeElements", "glTexImage3D", "glTexSubImage3D",
          "glCopyTexSubImage3D"}, {}},
        {"GL_VERSION_1_4", BraxGLsection_Version, {"glBlendFuncSeparate"}, {"glBlendColor", "glBlendEquation"}},
        {"GL_VERSION_3_3", BraxGLsection_Version, {}, {"glVertexAttribDivisor"}},
        {"GL_ARB_imaging", BraxGLsection_Compatibility, {"glColorTable"}, {"glBlendColor", "glBlendEquation"}},
        {"GL_ARB_texture_storage", BraxGLsection_Shared,
         {"glTexStorage1D", "glTexStorage2D", "glTexStorage3D", "glTextureStorage1DEXT", "glTextureStorage2DEXT",
          "glTextureStorage3DEXT"}, {}},
        {"GL_EXT_gpu_shader4", BraxGLsection_Extension, {"glGetUniformuivEXT"}, {"glVertexAttribI1iEXT"}},
        {"GL_NV_vertex_program4", BraxGLsection_Extension, {"glVertexAttribI1iEXT"}, {}},
        {"GL_EXT_vertex_attrib_64bit", BraxGLsection_Extension, {"glVertexAttribL1dEXT"}, {}},
        {"GL_EXT_direct_state_access", BraxGLsection_Extension,
         {"glClientAttribDefaultEXT", "glPushClientAttribDefaultEXT", "glMatrixLoadfEXT"},
         {"glEnableVertexArrayEXT", "glTexturePageCommitmentEXT", "glEnableIndexedEXT"}},
        {"GL_EXT_draw_buffers2", BraxGLsection_Extension, {"glColorMaskIndexedEXT"}, {}},
        {"GL_NV_path_rendering", BraxGLsection_Extension, {"glGenPathsNV"},
         {"glMatrixLoad3x2fNV", "glPathGlyphIndexArrayNV", "glMatrixLoadfEXT"}},
        {"GL_AMD_vertex_shader_tesselator", BraxGLsection_Extension, {"glTessellationFactorAMD"}, {}},
        // Two groups the registry lists in another order: the whole order is pinned.
        {"GL_ARB_vertex_type_2_10_10_10_rev", BraxGLsection_Shared,
         {"glVertexP2ui", "glVertexP2uiv", "glVertexP3ui", "glVertexP3uiv", "glVertexP4ui", "glVertexP4uiv",
          "glTexCoordP1ui", "glTexCoordP1uiv", "glTexCoordP2ui", "glTexCoordP2uiv", "glTexCoordP3ui",
          "glTexCoordP3uiv", "glTexCoordP4ui", "glTexCoordP4uiv", "glMultiTexCoordP1ui", "glMultiTexCoordP1uiv",
          "glMultiTexCoordP2ui", "glMultiTexCoordP2uiv", "glMultiTexCoordP3ui", "glMultiTexCoordP3uiv",
          "glMultiTexCoordP4ui", "glMultiTexCoordP4uiv", "glNormalP3ui", "glNormalP3uiv", "glColorP3ui",
          "glColorP3uiv", "glColorP4ui", "glColorP4uiv", "glSecondaryColorP3ui", "glSecondaryColorP3uiv",
          "glVertexAttribP1ui", "glVertexAttribP1uiv", "glVertexAttribP2ui", "glVertexAttribP2uiv",
          "glVertexAttribP3ui", "glVertexAttribP3uiv", "glVertexAttribP4ui", "glVertexAttribP4uiv"}, {}},
        {"GL_ARB_robustness", BraxGLsection_Extension,
         {"glGetGraphicsResetStatusARB", "glGetnMapdvARB", "glGetnMapfvARB", "glGetnMapivARB",
          "glGetnPixelMapfvARB", "glGetnPixelMapuivARB", "glGetnPixelMapusvARB", "glGetnPolygonStippleARB",
          "glGetnColorTableARB", "glGetnConvolutionFilterARB", "glGetnSeparableFilterARB", "glGetnHistogramARB",
          "glGetnMinmaxARB", "glGetnTexImageARB", "glReadnPixelsARB", "glGetnCompressedTexImageARB",
          "glGetnUniformfvARB", "glGetnUniformivARB", "glGetnUniformuivARB", "glGetnUniformdvARB"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        const BraxGLsection* section = FindSection(c.section, c.kind);
        ASSERT_NE(section, nullptr);
        std::vector<std::string> names = EntryPointsOf(*section);
        // Asserting the length first keeps the prefix comparison inside the list.
        ASSERT_GE(names.size(), c.first.size());
        EXPECT_EQ(c.first, std::vector<std::string>(names.begin(), names.begin() + c.first.size()));
        for (const std::string& name : c.absent)
            EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    }

    // Checks the cases above cannot express: the last entry of one section, a name that must occur
    // exactly once rather than not at all, and a name missing from the whole table rather than
    // from one section.
    const BraxGLsection* vertexAttrib64 = FindSection("GL_EXT_vertex_attrib_64bit", BraxGLsection_Extension);
    std::vector<std::string> names = EntryPointsOf(*vertexAttrib64);
    EXPECT_EQ(names.back(), "glVertexArrayVertexAttribLOffsetEXT");
    const BraxGLsection* directStateAccess = FindSection("GL_EXT_direct_state_access", BraxGLsection_Extension);
    names = EntryPointsOf(*directStateAccess);
    EXPECT_EQ(std::count(names.begin(), names.end(), "glProgramUniform1dEXT"), 1);
    for (unsigned i = 0; i < braxglEntryPointCount; ++i)
        EXPECT_STRNE(braxglEntryPoints[i].name, "glVertexAttribDivisor");
}

// Where the registry lists a section's entry points in another order than the
// loader resolves them: the ends of the section and where its runs meet.
TEST(SectionTable, ResolvesInTheLoadersOrderWhereTheRegistryDiffers)
{
    // An index into the expanded list and the name expected at that index.
    struct Position
    {
        size_t index;
        const char* name;
    };
    struct Case
    {
        const char* section;
        BraxGLsectionKind kind;
        size_t count;
        std::vector<Position> positions;
    };
    // Each case gives the expanded list's full length and the names at chosen indices: the ends of
    // the section and where its runs meet.
    const Case cases[] = {
        {"GL_VERSION_1_0+GL_VERSION_1_1", BraxGLsection_Compatibility, 274,
         {{0, "glClearIndex"}, {9, "glGetClipPlane"}, {10, "glEnableClientState"}, {12, "glPushAttrib"},
          {14, "glPushClientAttrib"}, {16, "glRenderMode"}, {83, "glIndexub"}, {88, "glIndexubv"},
          {185, "glVertexPointer"}, {192, "glInterleavedArrays"}, {193, "glShadeModel"},
          {238, "glPrioritizeTextures"}, {239, "glAreTexturesResident"}, {240, "glMap1d"}, {273, "glPopName"}}},
        {"GL_EXT_direct_state_access", BraxGLsection_Extension, 206,
         {{0, "glClientAttribDefaultEXT"}, {2, "glMatrixLoadfEXT"}, {21, "glTextureParameterfEXT"},
          {88, "glCompressedTextureSubImage1DEXT"}, {158, "glMapNamedBufferEXT"}, {189, "glProgramUniform1dEXT"},
          {205, "glProgramUniformMatrix4x3dvEXT"}}},
        {"GL_NV_fragment_program", BraxGLsection_Extension, 6,
         {{0, "glProgramNamedParameter4fNV"}, {1, "glProgramNamedParameter4dNV"},
          {2, "glProgramNamedParameter4fvNV"}, {3, "glProgramNamedParameter4dvNV"}}},
        {"GL_NV_path_rendering", BraxGLsection_Extension, 49,
         {{25, "glPathCoverDepthFuncNV"}, {26, "glPathColorGenNV"}, {29, "glCoverFillPathNV"},
          {41, "glGetPathColorGenivNV"}, {48, "glPointAlongPathNV"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        const BraxGLsection* section = FindSection(c.section, c.kind);
        ASSERT_NE(section, nullptr);
        std::vector<std::string> names = EntryPointsOf(*section);
        // The exact length is asserted before indexing, so every position in a case must be below
        // its count.
        ASSERT_EQ(names.size(), c.count);
        for (const Position& position : c.positions)
            EXPECT_EQ(names[position.index], position.name) << position.index;
    }
}
