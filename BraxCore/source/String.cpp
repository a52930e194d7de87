#include <BraxCore/String.h>

#include <BraxCore/Assert.h>
#include <BraxCore/StringBuilder.h>
#include <BraxCore/Strings.h>

#include <cstdlib>
#include <cstring>

namespace BraxCore
{
    namespace
    {
        // Stands in for a copy that could not be allocated, so that data is
        // never null; it is never written to and never freed.
        char emptyText[1] = {'\0'};

        char* CopyText(const char* text, std::int32_t size)
        {
            char* copy = Strings::Create(text, size);
            return copy != nullptr ? copy : emptyText;
        }

        void ReleaseText(char* text)
        {
            if (text != emptyText)
                std::free(text);
        }
    }

    String::String(const char* text, std::int32_t size)
        : data(CopyText(text, size)), lengthInTs(static_cast<std::uint32_t>(std::strlen(this->data)))
    {
    }

    String::String(const String& other)
        : data(CopyText(other.c_str(), static_cast<std::int32_t>(other.lengthInTs))), lengthInTs(other.lengthInTs)
    {
        if (this->data == emptyText)
            this->lengthInTs = 0;
    }

    String& String::operator=(const String& other)
    {
        if (&other != this)
            this->Assign(other.c_str(), static_cast<std::int32_t>(other.lengthInTs));
        return *this;
    }

    String::~String()
    {
        ReleaseText(this->data);
    }

    const char* String::c_str() const
    {
        BRAXCORE_ASSERT(this->data != nullptr);
        return this->data;
    }

    void String::Assign(const char* text, std::int32_t size)
    {
        // Copy before releasing, so that a text inside our own data stays readable.
        char* copy = CopyText(text, size);
        ReleaseText(this->data);
        this->data = copy;
        this->lengthInTs = static_cast<std::uint32_t>(std::strlen(this->data));
    }

    void String::Append(const char* text)
    {
        this->Append(text, -1);
    }

    void String::Append(const char* text, std::int32_t size)
    {
        StringBuilder builder;
        builder.Append(this->c_str(), static_cast<std::int32_t>(this->lengthInTs));
        builder.Append(text, size);
        const char* joined = builder.c_str();
        // Keep the old text rather than lose it when the join cannot be allocated.
        if (joined != nullptr)
            this->Assign(joined, static_cast<std::int32_t>(builder.lengthInTs));
    }

    String operator+(const String& left, const char* right)
    {
        String result(left);
        result.Append(right);
        return result;
    }

    String operator+(const String& left, const String& right)
    {
        String result(left);
        result.Append(right.c_str(), static_cast<std::int32_t>(right.lengthInTs));
        return result;
    }
}
