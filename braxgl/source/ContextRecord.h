#pragma once

#include <braxgl/Context.h>

// How many hidden windows exist; their class is registered while it is above 0.
extern uint32_t braxglDummyWindowCount;

// Reads an attribute list into the context's request fields.
void braxglParseContextAttributes(const int32_t* attributes, BraxGLcontext* context);

// Resets the context, creates its hidden window, chooses and sets the pixel
// format and creates the basic rendering context. On failure the error is
// posted and the context is left with no rendering context.
void BraxGLcontext_ctor(BraxGLcontext* context, const int32_t* attributes);
// Releases the rendering context, the hidden window and the logged debug
// messages. Null is ignored; running it twice is harmless.
void BraxGLcontext_dtor(BraxGLcontext* context);
void BraxGLcontext_CreateDummyWindow(BraxGLcontext* context);

// The attribute list for wglCreateContextAttribsARB: at most four pairs and the
// ending 0. Returns the number of ints written, the 0 included.
enum { BraxGL_CONTEXT_ATTRIB_LIST_SIZE = 9 };
int braxglBuildContextAttribList(const BraxGLcontext* context, int list[BraxGL_CONTEXT_ATTRIB_LIST_SIZE]);
// Replaces the current context's basic rendering context by one made with
// wglCreateContextAttribsARB. False, with the error posted and the basic
// context kept, when that fails.
bool BraxGLcontext_EnabledExtendedContext(void);

// Makes the current context current on the calling thread, which becomes its
// owner; without a current context it releases the thread's context. False
// when the window system refuses.
bool braxglMakeCurrent(void);
