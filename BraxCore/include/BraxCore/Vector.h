#pragma once

#include <BraxCore/Assert.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace BraxCore
{
    // A growable array of values. Elements live in one malloc'd buffer: the first
    // `count` slots hold constructed objects, the rest is raw storage. Elements are
    // copied in and out with their copy constructor and never assigned, because some
    // element types (mipmap levels owning their pixels) duplicate in their copy
    // constructor but have no assignment of their own.
    template <typename T>
    class Vector
    {
        static_assert(alignof(T) <= alignof(std::max_align_t), "malloc cannot align this element type");

    public:
        uint32_t count;
        uint32_t bufferSize;
        T* buffer;

        explicit Vector(uint32_t initialBufferSize = 1)
            : count(0), bufferSize(initialBufferSize), buffer(AllocateBuffer(initialBufferSize))
        {
        }

        Vector(const Vector& other)
            : count(0), bufferSize(other.bufferSize), buffer(AllocateBuffer(other.bufferSize))
        {
            for (uint32_t index = 0; index < other.count; ++index)
                new (&this->buffer[index]) T(other.buffer[index]);
            this->count = other.count;
        }

        Vector(Vector&& other) noexcept
            : count(other.count), bufferSize(other.bufferSize), buffer(other.buffer)
        {
            other.count = 0;
            other.bufferSize = 0;
            other.buffer = nullptr;
        }

        Vector& operator=(const Vector& other)
        {
            if (this != &other)
            {
                Vector copy(other);
                Swap(copy);
            }
            return *this;
        }

        Vector& operator=(Vector&& other) noexcept
        {
            if (this != &other)
            {
                Vector taken(std::move(other));
                Swap(taken);
            }
            return *this;
        }

        ~Vector()
        {
            DestroyElements(0, this->count);
            std::free(this->buffer);
        }

        void PushBack(const T& item)
        {
            BRAXCORE_ASSERT(this->bufferSize >= this->count);
            if (this->count == this->bufferSize)
            {
                // The item may be one of our own elements: copy it into the new buffer
                // before the old one is released.
                uint32_t grownSize = GrownBufferSize();
                T* grown = AllocateBuffer(grownSize);
                new (&grown[this->count]) T(item);
                MoveToBuffer(grown, grownSize);
            }
            else
            {
                new (&this->buffer[this->count]) T(item);
            }
            ++this->count;
        }

        void Reserve(uint32_t newBufferSize)
        {
            if (newBufferSize < this->count)
                newBufferSize = this->count;
            if (newBufferSize == this->bufferSize)
                return;
            MoveToBuffer(AllocateBuffer(newBufferSize), newBufferSize);
        }

        void Resize(uint32_t newCount)
        {
            if (newCount >= this->count)
            {
                if (newCount > this->bufferSize)
                    Reserve(newCount);
                for (uint32_t index = this->count; index < newCount; ++index)
                    new (&this->buffer[index]) T();
            }
            else
            {
                DestroyElements(newCount, this->count);
            }
            this->count = newCount;
        }

        void Remove(uint32_t index)
        {
            BRAXCORE_ASSERT(index < this->count);
            if constexpr (std::is_trivially_copyable_v<T>)
            {
                std::memmove(static_cast<void*>(&this->buffer[index]), &this->buffer[index + 1],
                             sizeof(T) * (this->count - 1 - index));
            }
            else
            {
                // Destroy the removed element once, then slide each later one down by
                // copying it into the freed slot and destroying its old copy.
                this->buffer[index].~T();
                for (uint32_t position = index; position + 1 < this->count; ++position)
                {
                    new (&this->buffer[position]) T(this->buffer[position + 1]);
                    this->buffer[position + 1].~T();
                }
            }
            --this->count;
        }

        // Keeps the buffer for the next fill; the elements themselves are destroyed
        // so that element types owning memory do not leak it.
        void Clear()
        {
            DestroyElements(0, this->count);
            this->count = 0;
        }

        // One template serves every integer type: unsigned indices check
        // "index < this->count", signed ones also catch negative indices.
        template <typename Index>
        T& operator[](Index index)
        {
            CheckIndex(index);
            return this->buffer[index];
        }

        template <typename Index>
        const T& operator[](Index index) const
        {
            CheckIndex(index);
            return this->buffer[index];
        }

    private:
        template <typename Index>
        void CheckIndex(Index index) const
        {
            static_assert(std::is_integral_v<Index>, "a vector is indexed by an integer");
            if constexpr (std::is_signed_v<Index>)
                BRAXCORE_ASSERT(static_cast<size_t>(index) < this->count);
            else
                BRAXCORE_ASSERT(index < this->count);
        }

        static T* AllocateBuffer(uint32_t size)
        {
            if (size == 0)
                return nullptr;
            T* newBuffer = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(size)));
            BRAXCORE_ASSERT(newBuffer != nullptr);
            return newBuffer;
        }

        uint32_t GrownBufferSize() const
        {
            if (this->count == 0)
                return 1;
            BRAXCORE_ASSERT(this->count <= UINT32_MAX / 2);
            return 2 * this->count;
        }

        // Copies the elements into the new buffer, destroys the old ones and
        // releases the old buffer.
        void MoveToBuffer(T* newBuffer, uint32_t newBufferSize)
        {
            if constexpr (std::is_trivially_copyable_v<T>)
            {
                if (this->count > 0)
                    std::memcpy(static_cast<void*>(newBuffer), this->buffer, sizeof(T) * this->count);
            }
            else
            {
                for (uint32_t index = 0; index < this->count; ++index)
                    new (&newBuffer[index]) T(this->buffer[index]);
                DestroyElements(0, this->count);
            }
            std::free(this->buffer);
            this->buffer = newBuffer;
            this->bufferSize = newBufferSize;
        }

        void DestroyElements(uint32_t first, uint32_t end)
        {
            if constexpr (!std::is_trivially_destructible_v<T>)
            {
                for (uint32_t index = first; index < end; ++index)
                    this->buffer[index].~T();
            }
        }

        void Swap(Vector& other) noexcept
        {
            std::swap(this->count, other.count);
            std::swap(this->bufferSize, other.bufferSize);
            std::swap(this->buffer, other.buffer);
        }
    };
}
