#pragma once

namespace BraxCore
{
    class Script;
}

namespace BraxEngine
{
    // The Lua state that ran "config.lua"; null until it ran without error.
    // It stays open for the life of the process.
    extern BraxCore::Script* userConfigScript;

    // The data folder that "config.lua" named, or "" when it named none.
    // Never null once LoadUserConfig has succeeded.
    extern char* dataDirectory;

    // The engine configuration: the built-in defaults plus the file of the
    // option "config". Deleted and cleared by the engine's shut-down.
    extern BraxCore::Script* configScript;

    // Runs "config.lua" of the working directory, once per process; true when
    // it ran. Its error cannot go to the engine log, which does not exist
    // yet: it goes to standard error at once and to the log when it opens.
    bool LoadUserConfig();

    // `Directories.Data` of "config.lua" when it is a non-empty string, else
    // null. The text belongs to the user configuration's Lua state.
    const char* GetDataDirectory();

    // Creates configScript and runs the built-in defaults in it.
    bool CreateConfigScript();

    // Runs a further Lua file in configScript, over the defaults; whatever it
    // assigned before an error stays assigned. Its error goes as the user
    // configuration's: to standard error at once and to the log, which at
    // start-up does not exist yet.
    bool ExecuteConfigFile(const char* path);

    // `LogFile` when it is a non-empty string, else null. The text belongs to
    // the configuration script and stays valid while `LogFile` keeps its value.
    const char* GetLogFileName();

    // The integer value of a dotted key such as "Display.Textures.Anisotropy";
    // a numeric string counts as a number. 0 when the key cannot be evaluated
    // or holds anything else.
    int GetConfigInteger(const char* key);

    // The built-in defaults of the engine configuration, as Lua text.
    extern const char* const defaultConfigText;
}
