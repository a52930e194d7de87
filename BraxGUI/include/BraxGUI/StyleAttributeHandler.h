#pragma once

#include <BraxCore/String.h>

#include <cstdint>

namespace BraxGUI
{
    class StyleClass;

    // The stateless handler of one style attribute name: one instance serves
    // every style class.
    class StyleAttributeHandler
    {
    public:
        virtual ~StyleAttributeHandler();

        // Static text.
        virtual const char* GetAttributeName() const = 0;
        // Parses the value into the class's record(s); true when it was taken
        // and the class's users were refreshed.
        virtual bool Set(StyleClass& styleClass, const char* value, std::int32_t size) = 0;
        // The record(s) as style text, whether the class sets them or not.
        virtual BraxCore::String Get(const StyleClass& styleClass) const = 0;
        // Writes the flag into the record's inherit and isSet; refreshes the
        // class's users when refresh is true.
        virtual void SetInherit(StyleClass& styleClass, bool inherit, bool refresh);
    };
}
