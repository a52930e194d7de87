/*
 * Holds named shader parameters and owns every object stored in it, uploading them all on
 * ApplyToCurrentShader. The Set overloads funnel into SetValue, which updates in place when the
 * name already holds a parameter of the same class and replaces it otherwise. Store puts in an
 * object made by the caller and takes ownership of it. Clear and the destructor delete the stored
 * objects.
 */
#include <BraxEngine/ShaderParameterCache.h>

namespace BraxEngine
{
    ShaderParameterCache::~ShaderParameterCache()
    {
        Clear();
    }

    template <typename Parameter, typename Value>
    void ShaderParameterCache::SetValue(const char* name, const Value& value)
    {
        BraxCore::SearchResult found = this->parameters.Find(name);
        if (found.exists)
        {
            BraxCore::DictionaryItem<ShaderParameter*>* item = this->parameters.buffer[found.index];
            // Overwriting keeps the object: a value set often before it is
            // applied costs one allocation.
            Parameter* same = dynamic_cast<Parameter*>(item->value);
            if (same != nullptr)
            {
                same->value = value;
                return;
            }
            // A name set again with another type swaps its object; for example, Set("x", 1.0f)
            // followed by Set("x", vec3) deletes the Float parameter and stores a new Float3.
            delete item->value;
            item->value = new Parameter(value);
            return;
        }
        this->parameters.Add(name, new Parameter(value));
    }

    // Each overload picks the parameter class for its value type; none takes glm::mat2, so a
    // Float2x2 parameter can only enter through Store.
    void ShaderParameterCache::Set(const char* name, float value) { SetValue<ShaderParameter_Float>(name, value); }
    void ShaderParameterCache::Set(const char* name, const glm::vec2& value) { SetValue<ShaderParameter_Float2>(name, value); }
    void ShaderParameterCache::Set(const char* name, const glm::vec3& value) { SetValue<ShaderParameter_Float3>(name, value); }
    void ShaderParameterCache::Set(const char* name, const glm::vec4& value) { SetValue<ShaderParameter_Float4>(name, value); }
    void ShaderParameterCache::Set(const char* name, const glm::mat3& value) { SetValue<ShaderParameter_Float3x3>(name, value); }
    void ShaderParameterCache::Set(const char* name, const glm::mat4& value) { SetValue<ShaderParameter_Float4x4>(name, value); }
    void ShaderParameterCache::Set(const char* name, Texture2D* texture) { SetValue<ShaderParameter_Texture2D>(name, texture); }

    void ShaderParameterCache::Store(const char* name, ShaderParameter* parameter)
    {
        BraxCore::SearchResult found = this->parameters.Find(name);
        if (found.exists)
        {
            BraxCore::DictionaryItem<ShaderParameter*>* item = this->parameters.buffer[found.index];
            // Storing the same object again under its name must not delete it, or the entry would
            // point at freed memory.
            if (item->value != parameter)
                delete item->value;
            item->value = parameter;
            return;
        }
        this->parameters.Add(name, parameter);
    }

    // Returns the cache's own object, still owned by the cache; the pointer is no longer valid
    // once the name gets a different class, a different stored object, or Clear.
    ShaderParameter* ShaderParameterCache::Find(const char* name) const
    {
        BraxCore::SearchResult found = this->parameters.Find(name);
        return found.exists ? this->parameters.buffer[found.index]->value : nullptr;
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
        // The objects are deleted before the dictionary is emptied, since afterwards the entries
        // that hold them are gone.
        for (uint32_t index = 0; index < this->parameters.count; ++index)
            delete this->parameters.buffer[index]->value;
        this->parameters.Clear(false);
    }
}
