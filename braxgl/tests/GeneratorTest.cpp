/*
 * Runs the Python generator on the project's own manifest and exceptions, and on broken copies of
 * them. For the real files it must exit with status 0 and print nothing; for each broken copy it
 * must exit with status 1 and name the discrepancy. Generate writes both inputs into a fresh
 * temporary folder, runs the script with the OpenGL and WGL registry files, collects its output
 * and removes the folder. Replace derives each broken copy from the real text, so the cases follow
 * the files as they change.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The generator stops the build when the registry and the exceptions no longer
// give the loader's lists exactly: its counts are the oracle.

namespace
{
    std::string ReadFile(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, which the test's ASSERT_FALSE
        // checks turn into a failure.
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string Replace(std::string text, const std::string& from, const std::string& to)
    {
        // Only the first occurrence is replaced. A pattern no longer in the text fails the test
        // here, reported with that pattern, and the text comes back unchanged.
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    }

    struct GeneratorRun
    {
        int status;
        std::string output;
    };

    GeneratorRun Generate(const std::string& manifest, const std::string& exceptions)
    {
        // mkdtemp rewrites the trailing X's in place, so the name must be a writable array; each
        // run gets its own folder.
        char folder[] = "/tmp/braxgl-generator-XXXXXX";
        EXPECT_NE(mkdtemp(folder), nullptr);
        std::string root = folder;
        std::ofstream(root + "/manifest.txt") << manifest;
        std::ofstream(root + "/exceptions.txt") << exceptions;
        // The trailing 2>&1 sends the script's error stream into the pipe, so the messages the
        // cases look for end up in output.
        std::string command = std::string(BRAXGL_PYTHON) + " " + BRAX_SOURCE_ROOT + "/braxgl/generator/generate.py" +
                              " --gl " + BRAXGL_KHRONOS_REGISTRY + "/gl.xml --wgl " + BRAXGL_KHRONOS_REGISTRY +
                              "/wgl.xml --manifest " + root + "/manifest.txt --exceptions " + root +
                              "/exceptions.txt --output " + root + "/out 2>&1";
        // The status stays -1 if the pipe cannot be opened, and it is also -1 when the script ends
        // by a signal, so only a normal exit reports the script's own code.
        GeneratorRun run = {-1, ""};
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return run;
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, read);
        int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::system(("rm -rf " + root).c_str());
        return run;
    }
}

TEST(Generator, StopsWhenTheRegistryNoLongerGivesTheLists)
{
    const std::string manifest = ReadFile(std::string(BRAX_SOURCE_ROOT) + "/braxgl/generator/manifest.txt");
    const std::string exceptions = ReadFile(std::string(BRAX_SOURCE_ROOT) + "/braxgl/generator/exceptions.txt");
    ASSERT_FALSE(manifest.empty());
    ASSERT_FALSE(exceptions.empty());

    GeneratorRun run = Generate(manifest, exceptions);
    EXPECT_EQ(run.status, 0) << run.output;
    // The run on the real files must also be silent: any warning fails here.
    EXPECT_EQ(run.output, "");

    struct Case
    {
        const char* what;
        std::string manifest;
        std::string exceptions;
        const char* message;
    };
    // Each case alters, removes or appends one line, and the expected message names the section
    // whose count no longer matches, with both counts. For example, declaring 33 for
    // GL_ARB_multitexture where the registry gives 34 yields "34 entry points, expected 33".
    // Moving the SGI table's first name shows up in the EXTDirectStateAccess table's count
    // instead.
    const Case cases[] = {
        {"a count off by one", Replace(manifest, "extension GL_ARB_multitexture 34", "extension GL_ARB_multitexture 33"),
         exceptions, "extension GL_ARB_multitexture: 34 entry points, expected 33"},
        {"an extension left out", Replace(manifest, "extension GL_ARB_shadow 0\n", ""), exceptions,
         "390 OpenGL extensions, expected 391"},
        {"an exception left out", manifest,
         Replace(exceptions, "GL_EXT_direct_state_access drop glEnableVertexArrayEXT", "#"),
         "extension GL_EXT_direct_state_access: 210 entry points, expected 206"},
        {"an exception for no section", manifest, exceptions + "GL_VANTREL_none drop glClear\n",
         "exceptions for unknown sections: GL_VANTREL_none"},
        {"a wrapper table's count off by one", Replace(manifest, "wrappers NV 206", "wrappers NV 205"), exceptions,
         "wrappers NV: 206 entry points, expected 205"},
        {"a wrapper table that starts elsewhere",
         Replace(manifest, "wrappers SGI 78 glGetTexFilterFuncSGIS", "wrappers SGI 78 glTexFilterFuncSGIS"), exceptions,
         "wrappers EXTDirectStateAccess: 225 entry points, expected 224"},
        {"a wrapper table left out", Replace(manifest, "wrappers WGL 118 wglCreateBufferRegionARB\n", ""),
         exceptions, "wrappers CompatibilityPixels: 306 entry points, expected 188"},
        {"a result type for no command", manifest, exceptions + "returns void glVantrelNone\n",
         "returns: the registry has no command glVantrelNone"},
        {"a line without its count", Replace(manifest, "extension GL_ARB_shadow 0", "extension GL_ARB_shadow"),
         exceptions, "expected '<kind> <name> <count>'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        run = Generate(c.manifest, c.exceptions);
        // The message is matched as a substring anywhere in the combined output.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}
