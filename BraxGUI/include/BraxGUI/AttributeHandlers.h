#pragma once

#include <BraxGUI/StoredAttributeHandler.h>
#include <BraxGUI/StyleAttributeEffects.h>
#include <BraxGUI/StyleAttributeKinds.h>
#include <BraxGUI/StyleAttributeTable.h>

namespace BraxGUI
{
    // One handler class per stored attribute, named after it: width, minWidth,
    // backgroundColour, ... Each also offers RefreshStyleClass and
    // RefreshStyleStack for its attribute.
    namespace AttributeHandlers
    {
#define BRAXGUI_HANDLER_ROW(handler, name, record, kind, effect)                                            \
        using handler = StoredAttributeHandler<StyleAttributeIndex_##handler, AttributeKind_##kind,         \
                                               &StyleClass::handler, &ResolvedStyle::handler, AttributeEffect_##effect>;
        BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_HANDLER_ROW)
#undef BRAXGUI_HANDLER_ROW

        using StackFunction = void (*)(StyleStack& stack);
        using RepairFunction = void (*)(StyleStack& stack, StyleClass* const* deleted, int deletedCount,
                                        const StyleClass& fallback);

        // RefreshStyleStack and RepairStyleStack of every stored attribute, in table order.
        extern const StackFunction refreshStyleStackFunctions[StoredStyleAttributeCount];
        extern const RepairFunction repairStyleStackFunctions[StoredStyleAttributeCount];

        // Creates one handler of every stored attribute, in table order.
        void CreateStoredHandlers(StyleAttributeHandler* (&handlers)[StoredStyleAttributeCount]);
    }
}
