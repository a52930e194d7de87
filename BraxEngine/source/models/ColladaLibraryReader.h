#pragma once

#include "ColladaFaults.h"
#include "ColladaLibraries.h"

namespace BraxEngine
{
    // Reads a COLLADA element as the importer's reader does, library by
    // library in document order, into the libraries the importer would
    // hold, and notes where that reading itself would crash, abort or never
    // end. The geometry is left to ColladaGeometryReader.
    class ColladaLibraryReader
    {
    public:
        // The document's size bounds the counts that size allocations: no
        // document holds more entries than it has bytes.
        ColladaLibraryReader(Collada::Libraries& libraries, ColladaFaults& faults, std::size_t documentSize);

        void Read(pugi::xml_node collada);

    private:
        void ReadAnimationClipLibrary(pugi::xml_node library);
        void ReadAnimation(pugi::xml_node element, Collada::Animation& parent);
        void ReadControllerLibrary(pugi::xml_node library);
        void ReadController(pugi::xml_node element, Collada::Controller& controller, const std::string& id);
        void ReadControllerWeights(pugi::xml_node element, Collada::Controller& controller, const std::string& id);
        void ReadImageLibrary(pugi::xml_node library);
        void ReadImage(pugi::xml_node element, Collada::Image& image, const std::string& id);
        void ReadImagePath(const char* text, Collada::Image& image, const std::string& id);
        void ReadMaterialLibrary(pugi::xml_node library);
        void ReadEffectLibrary(pugi::xml_node library);
        void ReadEffectProfileCommon(pugi::xml_node element, Collada::Effect& effect);
        void ReadSceneLibrary(pugi::xml_node library);
        void ReadSceneNode(pugi::xml_node element, Collada::Node* node);
        void ReadScene(pugi::xml_node element);
        void PostProcessControllers();
        void PostProcessRootAnimations();
        Collada::Animation* NewAnimation(const std::string& name);
        Collada::Node* NewNode();

        Collada::Libraries& libraries;
        ColladaFaults& faults;
        std::size_t documentSize;
    };
}
