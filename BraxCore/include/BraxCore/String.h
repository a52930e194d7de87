#pragma once

#include <cstdint>

namespace BraxCore
{
    // An owned, NUL-terminated UTF-8 text from malloc, with its length.
    // Every change makes a new allocation.
    class String
    {
    public:
        // Copies size bytes of the text (-1: up to its NUL); null gives an empty text.
        String(const char* text = nullptr, std::int32_t size = -1);
        String(const String& other);
        String& operator=(const String& other);
        ~String();

        const char* c_str() const;

        // Replaces the text with a copy of size bytes (-1: up to the NUL).
        void Assign(const char* text, std::int32_t size = -1);

        // Appends the text (up to its NUL) or size bytes of it; null adds nothing.
        void Append(const char* text);
        void Append(const char* text, std::int32_t size);

        char* data;                  // never null for a constructed String
        std::uint32_t lengthInTs;    // bytes before the first NUL
    };

    String operator+(const String& left, const char* right);
    String operator+(const String& left, const String& right);
}
