#pragma once

#include <BraxCore/Dictionary.h>
#include <BraxEngine/ShaderParameter.h>

namespace BraxEngine
{
    // Uniform values by name, in ascending name order (code points); the cache
    // owns them.
    class ShaderParameterCache
    {
    public:
        ShaderParameterCache() = default;
        ShaderParameterCache(const ShaderParameterCache&) = delete;
        ShaderParameterCache& operator=(const ShaderParameterCache&) = delete;
        ~ShaderParameterCache();

        // A value of the type stored under the name already overwrites it in
        // place; another type replaces the stored parameter under the same key.
        void Set(const char* name, float value);
        void Set(const char* name, const glm::vec2& value);
        void Set(const char* name, const glm::vec3& value);
        void Set(const char* name, const glm::vec4& value);
        void Set(const char* name, const glm::mat3& value);
        void Set(const char* name, const glm::mat4& value);
        void Set(const char* name, Texture2D* texture);

        // Stores a parameter under the name, replacing (and deleting) the one there.
        void Store(const char* name, ShaderParameter* parameter);
        // The parameter under the name, or null.
        ShaderParameter* Find(const char* name) const;
        // Sets every value on the current shader, in order.
        void ApplyToCurrentShader() const;
        // Deletes every value; the buffer stays.
        void Clear();

        BraxCore::Dictionary<ShaderParameter*> parameters;

    private:
        template <typename Parameter, typename Value>
        void SetValue(const char* name, const Value& value);
    };
}
