#pragma once

#include <braxgl/braxgl.h>

#include <string>
#include <vector>

// Stands in for the driver behind braxgl's pointers while it lives: every GL
// call the renderer and the shader runtime make is written down as text
// ("glEnable 2929"), and shaders compile and link by simple rules. The
// pointers and extension flags go back when it is destroyed.
class RecordingGL
{
public:
    struct Uniform
    {
        std::string name;  // as GL reports it: "Values[0]" for an array
        GLenum type;
        GLint size;
    };

    RecordingGL();
    ~RecordingGL();
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;

    // Calls whose text starts with the prefix ("glEnable" also counts "glEnableVertexAttribArray 1").
    int Count(const std::string& prefix) const;
    bool Has(const std::string& call) const;
    // The calls from the first one starting with the prefix on; empty when none does.
    std::vector<std::string> From(const std::string& prefix) const;

    std::vector<std::string> calls;
    // A source holding "broken" does not compile; its log says so.
    // Every program links unless failLink; it reports these uniforms, at locations 10, 11, ...
    bool failLink = false;
    std::vector<Uniform> uniforms;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE_EXT;

    static RecordingGL* current;

private:
    struct Saved;
    Saved* saved;
};

// "name a b c" with the arguments in decimal (floats as %g).
std::string GLCall(const char* name, std::initializer_list<double> arguments = {});
