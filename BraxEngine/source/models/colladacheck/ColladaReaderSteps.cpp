/*
 * Estimates how many steps the importer's COLLADA reader would take over a document, without
 * making its repeated walks. It first records the node count of every subtree in a single pass.
 * Count then sets a step limit of the caller's bound plus eight steps per node. It sends each
 * top-level child to the charge that fits its name. A Walk charges one subtree as multiples of
 * those recorded sizes, carrying downward how many sources and colours enclose each element. The
 * Counter's total stops at limit + 1, so walks and library loops end early once Over reports true;
 * MeasureSizes must run before any Size or Walk.
 */
#include "ColladaReaderSteps.h"

#include "ColladaXML.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace BraxEngine
{
    namespace ColladaReaderSteps
    {
        namespace
        {
            using namespace ColladaXML;

            // Picks which elements a Walk charges beyond its root. Nested sources and primitives
            // count only in meshes, targets only in controllers, and params, colours and sampler
            // techniques only in profiles. A PlainWalk charges only arrays and accessors, and only
            // below a <source> root.
            enum Walker
            {
                MeshWalk,
                ControllerWalk,
                ProfileWalk,
                PlainWalk,
            };

            // A match raises the colour count that every element below it carries, which
            // multiplies the charge of sampler techniques beneath.
            bool IsColour(pugi::xml_node node)
            {
                static const char* const names[] = {"emission", "ambient", "diffuse", "specular", "reflective", "transparent", "bump"};
                for (const char* name : names)
                {
                    if (IsNamed(node, name))
                        return true;
                }
                return false;
            }

            bool IsSamplerTechnique(pugi::xml_node node)
            {
                const std::string profile = String(node, "profile");
                return IsNamed(node, "technique") && (profile == "MAYA" || profile == "MAX3D" || profile == "OKINO");
            }

            // A sampler technique's step costs the importer several string
            // comparisons; a value of an array its parsing as a number.
            const std::size_t samplerStepWeight = 4;
            const std::size_t arrayValueWeight = 2;
            // Erasing a character from a name is a move of bytes, far cheaper
            // than a step.
            const std::size_t movedBytesPerStep = 8192;
            // Every node is walked a few times by a plain document.
            const std::size_t stepsPerNode = 8;

            // Holds the step limit, the running total and the subtree sizes. Without MeasureSizes,
            // every node's size reads as 1.
            class Counter
            {
            public:
                Counter() : limit(0), steps(0)
                {
                }

                void Allow(std::size_t allowed)
                {
                    this->limit = allowed;
                }

                // True only once the total has reached limit + 1, the value Add stops at.
                bool Over() const
                {
                    return this->steps > this->limit;
                }

                std::size_t Steps() const
                {
                    return this->steps;
                }

                // A single charge larger than the limit, or a sum that would pass it, sets the
                // total to limit + 1, so later charges cannot wrap it. With limit 100 and 90
                // steps, Add(20) gives 101; Add(500) from 0 also gives 101.
                void Add(std::size_t more)
                {
                    this->steps = more > this->limit ? this->limit + 1 : std::min(this->steps + more, this->limit + 1);
                }

                // The number of nodes below and including each node, as a walk
                // visits them, counted once for the whole element.
                std::size_t MeasureSizes(pugi::xml_node collada)
                {
                    // One entry per node on the current path, with the next child still to enter
                    // and the size gathered so far, starting at 1 for the node itself.
                    struct Open
                    {
                        pugi::xml_node node;
                        pugi::xml_node next;
                        std::size_t size;
                    };
                    std::vector<Open> path{{collada, collada.first_child(), 1}};
                    while (!path.empty())
                    {
                        Open& top = path.back();
                        // The parent's cursor advances before the child is entered, so each child
                        // is entered once.
                        if (top.next)
                        {
                            pugi::xml_node child = top.next;
                            top.next = child.next_sibling();
                            path.push_back({child, child.first_child(), 1});
                            continue;
                        }
                        // All children are done, so the size is final. An element with two leaf
                        // children records 1 for each leaf and 3 for itself; text and other
                        // non-element children count too, since first_child returns nodes of every
                        // kind.
                        const std::size_t size = top.size;
                        this->sizes[top.node.internal_object()] = size;
                        path.pop_back();
                        // The root's total is the whole element's node count, which Count scales
                        // by stepsPerNode.
                        if (path.empty())
                            return size;
                        path.back().size += size;
                    }
                    // Not reached, because the path starts with one entry and popping it returns
                    // above.
                    return 0;
                }

                // A node outside the measured element counts as a single node.
                std::size_t Size(pugi::xml_node root) const
                {
                    auto known = this->sizes.find(root.internal_object());
                    return known != this->sizes.end() ? known->second : 1;
                }

                // A walk of the root, and the walks it starts below it: a
                // source's accessors, a mesh's primitives and sources, a
                // profile's params, colours and their sampler techniques.
                void Walk(pugi::xml_node root, Walker walker)
                {
                    // The root is charged once for its whole subtree; its descendants then add
                    // charges multiplied by what encloses them.
                    Add(Size(root));
                    struct Level
                    {
                        pugi::xml_node node;
                        std::size_t sources;
                        std::size_t colours;
                        std::size_t later;   // siblings after the node, and the node
                    };
                    std::vector<Level> pending;
                    // Children are counted first so that each carries how many siblings run from
                    // it to the end: three children get 3, 2 and 1.
                    auto push = [&](pugi::xml_node parent, std::size_t sources, std::size_t colours) {
                        std::size_t count = 0;
                        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
                            ++count;
                        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
                            pending.push_back({child, sources, colours, count--});
                    };
                    // A PlainWalk of a <source> starts as if inside one source, so its arrays and
                    // accessors are charged; any other root starts with none.
                    push(root, walker == PlainWalk && IsNamed(root, "source") ? 1u : 0u, 0);
                    // The stack's order changes only the order of visits, not the sum; the walk
                    // stops as soon as the limit is passed.
                    while (!pending.empty() && !Over())
                    {
                        Level level = pending.back();
                        pending.pop_back();
                        pugi::xml_node node = level.node;
                        // Non-element nodes add nothing here, though they are part of every
                        // recorded size.
                        if (node.type() != pugi::node_element)
                            continue;
                        // At most one rule below charges an element. A <targets> in a controller
                        // is charged level.later, for itself and each later sibling: 3 when it is
                        // the first of three children, 1 when it is the last.
                        const bool inMeshOrController = walker == MeshWalk || walker == ControllerWalk;
                        // A nested source is walked whole again, and everything below it is
                        // charged once more for each source enclosing it.
                        if (inMeshOrController && IsNamed(node, "source"))
                        {
                            Add(Size(node));
                            ++level.sources;
                        }
                        else if ((IsNamed(node, "float_array") || IsNamed(node, "IDREF_array") || IsNamed(node, "Name_array")) &&
                                 level.sources > 0)
                        {
                            // As many values as the count asks for, as far as
                            // the text could hold them.
                            const std::size_t length = std::char_traits<char>::length(Text(node));
                            // Each value needs a character and a separator, so text of length L
                            // holds at most L / 2 + 1 values. For example, "1 2 3" (5 characters)
                            // with count="1000" is charged 3 values, times arrayValueWeight, per
                            // enclosing source.
                            const std::size_t values = std::min<std::size_t>(node.attribute("count").as_uint(), length / 2 + 1);
                            Add(values * arrayValueWeight * level.sources);
                        }
                        else if (IsNamed(node, "technique_common") && level.sources > 0)
                        {
                            // Only the first <accessor> of the technique_common is charged, once
                            // per enclosing source.
                            pugi::xml_node accessor = node.child("accessor");
                            if (accessor)
                                Add(Size(accessor) * level.sources);
                        }
                        else if (walker == MeshWalk && IsPrimitive(node))
                            Add(Size(node));
                        else if (walker == ControllerWalk && IsNamed(node, "targets"))
                            Add(level.later);
                        else if (walker == ProfileWalk && IsNamed(node, "newparam"))
                            Add(Size(node));
                        else if (walker == ProfileWalk && IsColour(node))
                        {
                            // A sampler technique below two nested colours is later charged its
                            // size times 2 times samplerStepWeight.
                            Add(Size(node));
                            ++level.colours;
                        }
                        else if (walker == ProfileWalk && IsSamplerTechnique(node) && level.colours > 0)
                            Add(Size(node) * level.colours * samplerStepWeight);
                        // Children are pushed after every element, matched or not, carrying
                        // whatever counts this element raised.
                        push(node, level.sources, level.colours);
                    }
                }

                // The importer's reading of every <source> directly in an
                // <animation>, at every depth of animations.
                void WalkAnimations(pugi::xml_node library)
                {
                    // The search starts only from <animation> elements directly under the library;
                    // other children of the library are not walked.
                    std::vector<pugi::xml_node> pending;
                    for (pugi::xml_node child : library.children())
                    {
                        if (IsNamed(child, "animation"))
                            pending.push_back(child);
                    }
                    while (!pending.empty() && !Over())
                    {
                        pugi::xml_node animation = pending.back();
                        pending.pop_back();
                        // Nested animations join the stack, and each direct <source> gets its own
                        // PlainWalk, charged again in full.
                        for (pugi::xml_node child : animation.children())
                        {
                            if (IsNamed(child, "animation"))
                                pending.push_back(child);
                            else if (IsNamed(child, "source"))
                                Walk(child, PlainWalk);
                        }
                    }
                }

                // Each underscore of an asset field's name is erased from
                // the text of the name.
                void CamelCase(pugi::xml_node field)
                {
                    // The charge is the name's length times its underscores, divided by
                    // movedBytesPerStep. An 8192-character name with 100 underscores adds 100
                    // steps, while a short name adds 0 because the division truncates.
                    const std::string name = field.name();
                    Add(name.size() * static_cast<std::size_t>(std::count(name.begin(), name.end(), '_')) / movedBytesPerStep);
                }

            private:
                // The highest total still allowed; Add never lets steps go past limit + 1.
                std::size_t limit;
                std::size_t steps;
                // Keyed by pugixml's internal node pointer, which is the same for every handle to
                // a given node.
                std::unordered_map<const void*, std::size_t> sizes;
            };
        }

        bool IsPrimitive(pugi::xml_node element)
        {
            static const char* const names[] = {"triangles", "lines", "linestrips", "polygons", "polylist", "trifans", "tristrips"};
            for (const char* name : names)
            {
                if (ColladaXML::IsNamed(element, name))
                    return true;
            }
            return false;
        }

        Estimate Count(pugi::xml_node collada, std::size_t bound)
        {
            Counter counter;
            // Sizes must be known before any Walk or Size below reads them.
            const std::size_t nodes = counter.MeasureSizes(collada);
            // With bound 1000 and 500 nodes, this allows 1000 + 500 * 8 = 5000 steps.
            const std::size_t allowed = bound + nodes * stepsPerNode;
            counter.Allow(allowed);
            // Ids of geometries already walked; a later geometry with a repeated id is skipped.
            std::set<std::string> geometries;
            // The check between top-level children ends the whole estimate once the limit is
            // passed. Lights with an id, and cameras with both id and name, are charged their size
            // once.
            for (pugi::xml_node library : collada.children())
            {
                if (counter.Over())
                    break;
                if (IsNamed(library, "library_animations"))
                    counter.WalkAnimations(library);
                for (pugi::xml_node child : library.children())
                {
                    if (IsNamed(library, "asset"))
                    {
                        if (IsNamed(child, "contributor"))
                        {
                            for (pugi::xml_node field : child.children())
                                counter.CamelCase(field);
                        }
                        else if (!IsNamed(child, "unit") && !IsNamed(child, "up_axis"))
                            counter.CamelCase(child);
                    }
                    else if (IsNamed(library, "library_controllers") && IsNamed(child, "controller") && Has(child, "id"))
                        counter.Walk(child, ControllerWalk);
                    else if (IsNamed(library, "library_geometries") && IsNamed(child, "geometry") &&
                             geometries.insert(String(child, "id")).second)
                    {
                        for (pugi::xml_node mesh : child.children())
                        {
                            if (IsNamed(mesh, "mesh"))
                                counter.Walk(mesh, MeshWalk);
                        }
                    }
                    else if (IsNamed(library, "library_effects") && IsNamed(child, "effect"))
                    {
                        for (pugi::xml_node profile : child.children())
                        {
                            if (IsNamed(profile, "profile_COMMON"))
                                counter.Walk(profile, ProfileWalk);
                        }
                    }
                    else if ((IsNamed(library, "library_lights") && IsNamed(child, "light") && Has(child, "id")) ||
                             (IsNamed(library, "library_cameras") && IsNamed(child, "camera") && Has(child, "id") && Has(child, "name")))
                        counter.Add(counter.Size(child));
                }
            }
            // Steps stop at allowed + 1, so steps > allowed tells the caller the limit was passed.
            return Estimate{counter.Steps(), allowed};
        }
    }
}
