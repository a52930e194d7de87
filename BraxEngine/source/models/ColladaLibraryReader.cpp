/*
 * Walks the children of a COLLADA root element and fills the Collada::Libraries tables:
 * animations, clips, controllers, images, materials, effects, geometry, nodes and the scene root.
 * It follows the importer's way of reading each element so that its inputs can be measured and
 * refused. Every reader adds to the shared ColladaFaults, and the main loop stops at the next
 * library once any fault is recorded. Animations, channels and nodes are heap objects held in
 * owning vectors of the libraries and are referred to elsewhere by raw pointer. After a read with
 * no faults, animations are regrouped by clip or folded, and then controller chains are resolved
 * to their final source and their cost is counted.
 */
#include "ColladaLibraryReader.h"

#include "ColladaGeometryReader.h"
#include "ColladaImporterPaths.h"
#include "ColladaLimits.h"
#include "ColladaNumbers.h"
#include "ColladaSourceReading.h"
#include "ColladaXML.h"

#include <cstring>
#include <set>
#include <unordered_map>

namespace BraxEngine
{
    using namespace ColladaXML;

    namespace
    {
        // A step along a chain of controllers is a lookup by name: a few
        // steps of the reader.
        const std::size_t controllerStepWeight = 2;

        // The texture slots of an effect, in the importer's order of use.
        enum TextureSlot
        {
            Ambient,
            Emissive,
            Specular,
            Diffuse,
            Bump,
            Transparent,
            Reflective,
            // TextureSlots counts the slots above and sizes each effect's texture table.
            TextureSlots,
        };

        // A url names an id after its first character, which the importer
        // demands be a number sign (or fails cleanly).
        std::string Target(const std::string& url)
        {
            // The first character is dropped whatever it is: "#mesh" gives "mesh", and "mesh"
            // gives "esh".
            return url.empty() ? std::string() : url.substr(1);
        }

        // The importer's end of a word in a hex image: a space, a line end,
        // a form feed or the end.
        bool EndsHexWord(char character)
        {
            return character == ' ' || character == '\t' || character == '\r' || character == '\n' ||
                   character == '\f' || character == '\0';
        }

        // Sums the channels of an animation and all its descendants, keeping each total in counted
        // by address, so an animation that many clip instances name is walked only once; a parent
        // with 1 channel and two children of 2 each gives 5.
        std::size_t ChannelsBelow(const Collada::Animation& animation,
                                  std::unordered_map<const Collada::Animation*, std::size_t>& counted)
        {
            auto found = counted.find(&animation);
            if (found != counted.end())
                return found->second;
            std::size_t channels = animation.channels.size();
            for (const Collada::Animation* child : animation.children)
                channels += ChannelsBelow(*child, counted);
            counted[&animation] = channels;
            return channels;
        }

        // Appends channels depth-first, the animation's own first and then each child's in order;
        // it keeps no memo, so the total checked beforehand by ChannelsBelow bounds its work.
        void CollectChannels(const Collada::Animation& animation, std::vector<const Collada::AnimationChannel*>& channels)
        {
            channels.insert(channels.end(), animation.channels.begin(), animation.channels.end());
            for (const Collada::Animation* child : animation.children)
                CollectChannels(*child, channels);
        }

        // Single-channel animations of distinct targets merge into their
        // parent, as the importer merges them; the outermost animation takes
        // the name of the first one it meets when it has none.
        void CombineSingleChannelAnimations(Collada::Animation& root, Collada::Animation& parent)
        {
            // targets holds the targets of the single-channel children seen so far; a repeated
            // target, or a child with zero or several channels, clears distinct and stops the
            // merge for this parent.
            std::set<std::string> targets;
            bool distinct = true;
            for (Collada::Animation* child : parent.children)
            {
                // The name is taken before recursing, so the root's name comes from the first
                // named child met depth-first.
                if (root.name.empty())
                    root.name = child->name;
                // Children are merged bottom-up, so a child whose own children folded into it,
                // leaving it exactly one channel, counts as single-channel here.
                CombineSingleChannelAnimations(root, *child);
                if (distinct && child->channels.size() == 1 && targets.insert(child->channels[0]->target).second)
                    continue;
                distinct = false;
            }
            // Only when every child qualified are their channels moved up and the children
            // dropped; children targeting a, b and c leave the parent with channels a, b, c and no
            // children.
            if (!distinct)
                return;
            for (Collada::Animation* child : parent.children)
                parent.channels.push_back(child->channels[0]);
            parent.children.clear();
        }
    }

    // documentSize is used as the bound that counts read from the file must stay within in
    // ReadControllerWeights.
    ColladaLibraryReader::ColladaLibraryReader(Collada::Libraries& libraries, ColladaFaults& faults, std::size_t documentSize)
        : libraries(libraries), faults(faults), documentSize(documentSize)
    {
    }

    // Only versions starting with 1.5, 1.4 or 1.3 change the two flags; any other value, or none,
    // leaves them as the libraries had them.
    void ColladaLibraryReader::Read(pugi::xml_node collada)
    {
        std::string version;
        if (ReadString(collada, "version", version))
        {
            if (version.compare(0, 3, "1.5") == 0)
                this->libraries.isVersion14 = false, this->libraries.isVersion15 = true;
            else if (version.compare(0, 3, "1.4") == 0)
                this->libraries.isVersion14 = true, this->libraries.isVersion15 = false;
            else if (version.compare(0, 3, "1.3") == 0)
                this->libraries.isVersion14 = false, this->libraries.isVersion15 = false;
        }
        // One geometry reader serves every library_geometries element and shares the same
        // libraries and faults.
        ColladaGeometryReader geometry(this->libraries, this->faults);
        for (pugi::xml_node child : collada.children())
        {
            // Tested before each top-level child, so a fault stops the read at the next library
            // rather than in the middle of one.
            if (this->faults.Any())
                return;
            if (IsNamed(child, "library_animations"))
            {
                for (pugi::xml_node animation : child.children())
                {
                    if (IsNamed(animation, "animation"))
                        ReadAnimation(animation, this->libraries.animations);
                }
            }
            else if (IsNamed(child, "library_animation_clips"))
                ReadAnimationClipLibrary(child);
            else if (IsNamed(child, "library_controllers"))
                ReadControllerLibrary(child);
            else if (IsNamed(child, "library_images"))
                ReadImageLibrary(child);
            else if (IsNamed(child, "library_materials"))
                ReadMaterialLibrary(child);
            else if (IsNamed(child, "library_effects"))
                ReadEffectLibrary(child);
            else if (IsNamed(child, "library_geometries"))
                geometry.ReadGeometryLibrary(child);
            else if (IsNamed(child, "library_visual_scenes"))
                ReadSceneLibrary(child);
            else if (IsNamed(child, "library_nodes"))
                ReadSceneNode(child, nullptr);
            else if (IsNamed(child, "scene"))
                ReadScene(child);
        }
        // Animations are processed before controllers, and each pass runs only if nothing before
        // it recorded a fault.
        if (!this->faults.Any())
            PostProcessRootAnimations();
        if (!this->faults.Any())
            PostProcessControllers();
    }

    // The animation lives on the heap, so the pointer returned stays valid when allAnimations
    // reallocates.
    Collada::Animation* ColladaLibraryReader::NewAnimation(const std::string& name)
    {
        this->libraries.allAnimations.emplace_back(new Collada::Animation());
        this->libraries.allAnimations.back()->name = name;
        return this->libraries.allAnimations.back().get();
    }

    Collada::Node* ColladaLibraryReader::NewNode()
    {
        this->libraries.allNodes.emplace_back(new Collada::Node());
        return this->libraries.allNodes.back().get();
    }

    // One library element is one clip, named by its name attribute, else its id, else
    // animation_<n>, where n is the number of clip entries stored so far.
    void ColladaLibraryReader::ReadAnimationClipLibrary(pugi::xml_node library)
    {
        std::string name;
        if (!ReadString(library, "name", name) && !ReadString(library, "id", name))
            name = "animation_" + std::to_string(this->libraries.animationClips.size());
        std::pair<std::string, std::vector<std::string>> clip(name, {});
        // The importer stores a copy of the clip so far after every child
        // that follows its first instance: a file of repeated instances
        // makes it copy quadratically many ids.
        std::size_t copied = 0;
        for (pugi::xml_node child : library.children())
        {
            if (IsNamed(child, "instance_animation"))
                clip.second.push_back(Target(String(child, "url")));
            // After the first instance, every child of any kind pushes another copy of the clip so
            // far; copied sums their sizes, so three instances in a row copy 1+2+3 = 6 ids.
            if (!clip.second.empty())
            {
                copied += clip.second.size();
                // Going over the limit records a fault and stops, keeping the copies already
                // pushed.
                if (copied > ColladaLimits::expandedEntries)
                {
                    this->faults.Add("The animation clips repeat their instances into more than " +
                                     std::to_string(ColladaLimits::expandedEntries) + " copies.");
                    return;
                }
                this->libraries.animationClips.push_back(clip);
            }
        }
    }

    // Nested animations go under a single new animation, made at the first nested child. Samplers,
    // keyed by id, collect their INPUT and OUTPUT sources, and a channel sets the target of the
    // sampler it names.
    void ColladaLibraryReader::ReadAnimation(pugi::xml_node element, Collada::Animation& parent)
    {
        std::string name;
        if (!ReadString(element, "name", name))
            name = "animation";
        std::map<std::string, Collada::AnimationChannel> channels;
        Collada::Animation* animation = nullptr;
        for (pugi::xml_node child : element.children())
        {
            if (IsNamed(child, "animation"))
            {
                if (animation == nullptr)
                {
                    animation = NewAnimation(name);
                    parent.children.push_back(animation);
                }
                ReadAnimation(child, *animation);
            }
            else if (IsNamed(child, "source"))
                ColladaSourceReading::ReadSource(child, this->libraries, this->faults);
            else if (IsNamed(child, "sampler"))
            {
                std::string id;
                if (!ReadString(child, "id", id))
                    continue;
                // insert keeps an existing entry, so a second sampler with the same id adds to the
                // first instead of replacing it.
                Collada::AnimationChannel& channel = channels.insert(std::make_pair(id, Collada::AnimationChannel())).first->second;
                for (pugi::xml_node input : child.children())
                {
                    if (!IsNamed(input, "input") || !Has(input, "semantic") || !Has(input, "source"))
                        continue;
                    const std::string semantic = String(input, "semantic");
                    const std::string source = Target(String(input, "source"));
                    if (semantic == "INPUT")
                        channel.times = source;
                    else if (semantic == "OUTPUT")
                        channel.values = source;
                }
            }
            else if (IsNamed(child, "channel"))
            {
                std::string source = String(child, "source");
                // Only a leading '#' is stripped here, unlike with Target, so "s1" and "#s1" both
                // find sampler s1.
                if (!source.empty() && source[0] == '#')
                    source = source.substr(1);
                auto found = channels.find(source);
                // Children are read in one pass, so a channel placed before its sampler finds
                // nothing and is dropped.
                if (found != channels.end())
                    found->second.target = String(child, "target");
            }
        }
        // With no samplers the element adds no channels, though an animation made for its nested
        // children stays hung on parent and is not registered by id.
        if (channels.empty())
            return;
        if (animation == nullptr)
        {
            animation = NewAnimation(name);
            parent.children.push_back(animation);
        }
        for (const auto& channel : channels)
        {
            // Channels are copied into allChannels in the order of sampler ids in the std::map,
            // not the order of the file.
            this->libraries.allChannels.emplace_back(new Collada::AnimationChannel(channel.second));
            animation->channels.push_back(this->libraries.allChannels.back().get());
        }
        // Only an animation with channels is registered by id, and a repeated id keeps the last
        // one.
        if (Has(element, "id"))
            this->libraries.animationsByID[String(element, "id")] = animation;
    }

    void ColladaLibraryReader::ReadControllerLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node child : library.children())
        {
            std::string id;
            if (!IsNamed(child, "controller") || !ReadString(child, "id", id))
                continue;
            // A repeated controller id starts over from an empty Controller.
            this->libraries.controllers[id] = Collada::Controller();
            ReadController(child, this->libraries.controllers[id], id);
        }
    }

    void ColladaLibraryReader::ReadController(pugi::xml_node element, Collada::Controller& controller, const std::string& id)
    {
        ForEachDescendant(element, [&](pugi::xml_node child) {
            // Once any fault is recorded, the callback does nothing for the remaining elements of
            // this controller.
            if (this->faults.Any())
                return;
            if (IsNamed(child, "morph"))
            {
                controller.isMorph = true;
                // A morph keeps its source as written, '#' included, while a skin's source below
                // loses its first character.
                controller.meshID = String(child, "source");
            }
            else if (IsNamed(child, "skin"))
            {
                const std::string source = String(child, "source");
                if (Has(child, "source") && !source.empty())
                    controller.meshID = source.substr(1);
            }
            else if (IsNamed(child, "source"))
                ColladaSourceReading::ReadSource(child, this->libraries, this->faults);
            else if (IsNamed(child, "joints"))
            {
                for (pugi::xml_node input : child.children())
                {
                    if (!IsNamed(input, "input"))
                        continue;
                    const std::string semantic = String(input, "semantic");
                    const std::string source = Target(String(input, "source"));
                    if (semantic == "JOINT")
                        controller.jointNameSource = source;
                    else if (semantic == "INV_BIND_MATRIX")
                        controller.jointOffsetMatrixSource = source;
                }
            }
            else if (IsNamed(child, "vertex_weights"))
                ReadControllerWeights(child, controller, id);
            else if (IsNamed(child, "targets"))
            {
                // The importer reads the controller's first child here, not
                // the targets' own inputs.
                pugi::xml_node first = element.first_child();
                // When the controller's first child is not an input, the targets element sets
                // nothing.
                if (!IsNamed(first, "input"))
                    return;
                const char* semantic = first.attribute("semantic").as_string();
                const char* source = first.attribute("source").as_string();
                if (std::strcmp(semantic, "MORPH_TARGET") != 0 && std::strcmp(semantic, "MORPH_WEIGHT") != 0)
                    return;
                // For an empty source, source + 1 would step past the string's terminating NUL, so
                // it is recorded as a fault.
                if (*source == '\0')
                {
                    this->faults.Add("Controller '" + id + "' has a morph input without a source, which the importer reads past its end.");
                    return;
                }
                (std::strcmp(semantic, "MORPH_TARGET") == 0 ? controller.morphTarget : controller.morphWeight) = source + 1;
            }
        });
    }

    // Sizes weightCounts from count, then reads the JOINT and WEIGHT inputs, vcount for each
    // vertex's number of weights, and v for the pairs of joint and weight indices.
    void ColladaLibraryReader::ReadControllerWeights(pugi::xml_node element, Collada::Controller& controller, const std::string& id)
    {
        // A missing count gives 0 vertices, which skips vcount and v entirely.
        const int vertexCount = Has(element, "count") ? element.attribute("count").as_int() : 0;
        // A negative count sizes the importer's array past its limit, and it throws.
        if (vertexCount < 0)
            return;
        const std::size_t vertices = static_cast<std::size_t>(vertexCount);
        // A count is refused only when it is above both the document's size and the allocation
        // limit divided by sizeof(std::size_t); in a 1 MB document a count of 500000 passes.
        if (vertices > this->documentSize && vertices > ColladaLimits::sizedAllocation / sizeof(std::size_t))
        {
            this->faults.Add("Controller '" + id + "' counts " + std::to_string(vertices) +
                             " weighted vertices, more than its document could hold.");
            return;
        }
        controller.weightCounts.resize(vertices);
        for (pugi::xml_node child : element.children())
        {
            if (IsNamed(child, "input"))
            {
                const std::string semantic = String(child, "semantic");
                Collada::WeightInput input{Target(String(child, "source")),
                                           static_cast<std::size_t>(static_cast<long long>(child.attribute("offset").as_int()))};
                if (semantic == "JOINT")
                    controller.jointInput = input;
                else if (semantic == "WEIGHT")
                    controller.weightInput = input;
            }
            else if (IsNamed(child, "vcount") && vertexCount > 0)
            {
                const char* text = Text(child);
                std::size_t weights = 0;
                for (std::size_t& count : controller.weightCounts)
                {
                    // A vcount shorter than the vertex count returns from the whole element, so
                    // weights stays unsized and no later input or v is read.
                    if (*text == '\0')
                        return;
                    count = ColladaNumbers::ReadUnsigned(text);
                    weights += count;
                    ColladaNumbers::SkipSpaces(text);
                }
                // The same double bound applies to the total number of weights, taking 16 bytes as
                // the size of each pair.
                if (weights > this->documentSize && weights > ColladaLimits::sizedAllocation / 16)
                {
                    this->faults.Add("Controller '" + id + "' counts " + std::to_string(weights) +
                                     " vertex weights, more than its document could hold.");
                    return;
                }
                controller.weights.resize(weights);
            }
            else if (IsNamed(child, "v") && vertexCount > 0)
            {
                const char* text = Text(child);
                // Each pair takes a joint index and then a weight index; text that ends right
                // after a joint index stops the read there.
                for (std::pair<std::size_t, std::size_t>& pair : controller.weights)
                {
                    for (std::size_t* index : {&pair.first, &pair.second})
                    {
                        // The importer reads no sign: at a '-' it reads 0 and
                        // stays there, so every later index reads 0 too.
                        if (*text == '-')
                        {
                            this->faults.Add("Controller '" + id + "' has a negative skin index, which the importer does not read.");
                            return;
                        }
                        *index = ColladaNumbers::ReadUnsigned(text);
                        ColladaNumbers::SkipSpaces(text);
                        if (index == &pair.first && *text == '\0')
                            return;
                    }
                }
            }
        }
    }

    void ColladaLibraryReader::ReadImageLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node child : library.children())
        {
            std::string id;
            if (!IsNamed(child, "image") || !ReadString(child, "id", id))
                continue;
            // A repeated image id starts over from an empty Image.
            this->libraries.images[id] = Collada::Image();
            ReadImage(child, this->libraries.images[id], id);
        }
    }

    void ColladaLibraryReader::ReadImagePath(const char* text, Collada::Image& image, const std::string& id)
    {
        std::string path;
        // When decoding fails, a fault is recorded and fileName keeps whatever it held.
        if (!ColladaImporterPaths::Decode(text, path))
        {
            this->faults.Add("Image '" + id + "' names an empty file, on which the importer's path decoding asserts.");
            return;
        }
        image.fileName = path;
    }

    void ColladaLibraryReader::ReadImage(pugi::xml_node element, Collada::Image& image, const std::string& id)
    {
        for (pugi::xml_node child : element.children())
        {
            // Nested image elements are skipped.
            if (IsNamed(child, "image"))
                continue;
            if (IsNamed(child, "init_from"))
            {
                // init_from is read only for version 1.4, and a name still empty afterwards
                // becomes "unknown_texture".
                if (this->libraries.isVersion14)
                {
                    ReadImagePath(Text(child), image, id);
                    if (image.fileName.empty())
                        image.fileName = "unknown_texture";
                }
            }
            else if (this->libraries.isVersion15)
            {
                pugi::xml_node reference = child.child("ref");
                pugi::xml_node hex = child.child("hex");
                if (reference)
                    ReadImagePath(Text(reference), image, id);
                else if (hex && image.fileName.empty())
                {
                    const char* data = Text(hex);
                    std::size_t length = 0;
                    // length counts the first word of the hex text; "ff00 1a" gives 4, and any
                    // non-empty word is refused.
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

    void ColladaLibraryReader::ReadMaterialLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node child : library.children())
        {
            // Every child counts as a material whatever its name, keyed by its id, and a repeated
            // id starts over; the last instance_effect wins.
            Collada::Material& material = this->libraries.materials[String(child, "id")];
            material = Collada::Material();
            for (pugi::xml_node effect : child.children())
            {
                if (IsNamed(effect, "instance_effect"))
                    material.effect = Target(String(effect, "url"));
            }
        }
    }

    void ColladaLibraryReader::ReadEffectLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node child : library.children())
        {
            if (!IsNamed(child, "effect"))
                continue;
            Collada::Effect& effect = this->libraries.effects[String(child, "id")];
            effect = Collada::Effect();
            // One texture name per slot, indexed by TextureSlot.
            effect.textures.resize(TextureSlots);
            for (pugi::xml_node profile : child.children())
            {
                if (IsNamed(profile, "profile_COMMON"))
                    ReadEffectProfileCommon(profile, effect);
            }
        }
    }

    void ColladaLibraryReader::ReadEffectProfileCommon(pugi::xml_node element, Collada::Effect& effect)
    {
        // A child matching one of these names fills that slot's texture from the texture attribute
        // of each texture element the walk meets, and the last one read wins.
        static const std::pair<const char*, TextureSlot> colors[] = {
            {"emission", Emissive}, {"ambient", Ambient},         {"diffuse", Diffuse}, {"specular", Specular},
            {"reflective", Reflective}, {"transparent", Transparent}, {"bump", Bump},
        };
        ForEachDescendant(element, [&](pugi::xml_node child) {
            if (this->faults.Any())
                return;
            if (IsNamed(child, "newparam"))
            {
                // operator[] creates the entry for the sid, and a repeated sid is cleared before
                // it is filled again.
                std::string& reference = effect.params[String(child, "sid")];
                reference.clear();
                // Later matches overwrite earlier ones, so the last surface init_from, sampler2D
                // or source met decides the reference; outside 1.5 a sampler2D clears it.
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
                // A newparam is handled wholly here and is not also checked against the colour
                // names.
                return;
            }
            // In 1.4 an image inside the profile is read into the image library, replacing any
            // earlier image with that id.
            if (this->libraries.isVersion14 && IsNamed(child, "image"))
            {
                const std::string id = String(child, "id");
                this->libraries.images[id] = Collada::Image();
                ReadImage(child, this->libraries.images[id], id);
                return;
            }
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

    void ColladaLibraryReader::ReadSceneLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node child : library.children())
        {
            if (!IsNamed(child, "visual_scene"))
                continue;
            Collada::Node* scene = NewNode();
            scene->id = String(child, "id");
            scene->name = Has(child, "name") ? String(child, "name") : std::string("Scene");
            // Scenes share one table with the top-level nodes of library_nodes, so ReadScene can
            // find them by url.
            this->libraries.nodes[scene->id] = scene;
            ReadSceneNode(child, scene);
        }
    }

    // With node null (library_nodes), only nested node elements are read, each registered by id;
    // with a node, the children become its subnodes, transforms, instances and meshes.
    void ColladaLibraryReader::ReadSceneNode(pugi::xml_node element, Collada::Node* node)
    {
        static const std::pair<const char*, Collada::TransformType> transforms[] = {
            {"lookat", Collada::LookAt}, {"matrix", Collada::Matrix}, {"rotate", Collada::Rotate},
            {"scale", Collada::Scale},   {"skew", Collada::Skew},     {"translate", Collada::Translate},
        };
        for (pugi::xml_node child : element.children())
        {
            if (IsNamed(child, "node"))
            {
                Collada::Node* inner = NewNode();
                ReadString(child, "id", inner->id);
                ReadString(child, "sid", inner->sid);
                ReadString(child, "name", inner->name);
                if (node != nullptr)
                {
                    node->children.push_back(inner);
                    inner->parent = node;
                }
                else
                    this->libraries.nodes[inner->id] = inner;
                ReadSceneNode(child, inner);
                continue;
            }
            if (node == nullptr)
                continue;
            bool isTransform = false;
            // Every transform kind is tested, and each match is recorded with its sid in file
            // order.
            for (const auto& transform : transforms)
            {
                if (IsNamed(child, transform.first))
                {
                    node->transforms.push_back(Collada::Transform{transform.second, String(child, "sid")});
                    isTransform = true;
                }
            }
            if (isTransform)
                continue;
            if (IsNamed(child, "instance_node"))
            {
                const std::string url = String(child, "url");
                // Only urls starting with '#' are kept, without the '#'; any other is dropped.
                if (Has(child, "url") && !url.empty() && url[0] == '#')
                    node->instances.push_back(url.substr(1));
            }
            else if (IsNamed(child, "instance_geometry") || IsNamed(child, "instance_controller"))
            {
                std::string url = String(child, "url");
                Collada::MeshInstance instance;
                instance.meshOrController = Target(url);
                for (pugi::xml_node binding = child.first_child(); binding; binding = binding.next_sibling())
                {
                    if (!IsNamed(binding, "bind_material"))
                        continue;
                    pugi::xml_node technique = binding.child("technique_common");
                    // The walk starts at the first instance_material of technique_common and goes
                    // through its siblings, skipping other kinds of element.
                    for (pugi::xml_node material = technique.child("instance_material"); material; material = material.next_sibling())
                    {
                        if (!IsNamed(material, "instance_material"))
                            continue;
                        const std::string symbol = String(material, "symbol");
                        // Without a target the importer keeps the last url it read.
                        ReadString(material, "target", url);
                        // A leading '#' is stripped: under an instance url "#geo", a first
                        // material without a target gets "geo".
                        instance.materials[symbol] = !url.empty() && url[0] == '#' ? url.substr(1) : url;
                    }
                }
                node->meshes.push_back(instance);
            }
        }
    }

    void ColladaLibraryReader::ReadScene(pugi::xml_node element)
    {
        for (pugi::xml_node child : element.children())
        {
            // Only the first instance_visual_scene naming a known node sets the root; ones naming
            // unknown nodes are passed over.
            if (!IsNamed(child, "instance_visual_scene") || this->libraries.root != nullptr)
                continue;
            auto found = this->libraries.nodes.find(Target(String(child, "url")));
            if (found != this->libraries.nodes.end())
                this->libraries.root = found->second;
        }
    }

    void ColladaLibraryReader::PostProcessControllers()
    {
        // Each controller leads to the controller its source names, until a
        // source is no controller; the importer follows that chain without a
        // guard, from every controller in turn, so that a long chain costs it
        // the square of its length. States: unvisited, on the walk, ended.
        std::map<const Collada::Controller*, int> state;
        // ends maps each finished controller to the id its chain ends at and the number of
        // controllers walked from it; A→B→mesh gives A (mesh, 2) and B (mesh, 1).
        std::map<const Collada::Controller*, std::pair<std::string, std::size_t>> ends;
        std::size_t steps = 0;
        for (auto& entry : this->libraries.controllers)
        {
            // Controllers with no source, and ones already ended, are skipped; state[] inserts 0
            // for a controller not yet seen.
            if (entry.second.meshID.empty() || state[&entry.second] == 2)
                continue;
            std::vector<Collada::Controller*> walk;
            Collada::Controller* current = &entry.second;
            std::string meshID = current->meshID;
            std::size_t further = 0;
            for (;;)
            {
                state[current] = 1;
                walk.push_back(current);
                auto next = this->libraries.controllers.find(meshID);
                if (next == this->libraries.controllers.end())
                    break;
                Collada::Controller* following = &next->second;
                // Meeting a controller of the current walk again is a cycle; it is recorded, and
                // the pass stops before any meshID is rewritten.
                if (state[following] == 1)
                {
                    this->faults.Add("Controller sources form a cycle through '" + next->first + "'.");
                    return;
                }
                // An ended controller lends its end, and the walk continues its count: reaching B
                // (mesh, 1) from C gives C (mesh, 2).
                if (state[following] == 2)
                {
                    meshID = ends[following].first;
                    further = ends[following].second;
                    break;
                }
                current = following;
                meshID = current->meshID;
            }
            for (auto walked = walk.rbegin(); walked != walk.rend(); ++walked)
            {
                state[*walked] = 2;
                ends[*walked] = std::make_pair(meshID, ++further);
            }
        }
        for (auto& entry : this->libraries.controllers)
        {
            if (entry.second.meshID.empty())
                continue;
            const std::pair<std::string, std::size_t>& end = ends[&entry.second];
            // meshID becomes the id the chain ends at, which is never a controller's id.
            entry.second.meshID = end.first;
            // For a chain of n controllers, steps sums n + (n-1) + ... + 1 = n(n+1)/2.
            steps += end.second;
        }
        // Each step weighs controllerStepWeight, so the sum may reach only half of readerSteps.
        if (steps > ColladaLimits::readerSteps / controllerStepWeight)
            this->faults.Add("Controllers chain their sources so long that the importer would take more than " +
                             std::to_string(ColladaLimits::readerSteps) + " steps to follow them.");
    }

    // Without clips, single-channel animations fold into their parents; with clips, the root's
    // contents become one animation per clip, holding the channels of every animation its
    // instances name.
    void ColladaLibraryReader::PostProcessRootAnimations()
    {
        Collada::Animation& root = this->libraries.animations;
        if (this->libraries.animationClips.empty())
        {
            CombineSingleChannelAnimations(root, root);
            return;
        }
        std::unordered_map<const Collada::Animation*, std::size_t> counted;
        std::size_t copied = 0;
        std::vector<Collada::Animation*> clips;
        // The total is checked across all clips before anything is built, so a refused file leaves
        // the animation tree as it was.
        for (const auto& clip : this->libraries.animationClips)
        {
            for (const std::string& id : clip.second)
            {
                auto found = this->libraries.animationsByID.find(id);
                // An id not registered by ReadAnimation, whether unknown or an animation without
                // channels, adds nothing.
                if (found != this->libraries.animationsByID.end())
                    copied += ChannelsBelow(*found->second, counted);
            }
            if (copied > ColladaLimits::expandedEntries)
            {
                this->faults.Add("The animation clips repeat their channels into more than " +
                                 std::to_string(ColladaLimits::expandedEntries) + " copies.");
                return;
            }
        }
        for (const auto& clip : this->libraries.animationClips)
        {
            Collada::Animation* animation = NewAnimation(clip.first);
            for (const std::string& id : clip.second)
            {
                auto found = this->libraries.animationsByID.find(id);
                if (found != this->libraries.animationsByID.end())
                    CollectChannels(*found->second, animation->channels);
            }
            clips.push_back(animation);
        }
        // The former tree stays allocated in allAnimations and allChannels, and the clips point at
        // its channels.
        root.name.clear();
        root.channels.clear();
        root.children = clips;
    }
}
