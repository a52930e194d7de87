/*
 * Reads controller libraries into libraries.controllers as the importer does. It adds weight
 * arrays to cost and records a fault where the importer would throw, read past its input, or be
 * given sizes above both the document size and an allocation bound. ReadController walks a
 * controller's descendants, passing sources to the shared reader and weights to
 * ReadControllerWeights, whose reading of v depends on the total set by an earlier vcount.
 * PostProcess must follow all reading: it replaces each controller's meshID with the end of its
 * chain of controllers and prices that walk.
 */
#include "ColladaControllerReader.h"

#include "ColladaCostWeights.h"
#include "ColladaLimits.h"
#include "ColladaNumbers.h"
#include "ColladaSourceReading.h"
#include "ColladaXML.h"

#include <algorithm>
#include <cstring>

namespace BraxEngine
{
    using namespace ColladaXML;

    namespace
    {
        // A step along a chain of controllers is a lookup by name: a few
        // steps of the reader.
        const std::size_t controllerStepWeight = 2;
    }

    ColladaControllerReader::ColladaControllerReader(Collada::Libraries& libraries, ColladaFaults& faults,
                                                     ColladaImportCost& cost, std::size_t documentSize)
        : libraries(libraries), faults(faults), cost(cost), documentSize(documentSize)
    {
    }

    void ColladaControllerReader::ReadLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node child : library.children())
        {
            std::string id;
            if (!IsNamed(child, "controller") || !ReadString(child, "id", id))
                continue;
            // A repeated id starts over with an empty controller, so only the last controller with
            // that id is kept.
            this->libraries.controllers[id] = Collada::Controller();
            ReadController(child, this->libraries.controllers[id], id);
        }
    }
    void ColladaControllerReader::ReadController(pugi::xml_node element, Collada::Controller& controller, const std::string& id)
    {
        ForEachDescendant(element, [&](pugi::xml_node child) {
            // Once any fault exists, whether from this controller or an earlier one, the remaining
            // nodes are passed over.
            if (this->faults.Any())
                return;
            if (IsNamed(child, "morph"))
            {
                controller.isMorph = true;
                controller.meshID = String(child, "source");
            }
            else if (IsNamed(child, "skin"))
            {
                const std::string source = String(child, "source");
                // The first character is dropped only when the source is present and not empty, so
                // substr never runs on an empty string.
                if (Has(child, "source") && !source.empty())
                    controller.meshID = source.substr(1);
            }
            else if (IsNamed(child, "source"))
                ColladaSourceReading::ReadSource(child, this->libraries, this->faults, this->cost);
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
                // Nothing is set unless that first child is an input with one of the two morph
                // semantics.
                if (!IsNamed(first, "input"))
                    return;
                const char* semantic = first.attribute("semantic").as_string();
                const char* source = first.attribute("source").as_string();
                if (std::strcmp(semantic, "MORPH_TARGET") != 0 && std::strcmp(semantic, "MORPH_WEIGHT") != 0)
                    return;
                // source + 1 below skips the first character; on an empty source it would point
                // past the terminator.
                if (*source == '\0')
                {
                    this->faults.Add("Controller '" + id + "' has a morph input without a source, which the importer reads past its end.");
                    return;
                }
                (std::strcmp(semantic, "MORPH_TARGET") == 0 ? controller.morphTarget : controller.morphWeight) = source + 1;
            }
        });
    }
    void ColladaControllerReader::ReadControllerWeights(pugi::xml_node element, Collada::Controller& controller, const std::string& id)
    {
        // A missing count reads as 0, which also makes the vcount and v children be passed over
        // below.
        const int vertexCount = Has(element, "count") ? element.attribute("count").as_int() : 0;
        // A negative count sizes the importer's array past its limit, and it throws.
        if (vertexCount < 0)
            return;
        const std::size_t vertices = static_cast<std::size_t>(vertexCount);
        // A count is refused only when it is above both the document size and the allocation
        // bound, so a count no larger than the document passes.
        if (vertices > this->documentSize && vertices > ColladaLimits::sizedAllocation / sizeof(std::size_t))
        {
            this->faults.Add("Controller '" + id + "' counts " + std::to_string(vertices) +
                             " weighted vertices, more than its document could hold.");
            return;
        }
        // The importer resizes its counts: those it read stay, new ones are 0.
        this->cost.AddItems(vertices, ColladaCostWeights::weightCountBytes, ColladaCostWeights::weightCountSteps);
        controller.vertexCount = vertices;
        // Counts read from an earlier vcount are kept only up to the new vertex count.
        controller.weightCounts.read = std::min(controller.weightCounts.read, vertices);
        for (pugi::xml_node child : element.children())
        {
            if (IsNamed(child, "input"))
            {
                const std::string semantic = String(child, "semantic");
                // The offset goes through long long to size_t, so a negative offset such as -1
                // becomes the largest size_t.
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
                // At most one count is read per vertex. With a count of 3 and the text "2 1", the
                // third read meets the end and the importer throws, while "2 1 4" sums to 7.
                for (std::size_t vertex = 0; vertex < vertices; ++vertex)
                {
                    // Out of counts, the importer throws.
                    if (*text == '\0')
                        return this->faults.ImporterThrows();
                    const char* start = text;
                    weights += ColladaNumbers::ReadUnsigned(text);
                    ColladaNumbers::SkipSpaces(text);
                    // At a character it does not take, the importer reads
                    // every later count as 0 without moving.
                    if (text == start)
                        break;
                }
                // As with the vertex count, the sum is refused only when it passes both the
                // document size and the bound.
                if (weights > this->documentSize && weights > ColladaLimits::sizedAllocation / 16)
                {
                    this->faults.Add("Controller '" + id + "' counts " + std::to_string(weights) +
                                     " vertex weights, more than its document could hold.");
                    return;
                }
                this->cost.AddItems(weights, ColladaCostWeights::weightPairBytes, ColladaCostWeights::weightPairSteps);
                controller.weightCounts = Collada::ReadNumbers{child, vertices};
                controller.weightTotal = weights;
                // Pairs read from an earlier v are kept only up to the new total.
                controller.weightPairs.read = std::min(controller.weightPairs.read, weights);
            }
            else if (IsNamed(child, "v") && vertexCount > 0)
            {
                const char* text = Text(child);
                // Reads weightTotal pairs, using the total from a vcount read earlier among these
                // children. The first index of a pair must be followed by more text, while the
                // last pair's second index may end the text, so a total of 1 passes "1 2" but
                // throws on "1".
                for (std::size_t pair = 0; pair < controller.weightTotal; ++pair)
                {
                    const char* start = text;
                    for (int half = 0; half < 2; ++half)
                    {
                        // The importer reads no sign: at a '-' it reads 0 and
                        // stays there, so every later index reads 0 too.
                        if (*text == '-')
                        {
                            this->faults.Add("Controller '" + id + "' has a negative skin index, which the importer does not read.");
                            return;
                        }
                        ColladaNumbers::ReadUnsigned(text);
                        ColladaNumbers::SkipSpaces(text);
                        // Out of indices, the importer throws.
                        if (half == 0 && *text == '\0')
                            return this->faults.ImporterThrows();
                    }
                    // Stuck at a character it does not take, the importer
                    // reads every later pair as (0, 0).
                    if (text == start)
                        break;
                }
                controller.weightPairs = Collada::ReadNumbers{child, controller.weightTotal};
            }
        }
    }
    void ColladaControllerReader::PostProcess()
    {
        // Each controller leads to the controller its source names, until a
        // source is no controller; the importer follows that chain without a
        // guard, from every controller in turn, so that a long chain costs it
        // the square of its length. States: unvisited, on the walk, ended.
        std::map<const Collada::Controller*, int> state;
        // ends maps each finished controller to the mesh id its chain reaches and the number of
        // controllers from it to that end.
        std::map<const Collada::Controller*, std::pair<std::string, std::size_t>> ends;
        std::size_t steps = 0;
        for (auto& entry : this->libraries.controllers)
        {
            // A controller without a source is neither walked nor counted, and one already
            // finished by an earlier walk is not walked again.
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
                // The chain goes on only while the source names another controller.
                auto next = this->libraries.controllers.find(meshID);
                if (next == this->libraries.controllers.end())
                    break;
                Collada::Controller* following = &next->second;
                if (state[following] == 1)
                {
                    // On a cycle the whole pass stops, and no meshID is rewritten.
                    this->faults.Add("Controller sources form a cycle through '" + next->first + "'.");
                    return;
                }
                // Meeting a finished controller reuses its end and its length instead of walking
                // on.
                if (state[following] == 2)
                {
                    meshID = ends[following].first;
                    further = ends[following].second;
                    break;
                }
                current = following;
                meshID = current->meshID;
            }
            // Lengths are handed out from the end backwards. For A to B to C to a mesh, C gets 1,
            // B gets 2 and A gets 3, so the three cost 6 steps, and a later D leading to B gets 3.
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
            // Each controller with a source now names the end of its chain rather than the next
            // controller, and its length adds to the steps.
            entry.second.meshID = end.first;
            steps += end.second;
        }
        // The total is compared against the reader's step bound divided by the weight of one step
        // along a chain.
        if (steps > ColladaLimits::readerSteps / controllerStepWeight)
            this->faults.Add("Controllers chain their sources so long that the importer would take more than " +
                             std::to_string(ColladaLimits::readerSteps) + " steps to follow them.");
    }
}
