#pragma once

#include <braxgl/Context.h>

// The context the library works on; null when none.
extern BraxGLcontext* braxglCurrentContext;

// Every started context, so that a thread can find the one it owns.
struct BraxGLContextList
{
    uint32_t count;
    uint32_t capacity;
    BraxGLcontext** contexts;
};

extern BraxGLContextList braxglContextList;

enum { BraxGLContextList_MinimumCapacity = 16 };

// Empties the list and gives it fresh storage of the minimum capacity.
bool BraxGLContextList_Reset(void);
bool BraxGLContextList_Resize(uint32_t capacity);
// Appends the current context.
bool BraxGLContextList_AppendCurrent(void);
void BraxGLContextList_Remove(BraxGLcontext* context);
// Frees the storage; count and capacity become 0.
void BraxGLContextList_Free(void);

// The first context of the list that the calling thread owns, or null.
BraxGLcontext* braxglGetThreadContext(void);

// The id of the calling thread; never 0.
uint32_t braxglCurrentThreadId(void);
