// Starts as the engine's start-up does, without a window or sound: the
// executable's folder (as the system names it), its config.lua, the data
// folder, the built-in settings and the file of --config. Then prints the
// settings asked for and loads the models asked for, with the import helper
// that the engine finds.
//
//   BraxEngineProbe [--config FILE] [--setting KEY]... [--model FILE]...
//
// Prints "data FOLDER" (as config.lua names it), "KEY = VALUE" for each setting, "model FILE: N meshes" for each
// model and "helper PATH" after the first; exits with 0 when every model
// loaded, 1 when one did not or the start failed, 2 on a wrong command line.

#include "configuration/ExecutableFolder.h"
#include "models/import/ImportHelper.h"

#include <BraxEngine/Config.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelLibrary.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace BraxEngine;

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* config = nullptr;
    std::vector<const char*> settings, models;
    for (int index = 1; index < argc; ++index)
    {
        const bool valued = index + 1 < argc;
        if (valued && std::strcmp(argv[index], "--config") == 0)
            config = argv[++index];
        else if (valued && std::strcmp(argv[index], "--setting") == 0)
            settings.push_back(argv[++index]);
        else if (valued && std::strcmp(argv[index], "--model") == 0)
            models.push_back(argv[++index]);
        else
        {
            std::fprintf(stderr, "usage: %s [--config FILE] [--setting KEY]... [--model FILE]...\n", argv[0]);
            return 2;
        }
    }

    const std::string folder = GetExecutableFolder();
    if (folder.empty() || chdir(folder.c_str()) != 0 || !LoadUserConfig())
    {
        std::printf("no config.lua beside %s\n", folder.c_str());
        return 1;
    }
    if (dataDirectory != nullptr && dataDirectory[0] != '\0' && chdir(dataDirectory) != 0)
    {
        std::printf("the data folder %s cannot be entered\n", dataDirectory);
        return 1;
    }
    if (!CreateConfigScript() || (config != nullptr && !ExecuteConfigFile(config)))
    {
        std::printf("the configuration did not run\n");
        return 1;
    }
    std::printf("data %s\n", dataDirectory != nullptr ? dataDirectory : "");
    for (const char* setting : settings)
        std::printf("%s = %d\n", setting, GetConfigInteger(setting));

    bool loaded = true;
    for (const char* file : models)
    {
        std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(file));
        if (model != nullptr)
            std::printf("model %s: %u meshes\n", file, static_cast<unsigned int>(model->meshes.count));
        else
            std::printf("model %s: not loaded\n", file);
        loaded = loaded && model != nullptr;
    }
    if (!models.empty())
        std::printf("helper %s\n", ImportHelper::Program().c_str());
    ModelLibrary::Shutdown();
    return loaded ? 0 : 1;
}
