#include "GameData.h"

#include "GameConfig.h"
#include "MainMenu.h"

#include <BraxCore/IO.h>
#include <BraxCore/Log.h>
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
                                 std::strerror(error) +
                                 "). The data folder is the one that config.lua beside the game's executable names.";
        std::fprintf(stderr, "%s\n", text.c_str());
        if (BraxEngine::engineLog != nullptr)
            BraxEngine::engineLog->Write("%s", text.c_str());
        return false;
    }
    return true;
}
