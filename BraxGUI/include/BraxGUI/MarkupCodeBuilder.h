#pragma once

#include <BraxGUI/ElementDescriptor.h>

#include <cstdint>
#include <string>

namespace BraxGUI
{
    // What a document's elements turn into: one style rule per element for
    // its own class "#" + id (and an empty rule per class word, so that the
    // class exists), and one Lua chunk that creates, attaches and styles them.
    struct MarkupCode
    {
        std::string styleText;
        std::string luaText;
    };

    // Gives every descriptor without an id the id "__E<n>" from the counter
    // (which the caller keeps across documents), fills in the parent ids that
    // the document leaves implicit and builds both texts. Every value that
    // reaches the Lua chunk is a quoted string literal.
    void BuildMarkupCode(ElementDescriptor* firstDescriptor, std::int32_t& generatedIdCounter, MarkupCode& code);
}
