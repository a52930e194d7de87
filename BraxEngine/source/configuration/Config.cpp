/*
 * Reads two Lua configurations: the user one in "config.lua", whose Directories.Data names the
 * data folder, and the engine one, which starts from built-in defaults and may then take a further
 * file on top. LoadUserConfig runs first and copies the data folder into dataDirectory.
 * CreateConfigScript must come before ExecuteConfigFile, GetLogFileName and GetConfigInteger,
 * which all give nothing while configScript is null. Each function puts the Lua stack back to the
 * height it found, and any text it hands out is anchored in the registry so the pointer outlives
 * the pop. Failures before the log exists go to ReportEarlyError along with the folder that was
 * searched.
 */
#include <BraxEngine/Config.h>

#include <BraxEngine/Log.h>

#include <BraxCore/IO.h>
#include <BraxCore/Script.h>

#include "configuration/EarlyErrors.h"
#include "LuaHelpers.h"

#include <lua.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace BraxEngine
{
    // The state of "config.lua". It stays null until a load succeeds and is null again after a
    // failed one, so a later LoadUserConfig tries again.
    BraxCore::Script* userConfigScript = nullptr;
    // A heap copy made by strdup and owned here; FreeDataDirectory releases it, also at exit.
    char* dataDirectory = nullptr;
    // Deleted and rebuilt by each CreateConfigScript, so every start begins from
    // defaultConfigText.
    BraxCore::Script* configScript = nullptr;

    // Run into configScript before any file, so globals that a later file does not assign keep
    // these values.
    const char* const defaultConfigText =
        "LogFile = 'var/logs/engine.html';\n"
        "Display = {\n"
        "    Width = 1280,\n"
        "    Height = 720,\n"
        "    FOV = 90,\n"
        "    Textures = {\n"
        "        Anisotropy = 16\n"
        "    }\n"
        "};\n";

    namespace
    {
        // A relative name, so it is read from whatever directory is current when LoadUserConfig
        // runs.
        const char* const userConfigFileName = "config.lua";

        // Which folder's file it was (for a relative name the working
        // directory's: at start-up the executable's folder for "config.lua",
        // the data folder for the option "config") and, when it could not be
        // read at all, why: Lua's message names neither.
        std::string WhereLookedFor(const char* fileName)
        {
            std::string folder = BraxCore::IO::GetCurrentDirectory();
            // For an absolute name, the folder is the text before the last '/'. For
            // "/home/x/c.lua", rfind gives 7 and "/home/x" is left; for "/config.lua", rfind gives
            // 0 and the max with 1 keeps "/".
            if (fileName[0] == '/')
            {
                folder = fileName;
                folder.erase(std::max<std::size_t>(folder.rfind('/'), 1));
            }
            // Opened only to learn whether the file is readable and, if not, errno's reason.
            std::FILE* file = std::fopen(fileName, "rb");
            if (file == nullptr)
                return " (looked for in " + folder + ": " + std::strerror(errno) + ")";
            std::fclose(file);
            return " (the file of " + folder + ")";
        }

        // Runs the chunk on top of the stack; on failure its message is left on top.
        bool RunChunk(lua_State* state)
        {
            // LUA_MULTRET leaves every result on the stack; callers drop them with lua_settop.
            return lua_pcall(state, 0, LUA_MULTRET, 0) == LUA_OK;
        }

        // Protected, because "config.lua" may give `Directories` or the
        // globals metamethods that raise errors; an unprotected read would
        // end the process.
        int ReadDataField(lua_State* state)
        {
            // Leaves exactly one value: the Data field, or nil when Directories is not a table.
            lua_getglobal(state, "Directories");
            if (lua_type(state, -1) != LUA_TTABLE)
            {
                lua_pushnil(state);
                return 1;
            }
            lua_getfield(state, -1, "Data");
            return 1;
        }

        // Also registered with atexit; the reset to null makes a second call free nothing.
        void FreeDataDirectory()
        {
            std::free(dataDirectory);
            dataDirectory = nullptr;
        }

        // Clamped and truncated toward zero: a double outside the int range
        // has no int value, and converting it anyway is undefined.
        int ToInt(lua_Number number)
        {
            // NaN has no integer, so it gives 0. For example, 3.9 gives 3, -3.9 gives -3, and 1e10
            // gives INT_MAX.
            if (std::isnan(number))
                return 0;
            if (number >= static_cast<lua_Number>(INT_MAX))
                return INT_MAX;
            if (number <= static_cast<lua_Number>(INT_MIN))
                return INT_MIN;
            return static_cast<int>(number);
        }
    }

    // Returns true at once after a success. A failure reports the error, deletes the script and
    // leaves userConfigScript null.
    bool LoadUserConfig()
    {
        if (userConfigScript != nullptr)
            return true;

        userConfigScript = new BraxCore::Script();
        lua_State* state = userConfigScript->state;
        int top = lua_gettop(state);
        if (userConfigScript->LoadFile(userConfigFileName) && RunChunk(state))
        {
            // Drops whatever the chunk returned.
            lua_settop(state, top);
            const char* data = GetDataDirectory();
            // The copy does not depend on the Lua string. With no Data it holds "", so
            // dataDirectory is non-null but empty. If strdup fails, the old value is kept.
            char* copy = strdup(data != nullptr ? data : "");
            if (copy != nullptr)
            {
                FreeDataDirectory();
                dataDirectory = copy;
                // The static's initializer runs once, so atexit is registered once however many
                // loads succeed.
                static bool freeAtExit = (std::atexit(FreeDataDirectory), true);
                (void)freeAtExit;
            }
            return true;
        }

        // Built while the error message is still on the state that is about to be deleted.
        std::string message = std::string(userConfigFileName) + ": " + GetLuaErrorText(state) +
                              WhereLookedFor(userConfigFileName);
        ReportEarlyError(message.c_str());
        delete userConfigScript;
        userConfigScript = nullptr;
        return false;
    }

    // Null without a user config, or when Data is not a non-empty string. The call runs under
    // lua_pcall, so a metamethod that raises an error also gives null.
    const char* GetDataDirectory()
    {
        if (userConfigScript == nullptr)
            return nullptr;
        lua_State* state = userConfigScript->state;
        int top = lua_gettop(state);
        const char* text = nullptr;
        lua_pushcfunction(state, ReadDataField);
        if (lua_pcall(state, 0, 1, 0) == LUA_OK && lua_type(state, -1) == LUA_TSTRING && lua_rawlen(state, -1) > 0)
        {
            // Anchored before lua_settop pops the string, so the returned pointer stays valid.
            AnchorString(state, "BraxEngine_DataDirectory");
            text = lua_tostring(state, -1);
        }
        lua_settop(state, top);
        return text;
    }

    bool CreateConfigScript()
    {
        // Start-up runs once per process; a second call starts from the defaults again.
        delete configScript;
        configScript = new BraxCore::Script();
        lua_State* state = configScript->state;
        int top = lua_gettop(state);
        // Mode "t" accepts only text chunks; "=config" is the chunk name that error messages show.
        if (luaL_loadbufferx(state, defaultConfigText, std::strlen(defaultConfigText), "=config", "t") == LUA_OK &&
            RunChunk(state))
        {
            lua_settop(state, top);
            return true;
        }
        PostError("Config Script Error: %s", GetLuaErrorText(state));
        lua_settop(state, top);
        return false;
    }

    // Runs into the same state as the defaults, so the file overrides only what it assigns.
    bool ExecuteConfigFile(const char* path)
    {
        if (configScript == nullptr || path == nullptr)
            return false;
        lua_State* state = configScript->state;
        int top = lua_gettop(state);
        if (configScript->LoadFile(path) && RunChunk(state))
        {
            lua_settop(state, top);
            return true;
        }
        // Before the log exists: kept for it, as the user configuration's.
        const std::string message = std::string(path) + ": " + GetLuaErrorText(state) + WhereLookedFor(path);
        ReportEarlyError(message.c_str());
        lua_settop(state, top);
        return false;
    }

    const char* GetLogFileName()
    {
        if (configScript == nullptr)
            return nullptr;
        lua_State* state = configScript->state;
        int top = lua_gettop(state);
        const char* text = nullptr;
        // Only when Get pushed something above the old top and that value is a non-empty string;
        // otherwise the result is null.
        if (configScript->Get("LogFile") && lua_gettop(state) > top && lua_type(state, top + 1) == LUA_TSTRING &&
            lua_rawlen(state, top + 1) > 0)
        {
            // Drops anything Get pushed beyond the one value, so the string is on top for
            // AnchorString.
            lua_settop(state, top + 1);
            AnchorString(state, "BraxEngine_LogFile");
            text = lua_tostring(state, -1);
        }
        lua_settop(state, top);
        return text;
    }

    // Gives 0 when there is no script, no key, or a value that is not numeric. lua_tonumberx also
    // accepts numeric strings, so "720" gives 720.
    int GetConfigInteger(const char* key)
    {
        if (configScript == nullptr || key == nullptr)
            return 0;
        lua_State* state = configScript->state;
        int top = lua_gettop(state);
        int value = 0;
        if (configScript->Get(key) && lua_gettop(state) > top)
        {
            int isNumber = 0;
            lua_Number number = lua_tonumberx(state, top + 1, &isNumber);
            if (isNumber)
                value = ToInt(number);
        }
        lua_settop(state, top);
        return value;
    }
}
