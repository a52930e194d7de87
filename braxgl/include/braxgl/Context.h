#pragma once

#include <braxgl/Types.h>

// One message of the emulated debug-output log.
typedef struct BraxGLdebugMessage
{
    uint32_t source;
    uint32_t type;
    uint32_t severity;
    uint32_t id;
    int32_t length;  // characters of the text, without the terminator
    char* text;      // the library's own copy; null once fetched
} BraxGLdebugMessage;

enum
{
    BraxGL_DEBUG_SOURCES = 6,
    BraxGL_DEBUG_TYPES = 6,
    BraxGL_DEBUG_SEVERITIES = 3,
    BraxGL_DEBUG_LOG_SIZE = 64
};

// The GL_ARB_debug_output state that a debug context emulates when its driver
// does not offer the extension.
typedef struct BraxGLdebugOutput
{
    GLDEBUGPROCARB callback;
    void* userParam;
    uint16_t loggedCount;
    uint16_t nextMessageLength;  // of the oldest logged message with its terminator; 0 when none
    uint8_t synchronous;
    uint16_t maxMessageLength;
    uint16_t maxLoggedMessages;  // also the ring's size
    uint8_t enabled[BraxGL_DEBUG_SOURCES][BraxGL_DEBUG_TYPES][BraxGL_DEBUG_SEVERITIES];
    BraxGLdebugMessage messages[BraxGL_DEBUG_LOG_SIZE];
    int32_t ringStart;
} BraxGLdebugOutput;

typedef void (*BraxGLcallHook)(const char* entryPointName);

// The library's record of the process's one rendering context.
typedef struct BraxGLcontext
{
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint8_t singleBuffer;
    uint8_t debug;
    uint8_t forwardCompatible;
    uint8_t es2Profile;
    int32_t debugOutputMode;  // 2: GL_ARB_debug_output is emulated even where the driver offers it
    uint32_t ownerThread;     // the thread the library last made the context current on; 0 when none
    BraxGLcallHook callHook;
    uint8_t debugEmulation;   // set by the loader for debug contexts
    BraxGLdebugOutput debugOutput;
    HWND dummyWindow;         // the hidden window the context was created on
    HDC deviceContext;        // first the hidden window's; braxglSetCurrentDC replaces it
    HGLRC renderingContext;   // null when creation failed
    int32_t pixelFormat;      // chosen for the device context; 0 when none
    PIXELFORMATDESCRIPTOR pixelFormatDescriptor;
} BraxGLcontext;

// Ids of the start-up attribute list: (id, value) pairs ended by (0, 0). Pairs
// with other ids are skipped, and a later pair overrides an earlier one.
enum
{
    BraxGL_CONTEXT_MAJOR_VERSION = 1,
    BraxGL_CONTEXT_MINOR_VERSION = 2,
    BraxGL_CONTEXT_SINGLE_BUFFER = 3,
    BraxGL_CONTEXT_DEBUG = 4,
    BraxGL_CONTEXT_FORWARD_COMPATIBLE = 5,
    BraxGL_CONTEXT_ES2_PROFILE = 6,      // dropped when forward compatible
    BraxGL_CONTEXT_DEBUG_OUTPUT_MODE = 7 // 2: always emulate GL_ARB_debug_output
};

// Creates the process's one rendering context, makes it current on the calling
// thread and loads every entry point. Null, with the reason in braxglGetLastError,
// when it fails or a context exists already. A null list asks for the driver's
// own version with no other attribute.
BraxGLcontext* braxglStartup(const int32_t* attributes);

// Destroys the context and frees every allocation of the library. The entry
// points and extension flags stay as they are; braxglStartup may run again.
void braxglShutdown(void);
