#pragma once

// The scalar and handle types of the OpenGL and WGL entry points, as this
// library's users see them. They are declared here, not taken from the system's
// OpenGL headers: those would declare the entry points as functions, and
// braxgl's pointers carry the same names.

#include <stddef.h>
#include <stdint.h>

// The calling convention of the OpenGL entry points: the platform default here.
#define BRAXGL_APIENTRY

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef int8_t GLbyte;
typedef uint8_t GLubyte;
typedef int16_t GLshort;
typedef uint16_t GLushort;
typedef int GLint;
typedef unsigned int GLuint;
typedef int32_t GLclampx;
typedef int GLsizei;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;
typedef void* GLeglClientBufferEXT;
typedef void* GLeglImageOES;
typedef char GLchar;
typedef char GLcharARB;
typedef unsigned int GLhandleARB;
typedef uint16_t GLhalf;
typedef uint16_t GLhalfARB;
typedef uint16_t GLhalfNV;
typedef int32_t GLfixed;
typedef intptr_t GLintptr;
typedef intptr_t GLintptrARB;
typedef intptr_t GLsizeiptr;
typedef intptr_t GLsizeiptrARB;
typedef int64_t GLint64;
typedef int64_t GLint64EXT;
typedef uint64_t GLuint64;
typedef uint64_t GLuint64EXT;
typedef struct __GLsync* GLsync;
typedef GLintptr GLvdpauSurfaceNV;
struct _cl_context;
struct _cl_event;
typedef void (BRAXGL_APIENTRY* GLDEBUGPROC)(GLenum source, GLenum type, GLuint id, GLenum severity,
                                            GLsizei length, const GLchar* message, const void* userParam);
typedef GLDEBUGPROC GLDEBUGPROCARB;
typedef GLDEBUGPROC GLDEBUGPROCKHR;
typedef void (BRAXGL_APIENTRY* GLDEBUGPROCAMD)(GLuint id, GLenum category, GLenum severity, GLsizei length,
                                               const GLchar* message, void* userParam);
typedef void (BRAXGL_APIENTRY* GLVULKANPROCNV)(void);

// Any entry point, before it is given its own type.
typedef void (BRAXGL_APIENTRY* BraxGLproc)(void);

// WGL handles. A device context is the platform layer's record of a display and
// a drawable; a rendering context is the platform's context. Users only pass
// them on, so they stay opaque here. The remaining handle types appear only in
// WGL extensions that the platform layer does not serve.
typedef struct BraxGLdeviceContext* HDC;
typedef struct BraxGLrenderingContext* HGLRC;
typedef struct BraxGLwindow* HWND;
typedef struct BraxGLpbufferARB* HPBUFFERARB;
typedef struct BraxGLpbufferEXT* HPBUFFEREXT;
typedef struct BraxGLgpuNV* HGPUNV;
typedef struct BraxGLvideoDeviceNV* HPVIDEODEV;
typedef struct BraxGLvideoInputDeviceNV* HVIDEOINPUTDEVICENV;
typedef struct BraxGLvideoOutputDeviceNV* HVIDEOOUTPUTDEVICENV;
typedef struct BraxGLgpuDevice* PGPU_DEVICE;

// What a pixel format is chosen by: the colour, depth and stencil sizes and
// the buffering. Only the fields the library fills; the others are 0 on WGL.
typedef struct PIXELFORMATDESCRIPTOR
{
    uint16_t nSize;
    uint16_t nVersion;
    uint32_t dwFlags;
    uint8_t iPixelType;
    uint8_t cColorBits;
    uint8_t cDepthBits;
    uint8_t cStencilBits;
    uint8_t iLayerType;
} PIXELFORMATDESCRIPTOR;

enum
{
    PFD_DOUBLEBUFFER = 0x1,
    PFD_DRAW_TO_WINDOW = 0x4,
    PFD_SUPPORT_OPENGL = 0x20,
    PFD_TYPE_RGBA = 0,
    PFD_MAIN_PLANE = 0
};
