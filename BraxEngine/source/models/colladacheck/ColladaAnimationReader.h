#pragma once

#include "ColladaFaults.h"
#include "ColladaImportCost.h"
#include "ColladaLibraries.h"

namespace BraxEngine
{
    // Reads <library_animations> and <library_animation_clips> as the
    // importer does, and then merges the animations into the ones it makes:
    // its clips, or its single-channel animations joined under their parent.
    class ColladaAnimationReader
    {
    public:
        ColladaAnimationReader(Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost);

        void ReadLibrary(pugi::xml_node library);
        void ReadClipLibrary(pugi::xml_node library);
        void PostProcess();

    private:
        void ReadAnimation(pugi::xml_node element, Collada::Animation& parent);
        Collada::Animation* NewAnimation(const std::string& name);

        Collada::Libraries& libraries;
        ColladaFaults& faults;
        ColladaImportCost& cost;
    };
}
