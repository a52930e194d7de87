#pragma once

#include <braxgl/Extensions.h>
#include <braxgl/Types.h>

#include <stdint.h>

// The sorted set of extension names of one rendering context: the OpenGL names
// and the WGL names together.
struct BraxGLextensionList
{
    HGLRC renderingContext;  // the context the names were read for
    unsigned driverGeneration;
    char** names;            // own copies, ascending in byte order, no two equal
    uint32_t capacity;
    uint32_t count;
};

// The one list; null until the first query and again after braxglFreeExtensionList.
extern BraxGLextensionList* ExtensionList;

struct BraxGLextensionSearch
{
    bool found;
    uint32_t index;  // the name's position, or where it would be inserted
};

BraxGLextensionSearch BraxGLextensionList_Find(const BraxGLextensionList* list, const char* name);
// Adds a copy of the first length bytes of text (-1: all of it) unless the set holds that name.
void BraxGLextensionList_Insert(BraxGLextensionList* list, const char* text, int length);
// Adds every name of a space-separated extension string; null adds nothing.
void BraxGLextensionList_AddSpaceSeparated(BraxGLextensionList* list, const char* text);
// Refills the set for the given rendering context.
void BraxGLextensionList_Rebuild(HGLRC renderingContext);

// Frees every name, the array and the record.
void braxglFreeExtensionList(void);
