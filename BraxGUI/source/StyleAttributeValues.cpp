#include <BraxGUI/StyleAttributeValues.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Strings.h>

#include <cstdlib>
#include <cstring>

namespace BraxGUI
{
    namespace
    {
        // Every class holds a dozen text records and sets few of them: the
        // unset ones share one empty text instead of allocating their own.
        char emptyText[1] = "";

        void FreeText(char* text)
        {
            if (text != emptyText)
                std::free(text);
        }
    }

    StyleAttribute_String::StyleAttribute_String() : text(emptyText) {}

    StyleAttribute_String::~StyleAttribute_String()
    {
        FreeText(this->text);
    }

    void StyleAttribute_String::Assign(const char* value, std::int32_t size)
    {
        char* copy = BraxCore::Strings::Create(value, size);
        BRAXCORE_ASSERT(copy != nullptr);
        FreeText(this->text);
        this->text = copy;
        this->length = static_cast<std::int32_t>(std::strlen(copy));
    }
}
