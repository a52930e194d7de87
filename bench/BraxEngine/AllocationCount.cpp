#include "AllocationCount.h"

#include <cerrno>
#include <cstddef>

#include <malloc.h>

namespace
{
    // Plain values: the benchmarks count on one thread.
    bool counting = false;
    int64_t held = 0;
    int64_t peak = 0;

#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizers keep the allocator to themselves: nothing is counted there.
    void Added(void* block)
    {
        if (!counting || block == nullptr)
            return;
        held += static_cast<int64_t>(malloc_usable_size(block));
        if (held > peak)
            peak = held;
    }

    void Removed(void* block)
    {
        if (counting && block != nullptr)
            held -= static_cast<int64_t>(malloc_usable_size(block));
    }
#endif
}

namespace AllocationCount
{
    void Start()
    {
        held = 0;
        peak = 0;
        counting = true;
    }

    void Stop() { counting = false; }
    int64_t Held() { return held; }
    int64_t Peak() { return peak; }
    void ResetPeak() { peak = held; }
}

#if !defined(__SANITIZE_ADDRESS__)
// glibc lets a program replace its allocator by defining these; each passes
// on to glibc's own, which stays the one that decides the blocks' sizes.
extern "C"
{
    void* __libc_malloc(size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* __libc_realloc(void* block, size_t size);
    void* __libc_memalign(size_t alignment, size_t size);
    void __libc_free(void* block);

    void* malloc(size_t size)
    {
        void* block = __libc_malloc(size);
        Added(block);
        return block;
    }

    void* calloc(size_t count, size_t size)
    {
        void* block = __libc_calloc(count, size);
        Added(block);
        return block;
    }

    void* realloc(void* block, size_t size)
    {
        Removed(block);
        void* moved = __libc_realloc(block, size);
        // A failed realloc keeps the old block.
        Added(moved != nullptr || size == 0 ? moved : block);
        return moved;
    }

    void free(void* block)
    {
        Removed(block);
        __libc_free(block);
    }

    void* memalign(size_t alignment, size_t size)
    {
        void* block = __libc_memalign(alignment, size);
        Added(block);
        return block;
    }

    void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

    int posix_memalign(void** result, size_t alignment, size_t size)
    {
        if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        void* block = memalign(alignment, size);
        if (block == nullptr && size != 0)
            return ENOMEM;
        *result = block;
        return 0;
    }
}
#endif
