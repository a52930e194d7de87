/*
 * Builds parallel tables from one attribute list macro: the attribute names, the refresh and
 * repair functions, and the stored handler objects. Each table expands the same rows in the same
 * order, so index i in every table refers to the same attribute.
 */
#include <BraxGUI/AttributeHandlers.h>

namespace BraxGUI
{
    const char* const StoredStyleAttributeNames[StoredStyleAttributeCount] = {
#define BRAXGUI_NAME_ROW(handler, name, record, kind, effect) name,
        BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_NAME_ROW)
#undef BRAXGUI_NAME_ROW
    };

    namespace AttributeHandlers
    {
        const StackFunction refreshStyleStackFunctions[StoredStyleAttributeCount] = {
#define BRAXGUI_REFRESH_ROW(handler, name, record, kind, effect) &handler::RefreshStyleStack,
            BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_REFRESH_ROW)
#undef BRAXGUI_REFRESH_ROW
        };

        const RepairFunction repairStyleStackFunctions[StoredStyleAttributeCount] = {
#define BRAXGUI_REPAIR_ROW(handler, name, record, kind, effect) &handler::RepairStyleStack,
            BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_REPAIR_ROW)
#undef BRAXGUI_REPAIR_ROW
        };

        void CreateStoredHandlers(StyleAttributeHandler* (&handlers)[StoredStyleAttributeCount])
        {
            int position = 0;
// Allocates one handler per row in list order, so handlers[i] belongs to
// StoredStyleAttributeNames[i]. The caller receives the raw pointers.
#define BRAXGUI_CREATE_ROW(handler, name, record, kind, effect) handlers[position++] = new handler();
            BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_CREATE_ROW)
#undef BRAXGUI_CREATE_ROW
        }
    }
}
