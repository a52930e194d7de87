/*
 * Keeps the global array of started contexts. The array doubles when full and shrinks when less
 * than half full, never below BraxGLContextList_MinimumCapacity or the count.
 */
#include "ContextList.h"

#include <cstdlib>
#include <cstring>

BraxGLcontext* braxglCurrentContext = nullptr;
BraxGLContextList braxglContextList = {0, 0, nullptr};

bool BraxGLContextList_Reset(void)
{
    BraxGLContextList_Free();
    return BraxGLContextList_Resize(BraxGLContextList_MinimumCapacity);
}

bool BraxGLContextList_Resize(uint32_t capacity)
{
    BraxGLContextList& list = braxglContextList;
    if (capacity < BraxGLContextList_MinimumCapacity)
        capacity = BraxGLContextList_MinimumCapacity;
    // Resizing never drops entries: capacity is raised to count if needed.
    if (capacity < list.count)
        capacity = list.count;
    BraxGLcontext** storage = static_cast<BraxGLcontext**>(std::malloc(capacity * sizeof(BraxGLcontext*)));
    if (storage == nullptr)
        return false;
    if (list.count > 0)
        std::memcpy(storage, list.contexts, list.count * sizeof(BraxGLcontext*));
    // The old storage is freed only after the copy; on allocation failure the list is untouched.
    std::free(list.contexts);
    list.contexts = storage;
    list.capacity = capacity;
    return true;
}

bool BraxGLContextList_AppendCurrent(void)
{
    BraxGLContextList& list = braxglContextList;
    // Doubling: at count 16 and capacity 16 the storage grows to 32.
    if (list.count == list.capacity && !BraxGLContextList_Resize(list.count * 2))
        return false;
    // Nothing checks for duplicates: appending the same context twice stores it twice.
    list.contexts[list.count++] = braxglCurrentContext;
    return true;
}

void BraxGLContextList_Remove(BraxGLcontext* context)
{
    BraxGLContextList& list = braxglContextList;
    uint32_t index = 0;
    // Only the first match is removed; a context not in the list is ignored.
    while (index < list.count && list.contexts[index] != context)
        ++index;
    if (index == list.count)
        return;
    std::memmove(list.contexts + index, list.contexts + index + 1,
                 (list.count - index - 1) * sizeof(BraxGLcontext*));
    --list.count;
    // Example: capacity 32 and count falling to 15 gives 30 < 32, so Resize(15), clamped to 16. A
    // failed shrink keeps the larger storage.
    if (list.capacity > BraxGLContextList_MinimumCapacity && list.count * 2 < list.capacity)
        BraxGLContextList_Resize(list.count);
}

void BraxGLContextList_Free(void)
{
    std::free(braxglContextList.contexts);
    braxglContextList = {0, 0, nullptr};
}

BraxGLcontext* braxglGetThreadContext(void)
{
    uint32_t thread = braxglCurrentThreadId();
    // Each entry is dereferenced, so the list must hold no null; the first owner match wins.
    for (uint32_t i = 0; i < braxglContextList.count; ++i)
        if (braxglContextList.contexts[i]->ownerThread == thread)
            return braxglContextList.contexts[i];
    return nullptr;
}
