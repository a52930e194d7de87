/*
 * Fills the images, materials and effects of Collada::Libraries from their library elements,
 * following the importer's version-dependent rules. Images get a decoded file name: in 1.4 from
 * init_from text, and in 1.5 from a ref or a hex child. Effects get one texture name per slot and
 * a map from each param's sid to the name it refers to, which the material check later follows. A
 * fault noted while reading an image stops that image, and inside a common profile it stops every
 * later element.
 */
#include "ColladaMaterialReader.h"

#include "ColladaImporterPaths.h"
#include "ColladaXML.h"

#include <utility>

namespace BraxEngine
{
    using namespace ColladaXML;

    namespace
    {
        // The texture slots of an effect, in the importer's order of use.
        enum TextureSlot
        {
            // The order here gives each slot's index in effect.textures. TextureSlots is the slot
            // count used to size that vector, so it must stay last.
            Ambient,
            Emissive,
            Specular,
            Diffuse,
            Bump,
            Transparent,
            Reflective,
            TextureSlots,
        };

        // The importer's end of a word in a hex image: a space, a line end,
        // a form feed or the end.
        bool EndsHexWord(char character)
        {
            return character == ' ' || character == '\t' || character == '\r' || character == '\n' ||
                   character == '\f' || character == '\0';
        }
    }

    ColladaMaterialReader::ColladaMaterialReader(Collada::Libraries& libraries, ColladaFaults& faults)
        : libraries(libraries), faults(faults)
    {
    }

    void ColladaMaterialReader::ReadImageLibrary(pugi::xml_node library)
    {
        // Images without an id are skipped, and a repeated id resets the earlier entry before it
        // is read again.
        for (pugi::xml_node child : library.children())
        {
            std::string id;
            if (!IsNamed(child, "image") || !ReadString(child, "id", id))
                continue;
            this->libraries.images[id] = Collada::Image();
            ReadImage(child, this->libraries.images[id], id);
        }
    }
    void ColladaMaterialReader::ReadImagePath(const char* text, Collada::Image& image, const std::string& id)
    {
        std::string path;
        // When decoding fails, the fault is noted and fileName keeps any earlier value.
        if (!ColladaImporterPaths::Decode(text, path))
        {
            this->faults.Add("Image '" + id + "' names an empty file, on which the importer's path decoding asserts.");
            return;
        }
        image.fileName = path;
    }
    void ColladaMaterialReader::ReadImage(pugi::xml_node element, Collada::Image& image, const std::string& id)
    {
        for (pugi::xml_node child : element.children())
        {
            if (IsNamed(child, "image"))
                continue;
            if (IsNamed(child, "init_from"))
            {
                // Only in 1.4 does init_from name the file, and an empty result becomes
                // "unknown_texture".
                if (this->libraries.isVersion14)
                {
                    ReadImagePath(Text(child), image, id);
                    if (image.fileName.empty())
                        image.fileName = "unknown_texture";
                }
            }
            else if (this->libraries.isVersion15)
            {
                // A ref wins over hex, and hex is looked at only while no file name has been set.
                pugi::xml_node reference = child.child("ref");
                pugi::xml_node hex = child.child("hex");
                if (reference)
                    ReadImagePath(Text(reference), image, id);
                else if (hex && image.fileName.empty())
                {
                    const char* data = Text(hex);
                    std::size_t length = 0;
                    // This measures only the first word; any non-empty first word is noted as a
                    // fault.
                    while (!EndsHexWord(data[length]))
                        ++length;
                    // The importer decodes twice as many octets as the text
                    // holds, reading four times its length.
                    if (length > 0)
                    {
                        this->faults.Add("Image '" + id + "' embeds hex data, which the importer reads past its end.");
                        return;
                    }
                }
            }
        }
    }
    void ColladaMaterialReader::ReadMaterialLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node child : library.children())
        {
            // The entry is reset for each child, so a repeated id starts over, and of several
            // instance_effects the last one wins.
            Collada::Material& material = this->libraries.materials[String(child, "id")];
            material = Collada::Material();
            for (pugi::xml_node effect : child.children())
            {
                if (IsNamed(effect, "instance_effect"))
                    material.effect = Target(String(effect, "url"));
            }
        }
    }
    void ColladaMaterialReader::ReadEffectLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node child : library.children())
        {
            if (!IsNamed(child, "effect"))
                continue;
            Collada::Effect& effect = this->libraries.effects[String(child, "id")];
            effect = Collada::Effect();
            // Sized before the profile is read, so every TextureSlot indexes a valid slot.
            effect.textures.resize(TextureSlots);
            for (pugi::xml_node profile : child.children())
            {
                if (IsNamed(profile, "profile_COMMON"))
                    ReadEffectProfileCommon(profile, effect);
            }
        }
    }
    void ColladaMaterialReader::ReadEffectProfileCommon(pugi::xml_node element, Collada::Effect& effect)
    {
        static const std::pair<const char*, TextureSlot> colors[] = {
            {"emission", Emissive}, {"ambient", Ambient},         {"diffuse", Diffuse}, {"specular", Specular},
            {"reflective", Reflective}, {"transparent", Transparent}, {"bump", Bump},
        };
        ForEachDescendant(element, [&](pugi::xml_node child) {
            if (this->faults.Any())
                return;
            if (IsNamed(child, "newparam"))
            {
                // Params are keyed by sid and cleared, so a redefined sid starts empty. Inside one
                // newparam, each later surface, sampler2D or source overwrites the reference. In
                // 1.4 a sampler2D clears it and its source then sets it.
                std::string& reference = effect.params[String(child, "sid")];
                reference.clear();
                ForEachDescendant(child, [&](pugi::xml_node part) {
                    if (IsNamed(part, "surface"))
                    {
                        pugi::xml_node init = part.child("init_from");
                        if (init)
                            reference = Text(init);
                    }
                    else if (IsNamed(part, "sampler2D"))
                        reference = this->libraries.isVersion15 ? Target(String(part, "url")) : std::string();
                    else if (IsNamed(part, "source"))
                        reference = part.child_value();
                });
                return;
            }
            // In 1.4, images inside a profile go into the same image map as library images and
            // replace any entry with that id.
            if (this->libraries.isVersion14 && IsNamed(child, "image"))
            {
                const std::string id = String(child, "id");
                this->libraries.images[id] = Collada::Image();
                ReadImage(child, this->libraries.images[id], id);
                return;
            }
            // A texture found under a color element sets that color's slot, and a later texture
            // for the same slot overwrites it.
            for (const auto& color : colors)
            {
                if (!IsNamed(child, color.first))
                    continue;
                ForEachDescendant(child, [&](pugi::xml_node part) {
                    if (IsNamed(part, "texture"))
                        ReadString(part, "texture", effect.textures[color.second]);
                });
            }
        });
    }
}
