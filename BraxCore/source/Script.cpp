#include <BraxCore/Script.h>

#include <BraxCore/Format.h>
#include <BraxCore/IO.h>

#include "FileSystem.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace BraxCore
{
    namespace
    {
        const char* const scriptGlobal = "BraxCore_Script";

        const char* const indexOfDefinition =
            "function table.indexof(t, valuein)\n"
            "    for index, value in ipairs(t) do\n"
            "        if value == valuein then\n"
            "            return index\n"
            "        end\n"
            "    end\n"
            "    return nil\n"
            "end\n";

        // Anything a script might reasonably be; a larger size means a wrong file.
        const std::int64_t largestScriptSize = INT32_MAX - 1;

        bool PushFailure(lua_State* state, const char* format, const char* path)
        {
            char message[256];
            Strings::Format(message, sizeof(message), format, path != nullptr ? path : "");
            lua_pushstring(state, message);
            return false;
        }

        bool PushFailure(lua_State* state, const char* format, const char* path, std::FILE* file)
        {
            std::fclose(file);
            return PushFailure(state, format, path);
        }

        int CallProxy(lua_State* state)
        {
            // Scripts can overwrite the global; only our own light userdata is
            // taken for a Script.
            void* function = lua_touserdata(state, lua_upvalueindex(1));
            lua_getglobal(state, scriptGlobal);
            void* script = lua_type(state, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(state, -1) : nullptr;
            lua_settop(state, -2);
            if (function == nullptr || script == nullptr)
                return 0;
            return reinterpret_cast<ScriptFunction>(function)(*static_cast<Script*>(script));
        }
    }

    Script::Script()
        : state(luaL_newstate())
    {
        luaL_openlibs(this->state);
        lua_pushlightuserdata(this->state, this);
        lua_setglobal(this->state, scriptGlobal);
        if (luaL_loadstring(this->state, indexOfDefinition) != LUA_OK ||
            lua_pcall(this->state, 0, 0, 0) != LUA_OK)
            lua_settop(this->state, 0);
    }

    Script::~Script()
    {
        lua_close(this->state);
    }

    bool Script::LoadFile(const char* path)
    {
        // A named pipe is refused before it is opened: opening one waits for
        // a writer, which may never come.
        FileSystem::Status status;
        if (FileSystem::GetStatus(path, status) && !status.isRegularFile)
            return PushFailure(this->state, "Script::LoadFile() - Not a regular file: %s", path);

        std::FILE* file = IO::Open(IO::OpenRead, path);
        if (file == nullptr)
            return PushFailure(this->state, "Could not find file: %s", path);

        // A folder opens like a file here, and a device or a pipe has no size
        // to read: only regular files are scripts. Asked again of the open
        // stream, since the name may now lead elsewhere.
        if (!FileSystem::GetStreamStatus(file, status) || !status.isRegularFile)
            return PushFailure(this->state, "Script::LoadFile() - Not a regular file: %s", path, file);
        std::int64_t size = IO::GetFileSize(file);
        if (size < 0 || size > largestScriptSize)
            return PushFailure(this->state, "Script::LoadFile() - File size out of range: %s", path, file);

        char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
        if (buffer == nullptr)
            return PushFailure(this->state, "Script::LoadFile() - Out of memory: %s", path, file);
        size_t read = std::fread(buffer, 1, static_cast<size_t>(size), file);
        std::fclose(file);
        if (read != static_cast<size_t>(size))
        {
            std::free(buffer);
            return PushFailure(this->state, "Script::LoadFile() - Could not read file: %s", path);
        }
        buffer[size] = '\0';

        // "@" names the chunk after its file; text mode only, because
        // precompiled chunks are not checked by Lua and can crash it.
        std::string chunkName = std::string("@") + path;
        int result = luaL_loadbufferx(this->state, buffer, static_cast<size_t>(size), chunkName.c_str(), "t");
        std::free(buffer);
        return result == LUA_OK;
    }

    bool Script::Execute(const char* text)
    {
        if (luaL_loadstring(this->state, text != nullptr ? text : "") != LUA_OK)
            return false;
        return lua_pcall(this->state, 0, LUA_MULTRET, 0) == LUA_OK;
    }

    bool Script::Get(const char* expression)
    {
        std::string text = std::string("return ") + (expression != nullptr ? expression : "");
        if (luaL_loadstring(this->state, text.c_str()) != LUA_OK)
            return false;
        return lua_pcall(this->state, 0, LUA_MULTRET, 0) == LUA_OK;
    }

    void Script::SetTableFunction(const char* name, ScriptFunction function)
    {
        lua_pushstring(this->state, name);
        lua_pushlightuserdata(this->state, reinterpret_cast<void*>(function));
        lua_pushcclosure(this->state, CallProxy, 1);
        lua_settable(this->state, -3);
    }
}
