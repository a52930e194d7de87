#include <BraxGUI/StyleAttributeValues.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Strings.h>

#include <cstdlib>
#include <cstring>

namespace BraxGUI
{
    StyleAttribute_String::StyleAttribute_String() : text(BraxCore::Strings::Create(nullptr))
    {
        BRAXCORE_ASSERT(this->text != nullptr);
    }

    StyleAttribute_String::~StyleAttribute_String()
    {
        std::free(this->text);
    }

    void StyleAttribute_String::Assign(const char* value, std::int32_t size)
    {
        char* copy = BraxCore::Strings::Create(value, size);
        BRAXCORE_ASSERT(copy != nullptr);
        std::free(this->text);
        this->text = copy;
        this->length = static_cast<std::int32_t>(std::strlen(copy));
    }
}
