#pragma once

#include "ColladaFaults.h"
#include "ColladaLibraries.h"

namespace BraxEngine
{
    // Reads <library_images>, <library_materials> and <library_effects> as
    // the importer does: the file name of each image, the effect of each
    // material, and the params and texture samplers of each effect's common
    // profile. Notes an image path on which the importer asserts, and hex
    // data that it reads past its end.
    class ColladaMaterialReader
    {
    public:
        ColladaMaterialReader(Collada::Libraries& libraries, ColladaFaults& faults);

        void ReadImageLibrary(pugi::xml_node library);
        void ReadMaterialLibrary(pugi::xml_node library);
        void ReadEffectLibrary(pugi::xml_node library);

    private:
        void ReadImage(pugi::xml_node element, Collada::Image& image, const std::string& id);
        void ReadImagePath(const char* text, Collada::Image& image, const std::string& id);
        void ReadEffectProfileCommon(pugi::xml_node element, Collada::Effect& effect);

        Collada::Libraries& libraries;
        ColladaFaults& faults;
    };
}
