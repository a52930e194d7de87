/*
 * A style class is a named set of attribute records that a style server creates and fills. Besides
 * the records it keeps its include list as one space-separated string, one slot per event class,
 * and the style stacks that use it, held in a list plus a map from stack to list item for direct
 * removal. Holding turns a record's address back into its class through a table of record offsets
 * built from the stored attribute list.
 */
#include <BraxGUI/StyleClass.h>

#include <BraxGUI/StyleKeywords.h>
#include <BraxGUI/StyleServer.h>
#include <BraxGUI/StyleStack.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Strings.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace BraxGUI
{
    namespace
    {
        // The class is no standard layout (its users index is private), which
        // the compiler supports for offsetof as long as there are no virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        const std::size_t recordOffsets[StoredStyleAttributeCount] = {
#define BRAXGUI_OFFSET_ROW(handler, name, record, kind, effect) offsetof(StyleClass, handler),
            BRAXGUI_STORED_STYLE_ATTRIBUTES(BRAXGUI_OFFSET_ROW)
#undef BRAXGUI_OFFSET_ROW
        };
#pragma GCC diagnostic pop
    }

    // A null name is copied as an empty one, whatever nameLength says; alignment starts centred
    // and every event slot starts empty.
    StyleClass::StyleClass(StyleServer* server, const char* name, std::int32_t nameLength)
        : server(server),
          name(BraxCore::Strings::Create(name, name != nullptr ? nameLength : 0)),
          eventIndex(StyleEvent_None),
          includes(nullptr),
          anchoredRight(false),
          anchoredBottom(false)
    {
        BRAXCORE_ASSERT(this->name != nullptr);
        this->horizontalAlign.value = Align_Center;
        this->verticalAlign.value = Align_Center;
        for (StyleEventClassEntry& entry : this->eventClasses)
            entry = StyleEventClassEntry{false, nullptr};
    }

    StyleClass::~StyleClass()
    {
        // The style server repairs every pointer away before it frees a class;
        // a stack still counting this one would reach freed memory later.
        while (this->referrers.root != nullptr)
            this->referrers.root->value->ForgetReferredClass(this);
        std::free(this->name);
        std::free(this->includes);
    }

    StyleClass* StyleClass::Holding(const void* record, int attributeIndex)
    {
        BRAXCORE_ASSERT(attributeIndex >= 0 && attributeIndex < StoredStyleAttributeCount);
        // The record must be the attributeIndex-th stored record of a StyleClass: a record at
        // address A whose offset is 40 gives the class at A - 40.
        return reinterpret_cast<StyleClass*>(const_cast<char*>(static_cast<const char*>(record))
                                             - recordOffsets[attributeIndex]);
    }

    BraxCore::String StyleClass::GetAttribute(const char* attributeName)
    {
        return this->server->GetStyleAttribute(*this, attributeName);
    }

    void StyleClass::AppendIncludes(const char* text)
    {
        if (text == nullptr || text[0] == '\0')
            return;
        // Later calls join with one space: "base" then "wide" gives "base wide"; null or empty
        // text adds nothing.
        if (this->includes == nullptr)
        {
            this->includes = BraxCore::Strings::Create(text);
            BRAXCORE_ASSERT(this->includes != nullptr);
            return;
        }
        std::size_t oldLength = std::strlen(this->includes);
        std::size_t addedLength = std::strlen(text);
        // Room for both texts, the space between them and the closing NUL.
        char* joined = static_cast<char*>(std::malloc(oldLength + 1 + addedLength + 1));
        BRAXCORE_ASSERT(joined != nullptr);
        std::memcpy(joined, this->includes, oldLength);
        joined[oldLength] = ' ';
        std::memcpy(joined + oldLength + 1, text, addedLength + 1);
        std::free(this->includes);
        this->includes = joined;
    }

    void StyleClass::AddUser(StyleStack* stack)
    {
        // A stack is listed once however often it is added.
        if (this->userItems.find(stack) != this->userItems.end())
            return;
        this->users.Append(stack);
        this->userItems[stack] = this->users.last;
    }

    void StyleClass::RemoveUser(StyleStack* stack)
    {
        std::unordered_map<const StyleStack*, BraxCore::ListItem<StyleStack*>*>::iterator found =
            this->userItems.find(stack);
        if (found == this->userItems.end())
            return;
        // Remove hands back the unlinked item, which this class owns and deletes; an unknown stack
        // is ignored.
        delete this->users.Remove(found->second);
        this->userItems.erase(found);
    }
}
