// The worker's memory bound is its address space: an allocation past it
// fails. The importer allocates with new, whose handler ends the worker with
// the exit code that names the bound. The engine's building code and the core
// library also allocate with malloc, calloc and realloc, and would abort or
// skip a mesh as too large: the program is linked so that their calls come
// here (--wrap), and a failure ends the worker the same way.

#include "import/ImportProtocol.h"

#include <cstddef>

#include <unistd.h>

extern "C"
{
    void* __real_malloc(std::size_t size);
    void* __real_calloc(std::size_t count, std::size_t size);
    void* __real_realloc(void* block, std::size_t size);

    void* __wrap_malloc(std::size_t size)
    {
        void* block = __real_malloc(size);
        if (block == nullptr && size > 0)
            _exit(BraxEngine::ImportProtocol::OutOfMemory);
        return block;
    }

    void* __wrap_calloc(std::size_t count, std::size_t size)
    {
        void* block = __real_calloc(count, size);
        if (block == nullptr && count > 0 && size > 0)
            _exit(BraxEngine::ImportProtocol::OutOfMemory);
        return block;
    }

    void* __wrap_realloc(void* block, std::size_t size)
    {
        void* moved = __real_realloc(block, size);
        if (moved == nullptr && size > 0)
            _exit(BraxEngine::ImportProtocol::OutOfMemory);
        return moved;
    }
}
