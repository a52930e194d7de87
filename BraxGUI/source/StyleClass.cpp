#include <BraxGUI/StyleClass.h>

#include <BraxGUI/StyleKeywords.h>
#include <BraxGUI/StyleServer.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Strings.h>

#include <cstdlib>
#include <cstring>

namespace BraxGUI
{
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
        std::free(this->name);
        std::free(this->includes);
    }

    BraxCore::String StyleClass::GetAttribute(const char* attributeName)
    {
        return this->server->GetStyleAttribute(*this, attributeName);
    }

    void StyleClass::AppendIncludes(const char* text)
    {
        if (text == nullptr || text[0] == '\0')
            return;
        if (this->includes == nullptr)
        {
            this->includes = BraxCore::Strings::Create(text);
            BRAXCORE_ASSERT(this->includes != nullptr);
            return;
        }
        std::size_t oldLength = std::strlen(this->includes);
        std::size_t addedLength = std::strlen(text);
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
        delete this->users.Remove(found->second);
        this->userItems.erase(found);
    }
}
