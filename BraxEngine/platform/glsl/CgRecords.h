#pragma once

// The records behind the shader runtime's handles; private to the runtime.

#include "Cg.h"

#include <braxgl/braxgl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct CGparameterRecord
{
    CGprogramRecord* program = nullptr;
    GLint location = -1;
    GLenum type = 0;          // the uniform's declared GLSL type
    float values[16] = {};    // floats of the type, column-major for matrices
    GLint unit = -1;          // samplers: the texture unit the program reads it from
    GLuint texture = 0;       // samplers: the texture bound to the unit at each bind
    bool pending = false;     // the value waits for the program's next bind
};

struct CGprogramRecord
{
    CGcontextRecord* context = nullptr;
    bool hasVertex = false;
    bool hasFragment = false;
    GLuint shader = 0;        // single-stage programs: the compiled stage
    GLuint program = 0;       // the linked GL program; 0 until linked
    bool linkFailed = false;  // a failed link is not tried again
    std::vector<std::unique_ptr<CGparameterRecord>> parameters;
    std::map<std::string, CGparameterRecord*> parametersByName;
};

struct CGcontextRecord
{
    bool manageTextures = false;
    std::string listing;
    std::vector<CGprogramRecord*> programs;  // owned: destroyed with the context
};

namespace CgRuntime
{
    // The program whose GL program is current; null when none of ours is.
    extern CGprogramRecord* boundProgram;
    extern bool debugMode;

    // Writes the GL error raised by the runtime's own calls, in debug mode.
    void CheckError(const char* operation);
    // Links a GL program of the given shaders with the fixed attribute
    // locations and learns its uniforms; false with the log in the listing.
    bool Link(CGprogramRecord* record, GLuint vertexShader, GLuint fragmentShader);
    // Sends a parameter's value to the current GL program.
    void Upload(CGparameterRecord* parameter);
    // Forgets a program's GL objects, deleting them when asked.
    void Release(CGprogramRecord* record, bool deleteGL);
    // Removes the program from its context and frees the record.
    void Forget(CGprogramRecord* record);
}
