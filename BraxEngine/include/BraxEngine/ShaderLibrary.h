#pragma once

#include <BraxCore/Dictionary.h>
#include <BraxCore/String.h>
#include <BraxCore/Vector.h>

#include <mutex>

namespace rapidxml
{
    template <class Ch> class xml_node;
}

namespace BraxEngine
{
    class Shader;
    class ShaderLibraryShader;

    // A shader built by ShaderLibrary::Acquire, shared by its two source ids.
    struct ShaderCacheEntry
    {
        Shader* shader;
        char* vertexID;
        char* fragmentID;
        int referenceCount;
    };

    // The process-wide store of named shader sources, read from XML library
    // files, and the shaders built from pairs of them. Materials may define
    // sources on the update thread while the main thread acquires shaders, so
    // every operation holds the library's lock.
    class ShaderLibrary
    {
    public:
        // Every file under the folder, at any depth, in the listing's order.
        static bool LoadFromDirectory(const char* directory);
        // False when the file cannot be opened or does not parse.
        static bool LoadFromFile(const char* fileName);
        // Parses the text in place; false, with nothing loaded, on a parse error.
        static bool LoadFromXML(char* text);
        static void LoadShaderElement(rapidxml::xml_node<char>* element);

        // The entry of the id, emptied, or a new empty one.
        static ShaderLibraryShader* DefineShader(const char* id);
        // DefineShader and a source in one step under the lock, for callers on
        // another thread than the one that acquires shaders.
        static ShaderLibraryShader* DefineShaderSource(const char* id, const char* source);
        static ShaderLibraryShader* FindShader(const char* id);
        // A copy of the source of the id, built first when needed, taken under
        // the lock: the way to read a source while materials may be loading on
        // another thread. False, and the text untouched, for an unknown id.
        static bool CopySource(const char* id, BraxCore::String& source);
        static void DeleteAllShaders();

        static ShaderCacheEntry* FindCachedShader(const char* vertexID, const char* fragmentID);
        // The shader of the two sources with one more reference; an unknown id
        // gives an empty source for its stage.
        static Shader* Acquire(const char* vertexID, const char* fragmentID);
        // Drops a reference; the last one destroys the shader.
        static void Unacquire(Shader* shader);

        // The built-in shaders, made at the first call and kept until shut-down.
        static Shader* GetGUIQuadShader();
        static Shader* GetGUITextShader();
        static Shader* GetGUIShadowShader();
        static Shader* GetFullscreenQuadShader();

        // Destroys the built-in and cached shaders and deletes every source.
        static void Shutdown();

        static BraxCore::Dictionary<ShaderLibraryShader*> shaders;
        static BraxCore::Vector<ShaderCacheEntry*> shaderCache;
        static Shader* guiQuadShader;
        static Shader* guiTextShader;
        static Shader* guiShadowShader;
        static Shader* fullscreenQuadShader;
        static std::recursive_mutex lock;
    };
}
