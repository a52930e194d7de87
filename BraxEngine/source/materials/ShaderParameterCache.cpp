#include <BraxEngine/ShaderParameterCache.h>

namespace BraxEngine
{
    ShaderParameterCache::~ShaderParameterCache()
    {
        Clear();
    }

    void ShaderParameterCache::Store(const char* name, ShaderParameter* parameter)
    {
        BraxCore::SearchResult found = this->parameters.Find(name);
        if (found.exists)
        {
            BraxCore::DictionaryItem<ShaderParameter*>* item = this->parameters.buffer[found.index];
            if (item->value != parameter)
                delete item->value;
            item->value = parameter;
            return;
        }
        this->parameters.Add(name, parameter);
    }

    void ShaderParameterCache::ApplyToCurrentShader() const
    {
        for (uint32_t index = 0; index < this->parameters.count; ++index)
        {
            const BraxCore::DictionaryItem<ShaderParameter*>* item = this->parameters.buffer[index];
            item->value->SetOnCurrentShader(item->key);
        }
    }

    void ShaderParameterCache::Clear()
    {
        for (uint32_t index = 0; index < this->parameters.count; ++index)
            delete this->parameters.buffer[index]->value;
        this->parameters.Clear(false);
    }
}
