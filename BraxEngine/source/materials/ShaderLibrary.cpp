/*
 * Keeps a global registry of shader sources by ID, filled from XML files, whole directory trees or
 * direct definitions; an entry can include other entries. Alongside it, Acquire and Unacquire
 * manage reference-counted Shader objects cached per vertex and fragment ID pair, and four
 * built-in shaders are made on first request. All shared state is guarded by one recursive mutex,
 * because locked methods call other locked methods. Shutdown destroys the built-ins, the registry
 * and every cached shader.
 */
#include <BraxEngine/ShaderLibrary.h>

#include <BraxEngine/Log.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibraryShader.h>

#include <BraxCore/FileIterator.h>
#include <BraxCore/IO.h>

#include <rapidxml/rapidxml.hpp>

#include "XMLDepth.h"
#include "XMLText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace BraxEngine
{
    BraxCore::Dictionary<ShaderLibraryShader*> ShaderLibrary::shaders(true);
    BraxCore::Vector<ShaderCacheEntry*> ShaderLibrary::shaderCache;
    Shader* ShaderLibrary::guiQuadShader = nullptr;
    Shader* ShaderLibrary::guiTextShader = nullptr;
    Shader* ShaderLibrary::guiShadowShader = nullptr;
    Shader* ShaderLibrary::fullscreenQuadShader = nullptr;
    // Recursive, e.g. DefineShaderSource holds it while DefineShader takes it again.
    std::recursive_mutex ShaderLibrary::lock;

    namespace
    {
        typedef std::lock_guard<std::recursive_mutex> Guard;

        // Needs non-null text; Acquire turns null IDs into empty ones before copying.
        char* CopyText(const char* text)
        {
            const size_t size = std::strlen(text) + 1;
            char* copy = static_cast<char*>(std::malloc(size));
            BRAXCORE_ASSERT(copy != nullptr);
            std::memcpy(copy, text, size);
            return copy;
        }

        // The first run of character data directly inside the node (not a
        // CDATA section), or null.
        const char* FirstText(rapidxml::xml_node<char>* node)
        {
            for (rapidxml::xml_node<char>* child = node->first_node(); child != nullptr; child = child->next_sibling())
            {
                if (child->type() == rapidxml::node_data)
                    return child->value();
            }
            return nullptr;
        }

        // The source of a library id, or null when no such id exists.
        const char* SourceOf(const char* id)
        {
            ShaderLibraryShader* shader = ShaderLibrary::FindShader(id);
            // A null source becomes an empty one in the Shader constructor.
            return shader != nullptr ? shader->GetSource() : nullptr;
        }

        // Made once under the lock, from the sources known at that first call; later calls return
        // the same Shader, even after its sources are redefined.
        Shader* MakeBuiltIn(Shader*& shader, const char* vertexID, const char* fragmentID)
        {
            Guard guard(ShaderLibrary::lock);
            if (shader == nullptr)
                shader = new Shader(SourceOf(vertexID), SourceOf(fragmentID));
            return shader;
        }

        void DestroyBuiltIn(Shader*& shader)
        {
            if (shader != nullptr)
                shader->Destroy();
            // Nulled so a later getter call builds the shader again.
            shader = nullptr;
        }
    }

    bool ShaderLibrary::LoadFromDirectory(const char* directory)
    {
        std::string pattern(directory != nullptr ? directory : "");
        // Trailing slashes go but a lone "/" stays, e.g. "shaders//" gives the pattern
        // "shaders/.*".
        while (pattern.size() > 1 && pattern.back() == '/')
            pattern.pop_back();
        pattern += "/.*";
        for (BraxCore::IO::FileIterator entry(pattern.c_str()); entry.path != nullptr; entry.Next())
        {
            // Subdirectories are walked recursively and a file that fails is skipped, so the
            // result is always true.
            if (entry.isDirectory)
                LoadFromDirectory(entry.path);
            else
                LoadFromFile(entry.path);
        }
        return true;
    }

    bool ShaderLibrary::LoadFromFile(const char* fileName)
    {
        char* text = ReadXMLText(fileName, "ShaderLibrary", "shader library");
        if (text == nullptr)
            return false;
        // Checked before LoadFromXML checks again, so that the message names the file.
        const bool loaded = !RefuseDeepXML(text, "ShaderLibrary", fileName) && LoadFromXML(text);
        std::free(text);
        return loaded;
    }

    bool ShaderLibrary::LoadFromXML(char* text)
    {
        if (text == nullptr)
            return false;
        std::unique_ptr<rapidxml::xml_document<char>> document(new rapidxml::xml_document<char>());
        if (!ParseXMLText(*document, text, "ShaderLibrary"))
            return false;
        // Held across the whole document, so other locked callers see all of its shaders defined
        // at once.
        Guard guard(lock);
        for (rapidxml::xml_node<char>* node = document->first_node(); node != nullptr; node = node->next_sibling())
        {
            // Only top-level shader elements are read; other nodes are skipped.
            if (node->type() == rapidxml::node_element && std::strcmp(node->name(), "shader") == 0)
                LoadShaderElement(node);
        }
        return true;
    }

    void ShaderLibrary::LoadShaderElement(rapidxml::xml_node<char>* element)
    {
        rapidxml::xml_attribute<char>* idAttribute = element->first_attribute("id");
        if (idAttribute == nullptr)
        {
            PostError("ShaderLibrary - <shader> tags must have an 'id' attribute.");
            return;
        }
        Guard guard(lock);
        // An existing ID is Reset and reused rather than replaced, so includes that point at it
        // stay valid.
        ShaderLibraryShader* entry = DefineShader(idAttribute->value());
        if (entry == nullptr)
        {
            PostError("ShaderLibrary - There was an unknown error loading a <shader> tag. This shader will be ignored.");
            return;
        }
        rapidxml::xml_node<char>* first = element->first_node();
        // An empty element defines an empty source.
        if (first == nullptr)
        {
            entry->SetSource("");
            return;
        }
        // Text or CDATA as the first child is the whole source; any later children are ignored.
        if (first->type() == rapidxml::node_cdata || first->type() == rapidxml::node_data)
        {
            entry->SetSource(first->value());
            return;
        }
        for (rapidxml::xml_node<char>* child = first; child != nullptr; child = child->next_sibling())
        {
            // Otherwise only include elements count.
            if (child->type() != rapidxml::node_element || std::strcmp(child->name(), "include") != 0)
                continue;
            rapidxml::xml_attribute<char>* url = child->first_attribute("url");
            // An include without a url carries its code inline, e.g. <include>code</include>.
            if (url == nullptr)
            {
                const char* text = FirstText(child);
                entry->AddAnonymousInclude(text != nullptr ? text : "");
                continue;
            }
            // "#Id" names Id; a url of one character or none names nothing.
            if (url->value_size() < 2)
            {
                PostError("ShaderLibrary - The include url '%s' in '%s' names no shader; it is ignored.", url->value(),
                          entry->id);
                continue;
            }
            // The first character is dropped unchecked, e.g. "#Common" names Common.
            const char* id = url->value() + 1;
            // FindShader comes first so an existing target is not Reset; an unknown one is defined
            // empty, and a later definition of it fills that same entry.
            ShaderLibraryShader* target = FindShader(id);
            if (target == nullptr)
                target = DefineShader(id);
            entry->AddInclude(target);
        }
    }

    // Returns null only for a null ID.
    ShaderLibraryShader* ShaderLibrary::DefineShader(const char* id)
    {
        if (id == nullptr)
            return nullptr;
        Guard guard(lock);
        BraxCore::SearchResult found = shaders.Find(id);
        if (found.exists)
        {
            ShaderLibraryShader* entry = shaders.buffer[found.index]->value;
            entry->Reset();
            return entry;
        }
        ShaderLibraryShader* entry = new ShaderLibraryShader(id);
        shaders.Add(id, entry);
        return entry;
    }

    ShaderLibraryShader* ShaderLibrary::DefineShaderSource(const char* id, const char* source)
    {
        Guard guard(lock);
        ShaderLibraryShader* entry = DefineShader(id);
        // Reset and SetSource happen under one lock, so other locked callers never see the entry
        // in between.
        if (entry != nullptr)
            entry->SetSource(source);
        return entry;
    }

    ShaderLibraryShader* ShaderLibrary::FindShader(const char* id)
    {
        if (id == nullptr)
            return nullptr;
        Guard guard(lock);
        BraxCore::SearchResult found = shaders.Find(id);
        // Never creates an entry, unlike DefineShader.
        return found.exists ? shaders.buffer[found.index]->value : nullptr;
    }

    bool ShaderLibrary::CopySource(const char* id, BraxCore::String& source)
    {
        Guard guard(lock);
        ShaderLibraryShader* shader = FindShader(id);
        // False when the ID is unknown, with source left unchanged.
        if (shader == nullptr)
            return false;
        source.Assign(shader->GetSource());
        return true;
    }

    void ShaderLibrary::DeleteAllShaders()
    {
        Guard guard(lock);
        // Deletes every registry entry; built-ins and cached Shaders are separate objects and are
        // not touched here.
        for (uint32_t index = 0; index < shaders.count; ++index)
            delete shaders.buffer[index]->value;
        shaders.Clear(false);
    }

    ShaderCacheEntry* ShaderLibrary::FindCachedShader(const char* vertexID, const char* fragmentID)
    {
        if (vertexID == nullptr || fragmentID == nullptr)
            return nullptr;
        Guard guard(lock);
        // A linear search comparing both IDs.
        for (uint32_t index = 0; index < shaderCache.count; ++index)
        {
            ShaderCacheEntry* entry = shaderCache.buffer[index];
            if (std::strcmp(entry->vertexID, vertexID) == 0 && std::strcmp(entry->fragmentID, fragmentID) == 0)
                return entry;
        }
        return nullptr;
    }

    Shader* ShaderLibrary::Acquire(const char* vertexID, const char* fragmentID)
    {
        // Null IDs count as empty, so null and "" share one cache entry.
        if (vertexID == nullptr)
            vertexID = "";
        if (fragmentID == nullptr)
            fragmentID = "";
        Guard guard(lock);
        ShaderCacheEntry* cached = FindCachedShader(vertexID, fragmentID);
        if (cached != nullptr)
        {
            // A hit shares the existing Shader, built from the sources current when it was made.
            ++cached->referenceCount;
            return cached->shader;
        }
        Shader* shader = new Shader(SourceOf(vertexID), SourceOf(fragmentID));
        // The entry owns copies of both IDs and starts with one reference.
        shaderCache.PushBack(new ShaderCacheEntry{shader, CopyText(vertexID), CopyText(fragmentID), 1});
        return shader;
    }

    void ShaderLibrary::Unacquire(Shader* shader)
    {
        if (shader == nullptr)
            return;
        Guard guard(lock);
        // A shader not in the cache, such as a built-in, is ignored.
        for (uint32_t index = 0; index < shaderCache.count; ++index)
        {
            ShaderCacheEntry* entry = shaderCache.buffer[index];
            if (entry->shader != shader)
                continue;
            if (entry->referenceCount > 1)
            {
                --entry->referenceCount;
                return;
            }
            // The last reference destroys the shader and frees its entry.
            shader->Destroy();
            shaderCache.Remove(index);
            std::free(entry->vertexID);
            std::free(entry->fragmentID);
            delete entry;
            return;
        }
    }

    Shader* ShaderLibrary::GetGUIQuadShader()
    {
        return MakeBuiltIn(guiQuadShader, "Engine_GUIQuad_VS", "Engine_GUIQuad_FS");
    }

    Shader* ShaderLibrary::GetGUITextShader()
    {
        return MakeBuiltIn(guiTextShader, "Engine_GUIText_VS", "Engine_GUIText_FS");
    }

    Shader* ShaderLibrary::GetGUIShadowShader()
    {
        return MakeBuiltIn(guiShadowShader, "Engine_GUIShadow_VS", "Engine_GUIShadow_FS");
    }

    Shader* ShaderLibrary::GetFullscreenQuadShader()
    {
        return MakeBuiltIn(fullscreenQuadShader, "Engine_FullscreenQuad_VS", "Engine_FullscreenQuad_FS");
    }

    void ShaderLibrary::Shutdown()
    {
        Guard guard(lock);
        DestroyBuiltIn(guiQuadShader);
        DestroyBuiltIn(guiTextShader);
        DestroyBuiltIn(guiShadowShader);
        DestroyBuiltIn(fullscreenQuadShader);
        // Cache entries keep their own ID copies, so the registry can go first.
        DeleteAllShaders();
        for (uint32_t index = 0; index < shaderCache.count; ++index)
        {
            ShaderCacheEntry* entry = shaderCache.buffer[index];
            // Every cached shader is destroyed whatever its reference count.
            entry->shader->Destroy();
            std::free(entry->vertexID);
            std::free(entry->fragmentID);
            delete entry;
        }
        shaderCache.Clear();
    }
}
