#pragma once

// The engine's shader runtime: the calls the renderer makes to compile, bind
// and feed its shader programs, under the names the renderer was written
// against, served by OpenGL 2.0 GLSL (#version 120) through braxgl. Only what
// the renderer uses exists here. Every call is made on the main thread, with
// the GL context current.
//
// Programs carry GLSL source whose entry point is `main`; a source without a
// #version line is compiled as version 120. Vertex attributes are bound to fixed
// locations before linking, so that vertex formats address them by number:
//   0 "Position", 1 "TexCoord", 2 "Normal", 3 "Tangent", 4 "Bitangent", 5 "Colour".

#include <braxgl/Types.h>

struct CGcontextRecord;
struct CGprogramRecord;
struct CGparameterRecord;

typedef CGcontextRecord* CGcontext;
typedef CGprogramRecord* CGprogram;
typedef CGparameterRecord* CGparameter;
typedef int CGbool;
typedef int CGenum;
typedef int CGprofile;
typedef int CGGLenum;

enum
{
    CG_FALSE = 0,
    CG_TRUE = 1,
    CG_SOURCE = 4112,
    CG_GL_VERTEX = 8,
    CG_GL_FRAGMENT = 9,
    CG_PROFILE_UNKNOWN = 6145,
    CG_PROFILE_ARBVP1 = 6150,
    CG_PROFILE_ARBFP1 = 7000,
    CG_PROFILE_GLSLV = 7007,
    CG_PROFILE_GLSLF = 7008
};

// Fixed attribute locations of every linked program.
enum
{
    CG_ATTRIBUTE_POSITION = 0,
    CG_ATTRIBUTE_TEXCOORD = 1,
    CG_ATTRIBUTE_NORMAL = 2,
    CG_ATTRIBUTE_TANGENT = 3,
    CG_ATTRIBUTE_BITANGENT = 4,
    CG_ATTRIBUTE_COLOUR = 5
};

// Contexts. Destroying a context frees the programs it still holds without a GL
// call: it is destroyed after the GL context, with which their GL objects went.
CGcontext cgCreateContext(void);
void cgDestroyContext(CGcontext context);
void cgGLSetDebugMode(CGbool debug);
// With managed textures, binding a program binds the textures of its samplers.
void cgGLSetManageTextureParameters(CGcontext context, CGbool manage);
CGbool cgGLGetManageTextureParameters(CGcontext context);

// Profiles: GLSL is the latest for both stages (CG_GL_VERTEX, CG_GL_FRAGMENT);
// any other class answers CG_PROFILE_UNKNOWN.
CGprofile cgGLGetLatestProfile(CGGLenum profileClass);
void cgGLSetOptimalOptions(CGprofile profile);
// "arbvp1", "arbfp1", "glslv", "glslf"; null for any other profile.
const char* cgGetProfileString(CGprofile profile);
CGbool cgGLIsProfileSupported(CGprofile profile);

// The messages of the last compilation, combination or link of the context;
// null when it produced none.
const char* cgGetLastListing(CGcontext context);

// A program compiled at once from source (programType CG_SOURCE, entry "main",
// no arguments): 0 on failure, with the reason in the listing. An empty or blank
// source fails.
CGprogram cgCreateProgram(CGcontext context, CGenum programType, const char* source, CGprofile profile,
                          const char* entry, const char** arguments);
// One linked program of a vertex and a fragment program; 0 when they do not
// link, with the link log in the listing. The two programs stay as they are.
CGprogram cgCombinePrograms2(CGprogram vertexProgram, CGprogram fragmentProgram);
void cgDestroyProgram(CGprogram program);
// Links a single-stage program and learns the active uniforms of any program,
// giving each sampler a texture unit of its own.
void cgGLLoadProgram(CGprogram program);
CGbool cgGLIsProgramLoaded(CGprogram program);

// GLSL has no per-stage switch: the profile state is kept and changes nothing.
void cgGLEnableProfile(CGprofile profile);
void cgGLDisableProfile(CGprofile profile);
// Makes the program current (0: none), applies the values set while it was not
// bound and, with managed textures, binds each sampler's texture to its unit;
// texture unit 0 is active afterwards.
void cgGLBindProgram(CGprogram program);
// Clears the current program when it holds that profile's stage.
void cgGLUnbindProgram(CGprofile profile);

// A uniform by its GLSL name (struct members as "Light.Position", array
// elements as "Values[2]", an array's first element also by its bare name);
// 0 when the program has none. Every setter accepts 0 and does nothing.
CGparameter cgGetNamedParameter(CGprogram program, const char* name);
// The given components, the missing ones 0, cut or padded to the uniform's
// declared float, vec2, vec3 or vec4 type; other types are left alone.
void cgGLSetParameter1f(CGparameter parameter, float x);
void cgGLSetParameter2f(CGparameter parameter, float x, float y);
void cgGLSetParameter3f(CGparameter parameter, float x, float y, float z);
void cgGLSetParameter4f(CGparameter parameter, float x, float y, float z, float w);
// Column-major values, as many as the uniform's mat2, mat3 or mat4 type takes.
void cgGLSetMatrixParameterfc(CGparameter parameter, const float* values);
// The sampler's texture, bound to its unit at the program's next bind.
void cgGLSetTextureParameter(CGparameter parameter, GLuint texture);
