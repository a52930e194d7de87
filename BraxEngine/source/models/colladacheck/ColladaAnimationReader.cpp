/*
 * Builds the animation tree under libraries.animations from animation libraries and clip
 * libraries, passes each source to the shared source reader, and adds a fault when clips would
 * expand into too many copies. ReadLibrary and ReadClipLibrary fill the tree, the id map and the
 * clip list. PostProcess must run after both: it either merges single-channel animations or
 * replaces the root's children with one new animation per stored clip. The libraries' lists hold
 * every Animation and channel made here, and the tree holds only pointers into them.
 */
#include "ColladaAnimationReader.h"

#include "ColladaLimits.h"
#include "ColladaSourceReading.h"
#include "ColladaXML.h"

#include <set>
#include <unordered_map>

namespace BraxEngine
{
    using namespace ColladaXML;

    namespace
    {
        // Counts the channels of an animation and of every animation below it. Results are
        // memoised by address, so an animation reached through many clip ids is walked once. For
        // example, two own channels plus children with three and one give 6.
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

        // Appends the animation's own channels and then, depth first, those of its children, so a
        // clip lists channels in tree order.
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
            std::set<std::string> targets;
            bool distinct = true;
            for (Collada::Animation* child : parent.children)
            {
                if (root.name.empty())
                    root.name = child->name;
                // Children are merged first, so the channel count checked below is the child's
                // count after its own children have been folded into it.
                CombineSingleChannelAnimations(root, *child);
                // A child keeps the merge possible only with exactly one channel whose target no
                // earlier child used. Children targeting "n/translate" and "n/rotate" merge, but a
                // second "n/translate" stops the whole parent from merging.
                if (distinct && child->channels.size() == 1 && targets.insert(child->channels[0]->target).second)
                    continue;
                distinct = false;
            }
            if (!distinct)
                return;
            // Every child reached here has exactly one channel, so each gives that channel to the
            // parent and the children are dropped. A parent with no children stays as it was.
            for (Collada::Animation* child : parent.children)
                parent.channels.push_back(child->channels[0]);
            parent.children.clear();
        }
    }

    ColladaAnimationReader::ColladaAnimationReader(Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost)
        : libraries(libraries), faults(faults), cost(cost)
    {
    }

    void ColladaAnimationReader::ReadLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node animation : library.children())
        {
            // Only animation elements directly under the library are read; other children are
            // passed over.
            if (IsNamed(animation, "animation"))
                ReadAnimation(animation, this->libraries.animations);
        }
    }

    void ColladaAnimationReader::ReadClipLibrary(pugi::xml_node library)
    {
        // A clip is named by its name attribute, else its id, else by its place, such as
        // "animation_2" when two clips are already stored.
        std::string name;
        if (!ReadString(library, "name", name) && !ReadString(library, "id", name))
            name = "animation_" + std::to_string(this->libraries.animationClips.size());
        std::pair<std::string, std::vector<std::string>> clip(name, {});
        // The importer stores a copy of the clip so far after every child
        // that follows its first instance: a file of repeated instances
        // makes it copy quadratically many ids.
        std::size_t copied = 0;
        // After the first instance, every child node of any kind stores another copy. Three
        // instance children in a row store copies of one, two and three ids, so copied reaches 6.
        for (pugi::xml_node child : library.children())
        {
            if (IsNamed(child, "instance_animation"))
                clip.second.push_back(Target(String(child, "url")));
            if (!clip.second.empty())
            {
                copied += clip.second.size();
                if (copied > ColladaLimits::expandedEntries)
                {
                    this->faults.Add("The animation clips repeat their instances into more than " +
                                     std::to_string(ColladaLimits::expandedEntries) + " copies.");
                    // Copies stored before the bound was passed stay in the clip list.
                    return;
                }
                this->libraries.animationClips.push_back(clip);
            }
        }
    }
    void ColladaAnimationReader::ReadAnimation(pugi::xml_node element, Collada::Animation& parent)
    {
        std::string name;
        if (!ReadString(element, "name", name))
            name = "animation";
        // Samplers are keyed by id in an ordered map, so the channels end up in id order, not
        // document order. A repeated sampler id updates the same channel.
        std::map<std::string, Collada::AnimationChannel> channels;
        Collada::Animation* animation = nullptr;
        for (pugi::xml_node child : element.children())
        {
            if (IsNamed(child, "animation"))
            {
                // The animation is made at its first nested animation, so it is listed in the
                // parent before anything read below it.
                if (animation == nullptr)
                {
                    animation = NewAnimation(name);
                    parent.children.push_back(animation);
                }
                ReadAnimation(child, *animation);
            }
            else if (IsNamed(child, "source"))
                ColladaSourceReading::ReadSource(child, this->libraries, this->faults, this->cost);
            else if (IsNamed(child, "sampler"))
            {
                std::string id;
                // A sampler without an id is passed over, and so is any channel that names it.
                if (!ReadString(child, "id", id))
                    continue;
                Collada::AnimationChannel& channel = channels.insert(std::make_pair(id, Collada::AnimationChannel())).first->second;
                for (pugi::xml_node input : child.children())
                {
                    // An input needs both a semantic and a source. Only INPUT and OUTPUT are kept,
                    // and a later one of each replaces an earlier one.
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
                if (!source.empty() && source[0] == '#')
                    source = source.substr(1);
                // The sampler must come before its channel: a channel met first finds no sampler
                // and sets no target. When several channels name one sampler, the last one sets
                // the target.
                auto found = channels.find(source);
                if (found != channels.end())
                    found->second.target = String(child, "target");
            }
        }
        // Without a sampler that has an id, nothing is kept. An animation made only for nested
        // ones is then not registered by id, so no clip can reach it.
        if (channels.empty())
            return;
        if (animation == nullptr)
        {
            animation = NewAnimation(name);
            parent.children.push_back(animation);
        }
        for (const auto& channel : channels)
        {
            // Each channel is copied into the libraries' list, and the animation points at that
            // copy.
            this->libraries.allChannels.emplace_back(new Collada::AnimationChannel(channel.second));
            animation->channels.push_back(this->libraries.allChannels.back().get());
        }
        // A later animation with the same id replaces the earlier one in the map.
        if (Has(element, "id"))
            this->libraries.animationsByID[String(element, "id")] = animation;
    }
    Collada::Animation* ColladaAnimationReader::NewAnimation(const std::string& name)
    {
        this->libraries.allAnimations.emplace_back(new Collada::Animation());
        this->libraries.allAnimations.back()->name = name;
        return this->libraries.allAnimations.back().get();
    }
    void ColladaAnimationReader::PostProcess()
    {
        Collada::Animation& root = this->libraries.animations;
        // Without clips, single-channel animations are merged throughout the tree, starting at the
        // root.
        if (this->libraries.animationClips.empty())
        {
            CombineSingleChannelAnimations(root, root);
            return;
        }
        std::unordered_map<const Collada::Animation*, std::size_t> counted;
        // The total runs over all clips, not per clip, and is checked after each one. With a clip
        // listing "a" and a later copy listing "a" and "b", where a has two channels and b three,
        // it reaches 2 and then 7. Ids that name no animation add nothing.
        std::size_t copied = 0;
        std::vector<Collada::Animation*> clips;
        for (const auto& clip : this->libraries.animationClips)
        {
            for (const std::string& id : clip.second)
            {
                auto found = this->libraries.animationsByID.find(id);
                if (found != this->libraries.animationsByID.end())
                    copied += ChannelsBelow(*found->second, counted);
            }
            if (copied > ColladaLimits::expandedEntries)
            {
                this->faults.Add("The animation clips repeat their channels into more than " +
                                 std::to_string(ColladaLimits::expandedEntries) + " copies.");
                // On this fault the tree is left as it was read.
                return;
            }
        }
        // One new animation per stored clip entry, copies included, holds the channels of every
        // animation its ids name, in id order; duplicates are kept.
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
        // The animations read from the library stay in the libraries' list but can no longer be
        // reached from the root.
        root.name.clear();
        root.channels.clear();
        root.children = clips;
    }
}
