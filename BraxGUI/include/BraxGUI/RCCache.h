#pragma once

#include <BraxCore/Assert.h>
#include <BraxCore/Vector.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace BraxGUI
{
    // A pool of commands of one type, constructed once in blocks of N and
    // handed out in order; Reset makes them all available again. Acquire
    // rebuilds the command in place, so no frame allocates once the pool has
    // grown to the frame's needs, and the pool never shrinks.
    template <typename T, std::uint32_t N>
    class RCCache
    {
        static_assert(N > 0, "a pool block holds at least one command");

    public:
        // A block's items live in its buffer; count stays 0 because the
        // vector must not destroy or move them.
        using Block = BraxCore::Vector<T>;

        RCCache() : blocks(1), used(0) { AddBlock(); }

        ~RCCache()
        {
            for (std::uint32_t index = 0; index < this->blocks.count; ++index)
            {
                Block* block = this->blocks[index];
                for (std::uint32_t item = 0; item < N; ++item)
                    block->buffer[item].~T();
                std::free(block->buffer);
                block->buffer = nullptr;
                block->bufferSize = 0;
                delete block;
            }
        }

        RCCache(const RCCache&) = delete;
        RCCache& operator=(const RCCache&) = delete;

        void AddBlock()
        {
            Block* block = new Block(N);
            for (std::uint32_t item = 0; item < N; ++item)
                new (&block->buffer[item]) T();
            this->blocks.PushBack(block);
        }

        T* Acquire()
        {
            if (this->used == this->blocks.count * N)
                AddBlock();
            T* item = &this->blocks[this->used / N]->buffer[this->used % N];
            item->~T();
            new (item) T();
            ++this->used;
            return item;
        }

        void Reset() { this->used = 0; }

        BraxCore::Vector<Block*> blocks;
        std::uint32_t used;
    };
}
