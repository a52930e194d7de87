#pragma once

#include "models/FiniteNumbers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace BraxEngine
{
    namespace DefinitionFormat
    {
        // Bytes taken from the front of a buffer that may end anywhere: each
        // read says whether the bytes were there and takes nothing when not.
        class ByteReader
        {
        public:
            ByteReader(const char* bytes, size_t size) : at(bytes), left(size) {}

            size_t Left() const { return this->left; }

            bool U32(uint32_t& value) { return Copy(&value, sizeof(value)); }
            bool F64(double& value) { return Copy(&value, sizeof(value)); }

            // count floats, all finite; on false, finite tells why.
            bool Floats(float* values, size_t count, bool& finite)
            {
                finite = true;
                if (!Copy(values, sizeof(float) * count))
                    return false;
                finite = AllFinite(values, count);
                return finite;
            }

            // The next size bytes where they lie, or null.
            const char* Take(size_t size)
            {
                if (size > this->left)
                    return nullptr;
                const char* taken = this->at;
                this->at += size;
                this->left -= size;
                return taken;
            }

            bool Copy(void* into, size_t size)
            {
                const char* bytes = Take(size);
                if (bytes == nullptr)
                    return false;
                if (size > 0)
                    std::memcpy(into, bytes, size);
                return true;
            }

        private:
            const char* at;
            size_t left;
        };
    }
}
