#include "GameData.h"

#include "GameConfig.h"
#include "MainMenu.h"

#include <BraxCore/IO.h>
#include <BraxCore/Log.h>
#include <BraxEngine/Config.h>
#include <BraxEngine/Log.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
    // errno of the failure, or 0 when the file reads (a folder does not).
    int ReadError(const char* fileName)
    {
        std::FILE* file = std::fopen(fileName, "rb");
        if (file == nullptr)
            return errno;
        errno = 0;
        const int error = std::fgetc(file) == EOF && std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
        std::fclose(file);
        return error;
    }

    // Without a folder named, the game looks for its data in the
    // executable's folder: a config.lua that names none, or could not be
    // read, is the likelier fault than the data itself.
    std::string WhereTheDataFolderCameFrom()
    {
        const std::string rule =
            "The data folder is the one that config.lua beside the game's executable names in Directories.Data";
        if (BraxEngine::userConfigScript == nullptr)
            return rule + "; config.lua could not be read, so the game looked in the executable's folder.";
        if (BraxEngine::dataDirectory == nullptr || BraxEngine::dataDirectory[0] == '\0')
            return rule + "; config.lua names no data folder there, so the game looked in the executable's folder.";
        return rule + ".";
    }
}

bool GameDataIsPresent()
{
    for (const char* fileName : {GameConfig::defaultFileName, MainMenu::documentFileName})
    {
        const int error = ReadError(fileName);
        if (error == 0)
            continue;
        const std::string text = std::string("Vantrel - The game's data is missing: ") + fileName +
                                 " could not be read in " + BraxCore::IO::GetCurrentDirectory() + " (" +
                                 std::strerror(error) + "). " + WhereTheDataFolderCameFrom();
        std::fprintf(stderr, "%s\n", text.c_str());
        if (BraxEngine::engineLog != nullptr)
            BraxEngine::engineLog->Write("%s", text.c_str());
        return false;
    }
    return true;
}
