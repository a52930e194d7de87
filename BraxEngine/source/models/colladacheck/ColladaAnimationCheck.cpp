/*
 * Checks a parsed Collada document's animations before the importer runs them, and adds the
 * estimated work of running them to a shared import cost. For each channel it works out, as the
 * importer's target parsing would, which node transform and which values within it the target
 * names. It records a fault when keys would be written past a transform, read past their source
 * arrays, sampled without end for a large rotation, or would exceed a total key limit. Check
 * builds one Checker, walks the animation tree depth first, and prices the merging of the
 * animations made only when nothing faulted; each stage returns at the first fault, including a
 * budget overrun.
 */
#include "ColladaAnimationCheck.h"

#include "ColladaCostWeights.h"
#include "ColladaIDSearch.h"
#include "ColladaLimits.h"
#include "ColladaNumbers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace BraxEngine
{
    namespace ColladaAnimationCheck
    {
        namespace
        {
            // The importer evaluates at most this many values of a key into
            // a fixed array, and writes them into a transform of as many.
            const std::size_t valuesOfAKey = 16;

            // The index of the named transform in the node's transforms, and the offset of the
            // first value written within it.
            struct Entry
            {
                std::size_t transform;
                std::size_t subElement;
            };

            // The transform and the values within it that a "node/sid.member"
            // or "node/sid(c)(r)" target names, as the importer parses it;
            // false when the importer skips the channel for this node.
            bool ParseTarget(const std::string& target, std::size_t slash, const Collada::Node& node, Entry& entry,
                             bool& morphWeights)
            {
                morphWeights = false;
                entry.subElement = 0;
                std::string transform;
                // Dot form: a second dot skips the channel; member ANGLE selects value 3, Y 1, Z
                // 2, and anything else 0. For example "box/rot.ANGLE" gives transform "rot" and
                // value 3.
                const std::size_t dot = target.find('.');
                if (dot != std::string::npos)
                {
                    if (target.find('.', dot + 1) != std::string::npos)
                        return false;
                    transform = target.substr(slash + 1, dot - slash - 1);
                    const std::string member = target.substr(dot + 1);
                    entry.subElement = member == "ANGLE" ? 3 : member == "Y" ? 1 : member == "Z" ? 2 : 0;
                }
                else
                    transform = target.substr(slash + 1);
                // Bracket form takes the transform name again, from before the bracket; "(c)(r)"
                // selects row*4+column, so "m(1)(2)" gives 9. A bracket text matching none of the
                // sixteen forms keeps the value set before.
                const std::size_t bracket = target.find('(');
                if (bracket != std::string::npos)
                {
                    transform = target.substr(slash + 1, bracket - slash - 1);
                    const std::string element = target.substr(bracket);
                    for (std::size_t row = 0; row < 4; ++row)
                    {
                        for (std::size_t column = 0; column < 4; ++column)
                        {
                            if (element == "(" + std::to_string(column) + ")(" + std::to_string(row) + ")")
                                entry.subElement = row * 4 + column;
                        }
                    }
                }
                // The loop does not stop at a match, so the last transform with that sid wins;
                // SIZE_MAX means none matched.
                entry.transform = SIZE_MAX;
                for (std::size_t index = 0; index < node.transforms.size(); ++index)
                {
                    if (node.transforms[index].sid == transform)
                        entry.transform = index;
                }
                if (entry.transform != SIZE_MAX)
                    return true;
                // An unknown sid counts only when it holds "morph-weights", which the caller turns
                // into a fault; any other unknown sid skips the channel.
                morphWeights = transform.find("morph-weights") != std::string::npos;
                return morphWeights;
            }

            // Whether reading count objects of size values from the accessor
            // stays inside the array, as the importer's assertion demands.
            bool ReadsInside(const Collada::Accessor& accessor, std::size_t objects, std::size_t size, std::size_t values)
            {
                // Reading nothing is never outside. The last value read sits at
                // stride*(objects-1)+offset+size-1: stride 3, offset 1, 4 objects of 3 values
                // reach 12, so the array needs at least 13 values. No objects is checked as if one
                // were read, and an overflow counts as outside.
                if (size == 0)
                    return true;
                const std::size_t last = objects == 0 ? 0 : objects - 1;
                std::size_t position = 0;
                if (__builtin_mul_overflow(accessor.stride, last, &position) ||
                    __builtin_add_overflow(position, accessor.offset, &position) ||
                    __builtin_add_overflow(position, size - 1, &position))
                    return false;
                return position < values;
            }

            // The keys of one node in one animation: the importer steps through
            // every time that any of its channels has, and at each one scans
            // every channel's keys from the start.
            struct NodeKeys
            {
                // built is how many copies of the node are made; the distinct time accessors'
                // counts plus extraSamples give the times stepped through; channelKeys sums every
                // channel's keys times its copies, all scanned at each time.
                std::size_t built = 0;
                std::set<const Collada::Accessor*> timeSources;
                std::size_t extraSamples = 0;
                std::size_t channelKeys = 0;
            };

            // Holds the running totals shared by the whole animation tree: keys built, animations
            // made, and the numbers parsed from each array.
            class Checker
            {
            public:
                Checker(const Collada::Libraries& libraries,
                        const std::vector<std::pair<const Collada::Node*, std::size_t>>& animatedNodes, const Scene& scene,
                        ColladaFaults& faults, ColladaImportCost& cost)
                    : libraries(libraries), animatedNodes(animatedNodes), scene(scene), faults(faults), cost(cost), keys(0),
                      emptyID(nullptr), madeAnimations(0)
                {
                    // Nodes are indexed by id for "node/sid" targets, several indices per id when
                    // ids repeat, and in the id search for targets without a slash; emptyID keeps
                    // the last node whose id is empty.
                    for (std::size_t index = 0; index < animatedNodes.size(); ++index)
                    {
                        const Collada::Node* node = animatedNodes[index].first;
                        if (node->id.empty())
                            this->emptyID = node;
                        this->byID[node->id].push_back(index);
                        this->search.Add(node->id, index);
                    }
                }

                void CheckAnimation(const Collada::Animation& animation)
                {
                    // Children are checked before this animation's own channels, stopping at the
                    // first fault.
                    for (const Collada::Animation* child : animation.children)
                    {
                        CheckAnimation(*child);
                        if (this->faults.Any())
                            return;
                    }
                    if (animation.channels.empty())
                        return;
                    // Every built node is looked up by name in the root's tree
                    // and, when found, compared with every channel.
                    ++this->madeAnimations;
                    const std::size_t built = this->scene.builtNodes;
                    this->cost.AddSteps(ColladaImportCost::Product(
                        ColladaImportCost::Product(built, this->scene.treeNodes), ColladaCostWeights::searchedNodeSteps));
                    this->cost.AddSteps(ColladaImportCost::Product(
                        ColladaImportCost::Product(built, animation.channels.size()), ColladaCostWeights::channelMatchSteps));
                    // A channel listed more than once becomes one entry with its count, so it is
                    // checked once and its copies multiply its keys.
                    std::map<const Collada::AnimationChannel*, std::size_t> channels;
                    for (const Collada::AnimationChannel* channel : animation.channels)
                        ++channels[channel];
                    // Cleared so that each animation's node times are priced on their own.
                    this->nodeKeys.clear();
                    for (const auto& channel : channels)
                    {
                        CheckChannel(*channel.first, channel.second);
                        if (this->faults.Any())
                            return;
                    }
                    // Priced only after all channels, since a node's times come from every channel
                    // that targets it.
                    for (const auto& node : this->nodeKeys)
                        PriceKeys(node.second);
                    WithinBudget();
                }

                // The loader compares every animation it made with every later one
                // when it merges those of a single channel.
                void PriceMerging()
                {
                    // For example 100 animations make 10000 pairs, each weighted by
                    // animationPairSteps.
                    this->cost.AddSteps(ColladaImportCost::Product(
                        ColladaImportCost::Product(this->madeAnimations, this->madeAnimations),
                        ColladaCostWeights::animationPairSteps));
                    WithinBudget();
                }

            private:
                void PriceKeys(const NodeKeys& node)
                {
                    // Times sum each distinct time accessor once, so two channels sharing a 10-key
                    // source add 10, not 20; the sum is capped at SIZE_MAX/2.
                    std::size_t times = node.extraSamples;
                    for (const Collada::Accessor* source : node.timeSources)
                        times = std::min(times + source->count, SIZE_MAX / 2);
                    // Every built copy of the node makes a key at each time, and each key scans
                    // all channel keys.
                    const std::size_t made = ColladaImportCost::Product(node.built, times);
                    this->cost.AddSteps(ColladaImportCost::Product(ColladaImportCost::Product(made, node.channelKeys),
                                                                   ColladaCostWeights::keyScanSteps));
                    this->cost.AddItems(made, ColladaCostWeights::madeKeyBytes, ColladaCostWeights::madeKeySteps);
                }

                // Turns a budget overrun into a fault carrying the cost's own reason.
                void WithinBudget()
                {
                    std::string reason;
                    if (!this->cost.WithinBudget(reason))
                        this->faults.Add(reason);
                }

                void CheckChannel(const Collada::AnimationChannel& channel, std::size_t copies)
                {
                    const std::string& target = channel.target;
                    const std::size_t slash = target.find('/');
                    // The node found by the id search in the target takes precedence over the
                    // empty-id node; with neither, the channel is skipped without a fault.
                    if (slash == std::string::npos)
                    {
                        // The importer applies such a target to every node whose
                        // id it holds, into the node's first transform.
                        const Collada::Node* node = this->emptyID;
                        const long long found = this->search.FindIn(target);
                        if (found >= 0)
                            node = this->animatedNodes[static_cast<std::size_t>(found)].first;
                        if (node != nullptr)
                            this->faults.Add("Animation target '" + target + "' names no transform, and the importer would write its keys into node '" +
                                             node->id + "' unguarded.");
                        return;
                    }
                    // A second slash or an id no animated node has skips the channel, adding
                    // nothing.
                    if (target.find('/', slash + 1) != std::string::npos)
                        return;
                    auto nodes = this->byID.find(target.substr(0, slash));
                    if (nodes == this->byID.end())
                        return;
                    // Every node sharing the id gets the channel; its key count uses the node's
                    // built copies times the channel's copies, so a node built 3 times and a
                    // channel listed twice give 6.
                    for (std::size_t index : nodes->second)
                    {
                        // The node's record is made on its first channel in this animation.
                        NodeKeys& node = this->nodeKeys[index];
                        node.built = this->animatedNodes[index].second;
                        CheckEntry(channel, *this->animatedNodes[index].first, this->animatedNodes[index].second * copies, copies, node);
                        if (this->faults.Any())
                            return;
                    }
                }

                void CheckEntry(const Collada::AnimationChannel& channel, const Collada::Node& node, std::size_t copies,
                                std::size_t channelCopies, NodeKeys& nodeKeys)
                {
                    Entry entry;
                    bool morphWeights = false;
                    if (!ParseTarget(channel.target, channel.target.find('/'), node, entry, morphWeights))
                        return;
                    if (morphWeights)
                    {
                        this->faults.Add("Animation target '" + channel.target +
                                         "' names morph weights, which the importer writes before the node's transforms.");
                        return;
                    }
                    const auto& accessors = this->libraries.accessors;
                    const auto& data = this->libraries.data;
                    auto times = accessors.find(channel.times);
                    auto values = accessors.find(channel.values);
                    if (times == accessors.end() || values == accessors.end())
                        return;
                    auto timeData = data.find(times->second.source);
                    auto valueData = data.find(values->second.source);
                    // Where the importer throws, its import ends cleanly.
                    if (timeData == data.end() || valueData == data.end() || times->second.count != values->second.count)
                        return;
                    const std::size_t count = times->second.count;
                    const std::size_t size = values->second.size;
                    // A string array gives no numbers, so any read from it counts as outside.
                    const std::size_t timeValues = timeData->second.isStringArray ? 0 : timeData->second.count;
                    const std::size_t valueValues = valueData->second.isStringArray ? 0 : valueData->second.count;
                    if ((count > 0 && !ReadsInside(times->second, count, 1, timeValues)) ||
                        !ReadsInside(values->second, count, size, valueValues))
                    {
                        this->faults.Add("Animation target '" + channel.target + "' reads keys past the end of its sources '" +
                                         channel.times + "' and '" + channel.values + "'.");
                        return;
                    }
                    // For example value 9 from "(1)(2)" with keys of 16 values reaches 25, past
                    // 16; value 3 with keys of 1 value reaches 4 and passes.
                    if (size > valuesOfAKey || entry.subElement + size > valuesOfAKey)
                    {
                        this->faults.Add("Animation target '" + channel.target + "' has keys of " + std::to_string(size) +
                                         " values, which the importer writes past the end of a transform.");
                        return;
                    }
                    // Keys grow by added samples only for the ANGLE member of a rotate transform
                    // with at least two keys.
                    std::size_t samples = count;
                    if (node.transforms[entry.transform].type == Collada::Rotate && entry.subElement == 3 && count > 1 &&
                        !CountAngleSamples(times->second, timeData->second, values->second, valueData->second, count, samples))
                    {
                        this->faults.Add("Animation target '" + channel.target +
                                         "' turns between keys by angles that make the importer sample it endlessly.");
                        return;
                    }
                    nodeKeys.timeSources.insert(&times->second);
                    // samples - count is what the rotation sampling added; the sums are capped at
                    // SIZE_MAX/2.
                    nodeKeys.extraSamples = std::min(nodeKeys.extraSamples + (samples - count), SIZE_MAX / 2);
                    nodeKeys.channelKeys =
                        std::min(nodeKeys.channelKeys + ColladaImportCost::Product(count, channelCopies), SIZE_MAX / 2);
                    std::size_t made = 0;
                    // The key total runs across all animations; for example 100 samples on 6
                    // copies add 600. An overflow or a total beyond ColladaLimits::animationKeys
                    // is a fault.
                    if (__builtin_mul_overflow(samples, copies, &made) || __builtin_add_overflow(this->keys, made, &this->keys) ||
                        this->keys > ColladaLimits::animationKeys)
                    {
                        this->faults.Add("The animations would make the importer build more than " +
                                         std::to_string(ColladaLimits::animationKeys) + " keys.");
                        return;
                    }
                }

                // The importer adds a sample about every 90 degrees of a turn of
                // 180 or more between keys, each sample a step of time that it
                // adds to the time it has reached. A turn too large for its
                // integer count of samples, or a step too small to change a
                // float time, keeps its time where it is or sends it
                // backwards, for ever. Times that do not rise between keys
                // make its steps unforeseeable.
                bool CountAngleSamples(const Collada::Accessor& timeAccessor, const Collada::Data& timeArray,
                                       const Collada::Accessor& angleAccessor, const Collada::Data& angleArray,
                                       std::size_t count, std::size_t& samples)
                {
                    // Both references stay valid while the second array is parsed, since an
                    // unordered_map keeps its elements in place when others are added.
                    const std::vector<float>& times = Values(timeArray);
                    const std::vector<float>& angles = Values(angleArray);
                    // Reads the value of one key through stride and offset; a position past the
                    // parsed numbers reads as 0.
                    auto at = [](const std::vector<float>& values, const Collada::Accessor& accessor, std::size_t index) {
                        const std::size_t position = accessor.stride * index + accessor.offset;
                        return position < values.size() ? values[position] : 0.0f;
                    };
                    bool turnsFar = false, rises = true;
                    for (std::size_t index = 1; index < count; ++index)
                    {
                        const float start = at(times, timeAccessor, index - 1), end = at(times, timeAccessor, index);
                        const float turn = std::fabs(at(angles, angleAccessor, index) - at(angles, angleAccessor, index - 1));
                        // Whether every time so far rose; it decides the result only when some
                        // turn needs sampling.
                        rises = rises && end > start;
                        if (std::isinf(turn))
                            return false;
                        // A turn below 180, or a NaN turn, adds no samples.
                        if (!(turn >= 180.0f))
                            continue;
                        turnsFar = true;
                        // For example a turn of 450 between times 1 and 2 adds 5 samples with a
                        // step of 0.2, far above four float spacings near 2, about 9.5e-7.
                        const double sampled = std::floor(turn / 90.0);
                        if (sampled >= static_cast<double>(INT_MAX))
                            return false;
                        const double step = 90.0 * (static_cast<double>(end) - static_cast<double>(start)) / turn;
                        const float latest = std::max(std::fabs(start), std::fabs(end));
                        const double spacing = static_cast<double>(std::nextafter(latest, INFINITY) - latest);
                        // A step under four float spacings at the larger time's magnitude, a
                        // negative step from falling times, or a NaN step fails.
                        if (!(step >= 4.0 * spacing))
                            return false;
                        samples += static_cast<std::size_t>(sampled);
                        // Past the key limit the count stops early, and the caller's key total
                        // then rejects it.
                        if (samples > ColladaLimits::animationKeys)
                            return true;
                    }
                    // True when no turn needed sampling or every time rose.
                    return !turnsFar || rises;
                }

                // An array's numbers as the importer reads them.
                const std::vector<float>& Values(const Collada::Data& array)
                {
                    auto cached = this->values.find(&array);
                    if (cached != this->values.end())
                        return cached->second;
                    // Made before parsing, so an array that yields no numbers is still cached, as
                    // an empty list.
                    std::vector<float>& read = this->values[&array];
                    // Leading spaces are skipped, then up to count reals are read, stopping at the
                    // first one that cannot be read; the list may come out shorter than count.
                    const char* text = array.element.text().as_string();
                    while (std::isspace(static_cast<unsigned char>(*text)))
                        ++text;
                    for (std::size_t index = 0; index < array.count && *text != '\0'; ++index)
                    {
                        double value = 0.0;
                        if (!ColladaNumbers::ReadReal(text, value))
                            break;
                        read.push_back(static_cast<float>(value));
                        ColladaNumbers::SkipSpaces(text);
                    }
                    return read;
                }

                const Collada::Libraries& libraries;
                const std::vector<std::pair<const Collada::Node*, std::size_t>>& animatedNodes;
                const Scene& scene;
                ColladaFaults& faults;
                ColladaImportCost& cost;
                // Keys built across every animation checked so far, compared with
                // ColladaLimits::animationKeys.
                std::size_t keys;
                const Collada::Node* emptyID;
                // Counts each animation with channels, for the pairwise merge pricing.
                std::size_t madeAnimations;
                std::map<std::size_t, NodeKeys> nodeKeys;
                std::unordered_map<std::string, std::vector<std::size_t>> byID;
                ColladaIDSearch search;
                // Parsed numbers keyed by the array's address, so each array's text is read once.
                std::unordered_map<const Collada::Data*, std::vector<float>> values;
            };
        }

        void Check(const Collada::Libraries& libraries,
                   const std::vector<std::pair<const Collada::Node*, std::size_t>>& animatedNodes, const Scene& scene,
                   ColladaFaults& faults, ColladaImportCost& cost)
        {
            // Merging is priced only when checking the animation tree found no fault.
            Checker checker(libraries, animatedNodes, scene, faults, cost);
            checker.CheckAnimation(libraries.animations);
            if (!faults.Any())
                checker.PriceMerging();
        }
    }
}
