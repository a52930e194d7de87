/*
 * Tests a Cg-style shader runtime that compiles and links GLSL, using a RecordingGL that keeps the
 * GL calls it receives as strings in gl.calls. Each test checks both the runtime's results and the
 * GL calls it recorded. SetUp gives each test a fresh context, and TearDown unbinds any program
 * before destroying that context. Pair sets the uniforms that gl will report, then compiles,
 * combines and loads a vertex and fragment pair. It then clears the recording, so a test sees only
 * the calls its own steps cause. The expected uniform locations start at 10 and follow the order
 * the uniforms were given.
 */
#include "Cg.h"
#include "RecordingGL.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    const char* const vertexSource = "void main() { gl_Position = vec4(0.0); }";
    const char* const fragmentSource = "void main() { gl_FragColor = vec4(1.0); }";

    class ShaderRuntimeTest : public testing::Test
    {
    protected:
        // Holds the GL calls the runtime makes; tests clear calls before the step they check, and
        // set uniforms or failLink beforehand to shape what linking reports.
        RecordingGL gl;
        // Null until SetUp creates the context.
        CGcontext context = nullptr;

        void SetUp() override
        {
            context = cgCreateContext();
            // Texture parameters are managed, so binding a program also binds the textures set on
            // its samplers, as ValuesSetWhileUnboundArriveAtTheNextBind expects.
            cgGLSetManageTextureParameters(context, CG_TRUE);
        }

        void TearDown() override
        {
            // Unbinds first, so no program is current when the context destroys what it still
            // holds.
            cgGLBindProgram(nullptr);
            cgDestroyContext(context);
        }

        // Compiles one stage with entry point main and no compiler arguments; a refused or failed
        // source gives null.
        CGprogram Compile(const char* source, CGprofile profile)
        {
            return cgCreateProgram(context, CG_SOURCE, source, profile, "main", nullptr);
        }

        // A linked pair that reports the given uniforms.
        CGprogram Pair(std::vector<RecordingGL::Uniform> uniforms)
        {
            // Set before anything is compiled, so the program linked below reports exactly these
            // uniforms and their locations.
            gl.uniforms = std::move(uniforms);
            CGprogram vertex = Compile(vertexSource, CG_PROFILE_GLSLV);
            CGprogram fragment = Compile(fragmentSource, CG_PROFILE_GLSLF);
            CGprogram program = cgCombinePrograms2(vertex, fragment);
            // The combined program is used after both stages are destroyed, so it must not depend
            // on them.
            cgDestroyProgram(vertex);
            cgDestroyProgram(fragment);
            cgGLLoadProgram(program);
            // Drops the compile, link and load calls, so a test's checks start from an empty
            // recording.
            gl.calls.clear();
            return program;
        }
    };
}

// Each case calls cgCreateProgram directly and checks whether a program results, how many strings
// reached glShaderSource, and whether a listing is left. Empty or blank sources, an entry point
// other than main and an ARB profile are refused before any shader is compiled, so their
// sourceStrings is 0.
TEST_F(ShaderRuntimeTest, ProgramsCompileAtOnceAndRefuseWhatGLSLCannotTake)
{
    struct Case
    {
        const char* what;
        const char* source;
        CGprofile profile;
        const char* entry;
        bool compiles;
        int sourceStrings;  // 2: the version line was put before the source
    };
    const Case cases[] = {
        {"a vertex program", vertexSource, CG_PROFILE_GLSLV, "main", true, 2},
        {"a fragment program", fragmentSource, CG_PROFILE_GLSLF, "main", true, 2},
        {"its own version line", "  #version 120\nvoid main() {}", CG_PROFILE_GLSLV, "main", true, 1},
        {"an error", "void main() { broken }", CG_PROFILE_GLSLF, "main", false, 2},
        {"empty", "", CG_PROFILE_GLSLV, "main", false, 0},
        {"blank", " \n\t\n", CG_PROFILE_GLSLF, "main", false, 0},
        {"another entry", vertexSource, CG_PROFILE_GLSLV, "vertexMain", false, 0},
        {"an ARB profile", vertexSource, CG_PROFILE_ARBVP1, "main", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gl.calls.clear();
        CGprogram program = cgCreateProgram(context, CG_SOURCE, c.source, c.profile, c.entry, nullptr);
        EXPECT_EQ(program != nullptr, c.compiles);
        // A shader is compiled once per accepted case and never for a refused one.
        EXPECT_EQ(gl.Count("glCompileShader"), c.sourceStrings == 0 ? 0 : 1);
        std::vector<std::string> given = gl.From("glShaderSource");
        if (c.sourceStrings != 0)
        {
            ASSERT_FALSE(given.empty());
            // The count is the last space-separated field of the first recorded glShaderSource
            // call. For example, "... 2" means a version line went in as a separate first string.
            // A source with its own #version, even after leading spaces, goes in as 1.
            EXPECT_EQ(given.front().substr(given.front().rfind(' ') + 1), std::to_string(c.sourceStrings));
        }
        // A clean compilation leaves no listing; a failed one always tells why.
        EXPECT_EQ(cgGetLastListing(context) != nullptr, !c.compiles);
        // Only a case that reached GL created a shader, and that shader must be deleted once after
        // its failed compile.
        if (!c.compiles && c.sourceStrings != 0)
        {
            EXPECT_EQ(gl.Count("glDeleteShader"), 1);
        }
        // Called for failed cases too, where program is null.
        cgDestroyProgram(program);
    }
}

// Combining two compiled stages links at once. The program comes back loaded, with no listing,
// both shaders attached and a single glLinkProgram.
TEST_F(ShaderRuntimeTest, CombiningLinksWithTheFixedAttributeLocations)
{
    CGprogram vertex = Compile(vertexSource, CG_PROFILE_GLSLV);
    CGprogram fragment = Compile(fragmentSource, CG_PROFILE_GLSLF);
    gl.calls.clear();
    CGprogram program = cgCombinePrograms2(vertex, fragment);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(cgGetLastListing(context), nullptr);
    EXPECT_EQ(cgGLIsProgramLoaded(program), CG_TRUE);
    // Indexed by the attribute location each name must be bound to.
    const char* names[] = {"Position", "TexCoord", "Normal", "Tangent", "Bitangent", "Colour"};
    std::vector<std::string> links = gl.From("glBindAttribLocation");
    ASSERT_GE(links.size(), 6u);
    for (int location = 0; location < 6; ++location)
    {
        SCOPED_TRACE(names[location]);
        // The location-th recorded glBindAttribLocation must contain " <location> <name>", e.g. "
        // 0 Position" first and " 5 Colour" sixth.
        EXPECT_NE(links[static_cast<size_t>(location)].find(" " + std::to_string(location) + " " + names[location]),
                  std::string::npos);
    }
    EXPECT_EQ(gl.Count("glAttachShader"), 2);
    EXPECT_EQ(gl.Count("glLinkProgram"), 1);

    // Neither two vertex programs nor a program with a missing half combine.
    EXPECT_EQ(cgCombinePrograms2(vertex, vertex), nullptr);
    EXPECT_EQ(cgCombinePrograms2(nullptr, fragment), nullptr);

    // The combined program and both stages are destroyed separately, each once.
    cgDestroyProgram(program);
    cgDestroyProgram(vertex);
    cgDestroyProgram(fragment);
}

TEST_F(ShaderRuntimeTest, AFailedLinkGivesNoProgramAndKeepsTheLog)
{
    CGprogram vertex = Compile(vertexSource, CG_PROFILE_GLSLV);
    CGprogram fragment = Compile(fragmentSource, CG_PROFILE_GLSLF);
    // Makes the next link fail with the log "error: link failed", which the context then keeps as
    // its last listing.
    gl.failLink = true;
    gl.calls.clear();
    EXPECT_EQ(cgCombinePrograms2(vertex, fragment), nullptr);
    ASSERT_NE(cgGetLastListing(context), nullptr);
    EXPECT_STREQ(cgGetLastListing(context), "error: link failed");
    // The program object of the failed link is deleted once.
    EXPECT_EQ(gl.Count("glDeleteProgram"), 1);

    // A single stage links at load; when it cannot, it is not tried again.
    gl.calls.clear();
    cgGLLoadProgram(vertex);
    EXPECT_EQ(cgGLIsProgramLoaded(vertex), CG_FALSE);
    cgGLLoadProgram(vertex);
    // Two loads but one link: the failure is remembered on the stage, so the second load does
    // nothing.
    EXPECT_EQ(gl.Count("glLinkProgram"), 1);
    cgDestroyProgram(vertex);
    cgDestroyProgram(fragment);
}

// Lookups use the exact, case-sensitive names the linked program reports. An array is found by its
// bare name or by any index below its size, e.g. Weights[2] but not Weights[3]. A struct member is
// found by its dotted name, but not the struct itself or a gl_ built-in.
TEST_F(ShaderRuntimeTest, ParametersAreFoundByTheirGLSLNames)
{
    CGprogram program = Pair({{"Colour", GL_FLOAT_VEC4, 1},
                              {"PLights0.Position", GL_FLOAT_VEC3, 1},
                              {"Weights[0]", GL_FLOAT, 3},
                              {"gl_ModelViewMatrix", GL_FLOAT_MAT4, 1}});
    struct Case
    {
        const char* name;
        bool found;
    };
    const Case cases[] = {{"Colour", true},       {"PLights0.Position", true}, {"Weights", true},
                          {"Weights[0]", true},   {"Weights[2]", true},       {"Weights[3]", false},
                          {"PLights0", false},    {"colour", false},          {"gl_ModelViewMatrix", false},
                          {"", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cgGetNamedParameter(program, c.name) != nullptr, c.found);
    }
    // The bare array name and its first element resolve to the same parameter.
    EXPECT_EQ(cgGetNamedParameter(program, "Weights"), cgGetNamedParameter(program, "Weights[0]"));
    EXPECT_EQ(cgGetNamedParameter(nullptr, "Colour"), nullptr);

    // Every setter takes a missing parameter and does nothing.
    cgGLSetParameter1f(nullptr, 1);
    cgGLSetParameter2f(nullptr, 1, 2);
    cgGLSetParameter3f(nullptr, 1, 2, 3);
    cgGLSetParameter4f(nullptr, 1, 2, 3, 4);
    const float matrix[16] = {};
    cgGLSetMatrixParameterfc(nullptr, matrix);
    cgGLSetTextureParameter(nullptr, 5);
    cgGLBindProgram(program);
    // Binding sends no uniform at all, so none of the null-parameter calls above queued a value.
    EXPECT_EQ(gl.Count("glUniform"), 0);
    cgDestroyProgram(program);
}

TEST_F(ShaderRuntimeTest, FloatValuesFitTheDeclaredType)
{
    CGprogram program = Pair({{"F", GL_FLOAT, 1},
                              {"V2", GL_FLOAT_VEC2, 1},
                              {"V3", GL_FLOAT_VEC3, 1},
                              {"V4", GL_FLOAT_VEC4, 1},
                              {"M4", GL_FLOAT_MAT4, 1}});
    cgGLBindProgram(program);
    gl.calls.clear();
    struct Case
    {
        const char* name;
        int components;
        std::string expected;  // empty: no call
    };
    // Locations 10 to 13 follow Pair's order. A setter with fewer components than the type pads
    // with 0, so Set3f(1, 2, 3) on a vec4 gives 1 2 3 0. A setter with more drops the extras, so
    // Set4f on a float gives 1. A float setter on a matrix sends nothing.
    const Case cases[] = {
        {"F", 4, GLCall("glUniform1f", {10, 1})},
        {"V2", 1, GLCall("glUniform2f", {11, 1, 0})},
        {"V3", 2, GLCall("glUniform3f", {12, 1, 2, 0})},
        {"V4", 3, GLCall("glUniform4f", {13, 1, 2, 3, 0})},
        {"V4", 4, GLCall("glUniform4f", {13, 1, 2, 3, 4})},
        {"M4", 4, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gl.calls.clear();
        CGparameter parameter = cgGetNamedParameter(program, c.name);
        ASSERT_NE(parameter, nullptr);
        // Any count outside 1 to 3 uses the four-component setter.
        switch (c.components)
        {
        case 1:
            cgGLSetParameter1f(parameter, 1);
            break;
        case 2:
            cgGLSetParameter2f(parameter, 1, 2);
            break;
        case 3:
            cgGLSetParameter3f(parameter, 1, 2, 3);
            break;
        default:
            cgGLSetParameter4f(parameter, 1, 2, 3, 4);
            break;
        }
        if (c.expected.empty())
            EXPECT_TRUE(gl.calls.empty());
        else
            EXPECT_EQ(gl.calls, std::vector<std::string>{c.expected});
    }
    cgDestroyProgram(program);
}

TEST_F(ShaderRuntimeTest, MatricesAreReadColumnMajorAsTheUniformIsSized)
{
    CGprogram program = Pair({{"M2", GL_FLOAT_MAT2, 1}, {"M3", GL_FLOAT_MAT3, 1}, {"M4", GL_FLOAT_MAT4, 1},
                              {"V", GL_FLOAT_VEC4, 1}});
    cgGLBindProgram(program);
    // Slot i holds i + 1, so each recorded number shows which array slot was read.
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<float>(i + 1);
    gl.calls.clear();
    cgGLSetMatrixParameterfc(cgGetNamedParameter(program, "M2"), values);
    cgGLSetMatrixParameterfc(cgGetNamedParameter(program, "M3"), values);
    cgGLSetMatrixParameterfc(cgGetNamedParameter(program, "M4"), values);
    cgGLSetMatrixParameterfc(cgGetNamedParameter(program, "V"), values);
    // The recording shows the first and the last value (and the translation of a 4 x 4).
    std::vector<std::string> expected = {GLCall("glUniformMatrix2fv", {10, 1, 0, 1, 4}),
                                         GLCall("glUniformMatrix3fv", {11, 1, 0, 1, 9}),
                                         GLCall("glUniformMatrix4fv", {12, 1, 0, 1, 13, 16})};
    // The 1 and 0 after each location are the count and transpose-false arguments. A mat2 reads 1
    // to 4, a mat3 reads 1 to 9, and a mat4 reads all 16, with 13 starting its translation. The
    // vec4 V gets no matrix call.
    EXPECT_EQ(gl.calls, expected);
    cgDestroyProgram(program);
}

TEST_F(ShaderRuntimeTest, ValuesSetWhileUnboundArriveAtTheNextBind)
{
    CGprogram program = Pair({{"Colour", GL_FLOAT_VEC4, 1}, {"Diffuse", GL_SAMPLER_2D, 1},
                              {"Normals", GL_SAMPLER_2D, 1}});
    cgGLSetParameter4f(cgGetNamedParameter(program, "Colour"), 1, 0, 0, 1);
    cgGLSetTextureParameter(cgGetNamedParameter(program, "Normals"), 42);
    cgGLSetTextureParameter(cgGetNamedParameter(program, "Colour"), 43);  // not a sampler: ignored
    // While unbound, the values wait on their parameters, and nothing reaches GL.
    EXPECT_TRUE(gl.calls.empty());

    cgGLBindProgram(program);
    std::vector<std::string> bound = gl.calls;
    ASSERT_FALSE(bound.empty());
    // glUseProgram must come first, so the held values land on this program.
    EXPECT_EQ(bound.front().rfind("glUseProgram ", 0), 0u);
    EXPECT_TRUE(gl.Has(GLCall("glUniform4f", {10, 1, 0, 0, 1})));
    // Each sampler reads its own unit; the managed texture is bound there and
    // unit 0 is active afterwards.
    EXPECT_TRUE(gl.Has(GLCall("glUniform1i", {11, 0})));
    EXPECT_TRUE(gl.Has(GLCall("glUniform1i", {12, 1})));
    std::vector<std::string> units = gl.From("glActiveTexture");
    // Only Normals has a texture. Unit 1 is made active for texture 42, and unit 0 is restored
    // afterwards; Diffuse, on unit 0, has nothing to bind.
    std::vector<std::string> expectedUnits = {GLCall("glActiveTexture", {GL_TEXTURE0 + 1}),
                                              GLCall("glBindTexture", {GL_TEXTURE_2D, 42}),
                                              GLCall("glActiveTexture", {GL_TEXTURE0})};
    EXPECT_EQ(units, expectedUnits);

    // A second bind sends the values no more, but binds the textures again.
    gl.calls.clear();
    cgGLBindProgram(program);
    EXPECT_EQ(gl.Count("glUniform"), 0);
    // Only Normals has a texture, so one glBindTexture is made.
    EXPECT_EQ(gl.Count("glBindTexture"), 1);

    // While bound, a value goes at once.
    gl.calls.clear();
    cgGLSetParameter4f(cgGetNamedParameter(program, "Colour"), 0, 1, 0, 1);
    EXPECT_EQ(gl.calls, std::vector<std::string>{GLCall("glUniform4f", {10, 0, 1, 0, 1})});

    // Unbinding a stage the program holds clears the current program.
    gl.calls.clear();
    // Either stage's profile unbinds the whole program. The second call finds nothing current and
    // records nothing, which leaves a single glUseProgram 0.
    cgGLUnbindProgram(CG_PROFILE_GLSLV);
    cgGLUnbindProgram(CG_PROFILE_GLSLF);
    EXPECT_EQ(gl.calls, std::vector<std::string>{GLCall("glUseProgram", {0})});
    // Once unbound, a new value is held again rather than sent.
    cgGLSetParameter4f(cgGetNamedParameter(program, "Colour"), 0, 0, 1, 1);
    EXPECT_EQ(gl.Count("glUniform"), 0);
    cgDestroyProgram(program);
}

// Destroying a context frees both the Pair program and the lone compiled stage without a single GL
// call.
TEST_F(ShaderRuntimeTest, DestroyingTheContextFreesItsProgramsWithoutGL)
{
    Pair({{"Colour", GL_FLOAT_VEC4, 1}});
    Compile(vertexSource, CG_PROFILE_GLSLV);
    gl.calls.clear();
    cgDestroyContext(context);
    // A fresh context is created, so TearDown has one to destroy.
    context = cgCreateContext();
    EXPECT_TRUE(gl.calls.empty());
}
