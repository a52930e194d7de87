/*
 * Exercises the renderer's shader path over RecordingGL. A Shader's sources are built into one
 * program at its first SetShader. Named uniform values and textures reach locations given by
 * gl.uniforms in order from 10. Pending parameters apply once after a bind, build failures are
 * reported, deletion is deferred to CollectGarbage, and the compiler listing is formatted.
 * Captured swallows stdout so each test can assert exactly what was logged.
 */
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderParameter.h>
#include <BraxEngine/Texture2D.h>

#include "RendererFixture.h"

#include <glm/glm.hpp>

#include <functional>
#include <thread>

using BraxEngine::Renderer;
using BraxEngine::RendererState;
using BraxEngine::Shader;

namespace
{
    // Contains no "broken", so it compiles under RecordingGL's rules.
    const char* const vertexSource = "void main() { gl_Position = vec4(0.0); }";
    // The uniforms a program reports come from gl.uniforms, not from this declaration.
    const char* const fragmentSource = "uniform vec4 Colour;\nvoid main() { gl_FragColor = Colour; }";

    // Runs the action with stdout captured and returns what it printed.
    std::string Captured(const std::function<void()>& action)
    {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    // Counts matches including overlapping ones, since the search resumes one character past each
    // hit: "aaa" holds "aa" twice.
    int Occurrences(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // A pending value that tells the renderer's current shader its name.
    struct NamedFloat : BraxEngine::ShaderParameter
    {
        float value;
        // Applying forwards the float under the name the parameter was stored with, so the
        // recorded glUniform1f shows which name reached which location.
        explicit NamedFloat(float value) : ShaderParameter(0), value(value) {}
        void SetOnCurrentShader(const char* name) override { Renderer::SetShaderParameter(name, this->value); }
    };
}

TEST_F(RendererTest, AShaderOfTwoSourcesBecomesOneProgramBoundAtOnce)
{
    // Colour is the only uniform and so sits at location 10, the first argument of the expected
    // glUniform4f.
    gl.uniforms = {{"Colour", GL_FLOAT_VEC4, 1}};
    Shader* shader = new Shader(vertexSource, fragmentSource);
    // Building is lazy and happens inside this first bind; an empty log means no error or listing
    // was printed.
    std::string log = Captured([&] { Renderer::SetShader(shader); });
    EXPECT_EQ(log, "");
    ASSERT_NE(shader->rendererData, nullptr);
    EXPECT_NE(shader->rendererData->program, nullptr);
    EXPECT_TRUE(shader->rendererData->vertexProfileUsed);
    EXPECT_TRUE(shader->rendererData->fragmentProfileUsed);
    EXPECT_EQ(Renderer::state.currentShader, shader);
    EXPECT_EQ(gl.Count("glLinkProgram"), 1);
    EXPECT_EQ(gl.Count("glUseProgram"), 1);

    gl.calls.clear();
    Renderer::SetShaderParameter("Colour", glm::vec4(1, 0.5f, 0, 1));
    // "Missing" is not among the reported uniforms, so it makes no GL call and the list holds only
    // the Colour call.
    Renderer::SetShaderParameter("Missing", glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(gl.calls, std::vector<std::string>{GLCall("glUniform4f", {10, 1, 0.5, 0, 1})});

    // Binding again compiles nothing.
    gl.calls.clear();
    Renderer::SetShader(shader);
    EXPECT_EQ(gl.Count("glCompileShader") + gl.Count("glLinkProgram"), 0);

    // Destroy deletes no GL program by itself; glDeleteProgram appears only at the next
    // collection, which also clears currentShader.
    shader->Destroy();
    gl.calls.clear();
    Renderer::CollectGarbage();
    EXPECT_EQ(Renderer::state.currentShader, nullptr);
    EXPECT_EQ(gl.Count("glDeleteProgram"), 1);
}

TEST_F(RendererTest, AShaderDeletedOnAnotherThreadLeavesTheCacheToTheMainThread)
{
    // The deleting thread does not write the main thread's cache; the main
    // thread forgets the shader before it next uses or replaces the cache.
    struct Case
    {
        const char* what;
        std::function<void()> nextUse;
    };
    const Case cases[] = {
        {"a value set", [] { Renderer::SetShaderParameter("Colour", glm::vec4(1)); }},
        {"a texture set", [] { Renderer::SetShaderParameter("Colour", static_cast<BraxEngine::Texture2D*>(nullptr)); }},
        {"the frame's collection", [] { Renderer::CollectGarbage(); }},
    };
    // Each case ends with a collection, so the next case starts with no deletion pending.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gl.uniforms = {{"Colour", GL_FLOAT_VEC4, 1}};
        Shader* shader = new Shader(vertexSource, fragmentSource);
        Captured([&] { Renderer::SetShader(shader); });
        ASSERT_EQ(Renderer::state.currentShader, shader);

        // The snapshot lets the check below prove that the other thread left the cache as it was.
        RendererState before = Renderer::state;
        // join makes Destroy finish before the main thread goes on.
        std::thread([shader] { shader->Destroy(); }).join();
        EXPECT_EQ(Renderer::state.currentShader, before.currentShader);

        gl.calls.clear();
        // Whichever use comes next, the main thread drops the deleted shader from currentShader
        // and sends no uniform to its program.
        c.nextUse();
        EXPECT_EQ(Renderer::state.currentShader, nullptr);
        EXPECT_EQ(gl.Count("glUniform"), 0);
        Renderer::CollectGarbage();
    }
}

TEST_F(RendererTest, AShaderThatCannotBeBuiltReportsOnceAndBindsNoProgram)
{
    struct Case
    {
        const char* what;
        const char* vertex;
        const char* fragment;
        bool failLink;
        const char* error;
    };
    // The cases are: a "broken" vertex source with an empty fragment source fails to compile; two
    // sources with failLink fail as a pair; one source with failLink fails as a single program.
    const Case cases[] = {
        {"both fail to compile", "broken", "", false, "Error creating shader. All domains failed to compile."},
        {"the pair fails to link", vertexSource, fragmentSource, true,
         "Error creating shader. The vertex and fragment programs failed to link."},
        {"one stage fails to link", vertexSource, nullptr, true, "Error creating shader. The program failed to link."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gl.failLink = c.failLink;
        gl.uniforms = {{"Colour", GL_FLOAT_VEC4, 1}};
        gl.calls.clear();
        Shader* shader = new Shader(c.vertex, c.fragment);
        std::string log = Captured([&] { Renderer::SetShader(shader); });
        // The error must appear exactly once; the log is streamed on failure for diagnosis.
        EXPECT_EQ(Occurrences(log, c.error), 1) << log;
        EXPECT_EQ(Renderer::state.currentShader, nullptr);
        ASSERT_NE(shader->rendererData, nullptr);
        // rendererData exists while program stays null, which records the failure so later binds
        // do not rebuild.
        EXPECT_EQ(shader->rendererData->program, nullptr);

        // Later uses neither build nor report again: the shader is current with no
        // program, and its values go nowhere.
        gl.calls.clear();
        log = Captured([&] {
            Renderer::SetShader(shader);
            Renderer::SetShaderParameter("Colour", glm::vec4(1));
            Renderer::SetShaderParameter("Colour", static_cast<BraxEngine::Texture2D*>(nullptr));
        });
        EXPECT_EQ(log, "");
        EXPECT_EQ(Renderer::state.currentShader, shader);
        // The only call is the unbind; the value and the texture sent to a program-less shader
        // make none.
        EXPECT_EQ(gl.calls, std::vector<std::string>{GLCall("glUseProgram", {0})});
        shader->Destroy();
    }
}

TEST_F(RendererTest, AShaderWithOneSourceUsesThatStageAlone)
{
    Shader* shader = new Shader(vertexSource, nullptr);
    // A nullptr fragment source is stored as an empty string.
    EXPECT_STREQ(shader->fragmentSource, "");
    std::string log = Captured([&] { Renderer::SetShader(shader); });
    EXPECT_EQ(Renderer::state.currentShader, shader);
    EXPECT_TRUE(shader->rendererData->vertexProfileUsed);
    EXPECT_FALSE(shader->rendererData->fragmentProfileUsed);
    // The empty fragment source's listing and nothing else.
    EXPECT_EQ(Occurrences(log, "the source is empty"), 1) << log;
    // A single attach: only the vertex stage goes into the program.
    EXPECT_EQ(gl.Count("glAttachShader"), 1);
    shader->Destroy();
}

TEST_F(RendererTest, PendingValuesApplyAtTheNextBindOnly)
{
    gl.uniforms = {{"A", GL_FLOAT, 1}, {"B", GL_FLOAT, 1}};
    Shader* shader = new Shader(vertexSource, fragmentSource);
    // Stored B first, but applied in name order: A at 10, then B at 11.
    shader->pendingParameters.Store("B", new NamedFloat(2));
    shader->pendingParameters.Store("A", new NamedFloat(1));
    Captured([&] { Renderer::SetShader(shader); });
    // In name order, after the bind.
    std::vector<std::string> applied = gl.From("glUseProgram");
    // The first entry is copied from the recording, so only the order after glUseProgram is
    // compared; the empty check guards front().
    std::vector<std::string> expected = {applied.empty() ? "" : applied.front(), GLCall("glUniform1f", {10, 1}),
                                         GLCall("glUniform1f", {11, 2})};
    EXPECT_EQ(applied, expected);
    EXPECT_EQ(shader->pendingParameters.parameters.count, 0u);

    gl.calls.clear();
    Renderer::SetShader(shader);
    // A second bind sends nothing, since the pending values were applied and emptied.
    EXPECT_EQ(gl.Count("glUniform"), 0);

    gl.calls.clear();
    Renderer::SetShader(nullptr);
    EXPECT_EQ(Renderer::state.currentShader, nullptr);
    // Binding nullptr unbinds with program 0 and clears currentShader.
    EXPECT_EQ(gl.calls, std::vector<std::string>{GLCall("glUseProgram", {0})});
    shader->Destroy();
}

TEST_F(RendererTest, ATextureParameterBindsTheProgramAgainEvenWithoutATexture)
{
    gl.uniforms = {{"Diffuse", GL_SAMPLER_2D, 1}};
    Shader* shader = new Shader(vertexSource, fragmentSource);
    Captured([&] { Renderer::SetShader(shader); });

    gl.calls.clear();
    // A null texture only prints a warning, yet the program is still bound again once.
    std::string log = Captured([&] { Renderer::SetShaderParameter("Diffuse", static_cast<BraxEngine::Texture2D*>(nullptr)); });
    EXPECT_EQ(log, "Warning: Attempting to synchronize null texture.\n");
    EXPECT_EQ(gl.Count("glUseProgram"), 1);

    const unsigned char pixel[4] = {1, 2, 3, 4};
    BraxEngine::Texture2D* texture = new BraxEngine::Texture2D(1, 1, BraxImage::ImageFormat_RGBA8, pixel);
    gl.calls.clear();
    Renderer::SetShaderParameter("Diffuse", texture);
    // The GL name exists only after the upload inside SetShaderParameter.
    GLuint name = texture->rendererData->texture;
    // The upload binds to unit 0; the program's bind puts the texture on the sampler's unit, 0.
    std::vector<std::string> bound = gl.From("glUseProgram");
    std::vector<std::string> expected = {bound.empty() ? "" : bound.front(), GLCall("glActiveTexture", {GL_TEXTURE0}),
                                         GLCall("glBindTexture", {GL_TEXTURE_2D, double(name)}),
                                         GLCall("glActiveTexture", {GL_TEXTURE0})};
    EXPECT_EQ(bound, expected);
    delete texture;
    shader->Destroy();
}

TEST_F(RendererTest, TheListingIsFollowedByTheNumberedSourceWithoutEmptyLines)
{
    const char* source = "a\n\nbroken\n\n\nc";
    // A "broken" source leaves an error listing in the context for LogCgListing to print.
    cgCreateProgram(Renderer::cgContext, CG_SOURCE, source, CG_PROFILE_GLSLV, "main", nullptr);
    std::string log = Captured([&] { Renderer::LogCgListing(source); });
    // The listing comes first, then the non-empty lines numbered from 1 ("a", "broken", "c" as 1
    // to 3), then a blank line.
    EXPECT_EQ(log, "0:1(1): error: broken source\n1:a\n2:broken\n3:c\n\n");

    // Without a listing nothing is written; without a source only the listing.
    cgCreateProgram(Renderer::cgContext, CG_SOURCE, "void main() {}", CG_PROFILE_GLSLV, "main", nullptr);
    // A source that compiles leaves no listing, so nothing is printed even though a source is
    // given.
    EXPECT_EQ(Captured([&] { Renderer::LogCgListing(source); }), "");
    cgCreateProgram(Renderer::cgContext, CG_SOURCE, "broken", CG_PROFILE_GLSLV, "main", nullptr);
    // With a listing but no source, only the listing is printed.
    EXPECT_EQ(Captured([&] { Renderer::LogCgListing(nullptr); }), "0:1(1): error: broken source\n");
}
