/*
 * Frees each section in the list, its vertex and index arrays first and then the section itself,
 * before the list is emptied.
 */
#include <BraxType/TextManagerRenderingInfo.h>

namespace BraxType
{
    TextManagerRenderingInfo::~TextManagerRenderingInfo()
    {
        Clear();
    }

    void TextManagerRenderingInfo::Clear()
    {
        for (auto* item = this->sections.root; item != nullptr; item = item->next)
        {
            delete[] item->value->vertices;
            delete[] item->value->indices;
            delete item->value;
        }
        this->sections.Clear();
    }
}
