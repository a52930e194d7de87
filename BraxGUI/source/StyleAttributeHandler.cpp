/*
 * Defines the handler base's defaulted destructor and a SetInherit that ignores its call.
 */
#include <BraxGUI/StyleAttributeHandler.h>

namespace BraxGUI
{
    StyleAttributeHandler::~StyleAttributeHandler() = default;

    void StyleAttributeHandler::SetInherit(StyleClass&, bool, bool)
    {
    }
}
