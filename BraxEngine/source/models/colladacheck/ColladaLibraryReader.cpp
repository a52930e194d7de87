/*
 * Walks the children of a <COLLADA> element in document order, hands each library to its reader,
 * and itself reads visual scenes, library nodes and the <scene> choice into the shared
 * Collada::Libraries. The version attribute is read before any library, because the image and
 * effect readers branch on isVersion14 and isVersion15. Once a fault is noted, no further child is
 * read. Animation and controller post-processing run only after a fault-free read of every
 * library. Each node made here is owned by allNodes, while nodes, children, parent and root hold
 * plain pointers into it.
 */
#include "ColladaLibraryReader.h"

#include "ColladaAnimationReader.h"
#include "ColladaControllerReader.h"
#include "ColladaGeometryReader.h"
#include "ColladaMaterialReader.h"
#include "ColladaXML.h"

namespace BraxEngine
{
    using namespace ColladaXML;

    ColladaLibraryReader::ColladaLibraryReader(Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost,
                                               std::size_t documentSize)
        : libraries(libraries), faults(faults), cost(cost), documentSize(documentSize)
    {
    }

    void ColladaLibraryReader::Read(pugi::xml_node collada)
    {
        std::string version;
        // Only the first three characters are compared, so "1.4.1" counts as 1.4; 1.3 clears both
        // flags, and any other or missing version leaves them as they were.
        if (ReadString(collada, "version", version))
        {
            if (version.compare(0, 3, "1.5") == 0)
                this->libraries.isVersion14 = false, this->libraries.isVersion15 = true;
            else if (version.compare(0, 3, "1.4") == 0)
                this->libraries.isVersion14 = true, this->libraries.isVersion15 = false;
            else if (version.compare(0, 3, "1.3") == 0)
                this->libraries.isVersion14 = false, this->libraries.isVersion15 = false;
        }
        // These readers live across the whole loop, so one object reads every library of its kind,
        // and PostProcess runs on that same object.
        ColladaGeometryReader geometry(this->libraries, this->faults, this->cost);
        ColladaAnimationReader animations(this->libraries, this->faults, this->cost);
        ColladaControllerReader controllers(this->libraries, this->faults, this->cost, this->documentSize);
        ColladaMaterialReader materials(this->libraries, this->faults);
        for (pugi::xml_node child : collada.children())
        {
            // Checked before each child, so after any reader notes a fault, no further library is
            // read and both post-processing steps below are skipped.
            if (this->faults.Any())
                return;
            // Children that name no library are ignored. <library_nodes> is read with no parent,
            // so its nodes go into libraries.nodes by id, the same map that holds the visual
            // scenes.
            if (IsNamed(child, "library_animations"))
                animations.ReadLibrary(child);
            else if (IsNamed(child, "library_animation_clips"))
                animations.ReadClipLibrary(child);
            else if (IsNamed(child, "library_controllers"))
                controllers.ReadLibrary(child);
            else if (IsNamed(child, "library_images"))
                materials.ReadImageLibrary(child);
            else if (IsNamed(child, "library_materials"))
                materials.ReadMaterialLibrary(child);
            else if (IsNamed(child, "library_effects"))
                materials.ReadEffectLibrary(child);
            else if (IsNamed(child, "library_geometries"))
                geometry.ReadGeometryLibrary(child);
            else if (IsNamed(child, "library_visual_scenes"))
                ReadSceneLibrary(child);
            else if (IsNamed(child, "library_nodes"))
                ReadSceneNode(child, nullptr);
            else if (IsNamed(child, "scene"))
                ReadScene(child);
        }
        // Animations are post-processed before controllers, and each step runs only while no fault
        // has been noted.
        if (!this->faults.Any())
            animations.PostProcess();
        if (!this->faults.Any())
            controllers.PostProcess();
    }

    Collada::Node* ColladaLibraryReader::NewNode()
    {
        // The node lives on the heap behind its holder, so the returned pointer stays valid when
        // allNodes grows and reallocates.
        this->libraries.allNodes.emplace_back(new Collada::Node());
        return this->libraries.allNodes.back().get();
    }

    void ColladaLibraryReader::ReadSceneLibrary(pugi::xml_node library)
    {
        for (pugi::xml_node child : library.children())
        {
            if (!IsNamed(child, "visual_scene"))
                continue;
            // Each visual_scene becomes a node of its own, named "Scene" when it has no name. A
            // later scene with the same id replaces the map entry, but both nodes stay in
            // allNodes.
            Collada::Node* scene = NewNode();
            scene->id = String(child, "id");
            scene->name = Has(child, "name") ? String(child, "name") : std::string("Scene");
            this->libraries.nodes[scene->id] = scene;
            ReadSceneNode(child, scene);
        }
    }

    // A null node means the element has no parent node: nested <node>s are still registered, but
    // every other child is dropped.
    void ColladaLibraryReader::ReadSceneNode(pugi::xml_node element, Collada::Node* node)
    {
        static const std::pair<const char*, Collada::TransformType> transforms[] = {
            {"lookat", Collada::LookAt}, {"matrix", Collada::Matrix}, {"rotate", Collada::Rotate},
            {"scale", Collada::Scale},   {"skew", Collada::Skew},     {"translate", Collada::Translate},
        };
        for (pugi::xml_node child : element.children())
        {
            // Under a parent, a nested node is linked both ways. At top level it is stored by id
            // and replaces any earlier node with that id. Recursion goes as deep as the elements
            // nest.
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
            // Every transform name is tried, and a match appends the kind and its sid, so
            // transforms keep their document order.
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
                // Only a local reference is kept, without its '#': "#arm" gives "arm", and an
                // external url is dropped.
                if (Has(child, "url") && !url.empty() && url[0] == '#')
                    node->instances.push_back(url.substr(1));
            }
            else if (IsNamed(child, "instance_geometry") || IsNamed(child, "instance_controller"))
            {
                // Not const, because each instance_material below reuses it for its target.
                std::string url = String(child, "url");
                Collada::MeshInstance instance;
                instance.meshOrController = Target(url);
                for (pugi::xml_node binding = child.first_child(); binding; binding = binding.next_sibling())
                {
                    if (!IsNamed(binding, "bind_material"))
                        continue;
                    pugi::xml_node technique = binding.child("technique_common");
                    // This loop walks every sibling after the first instance_material, so the
                    // check below skips siblings with other names.
                    for (pugi::xml_node material = technique.child("instance_material"); material; material = material.next_sibling())
                    {
                        if (!IsNamed(material, "instance_material"))
                            continue;
                        const std::string symbol = String(material, "symbol");
                        // Without a target the importer keeps the last url it read.
                        ReadString(material, "target", url);
                        // "#mat1" gives "mat1", and a target without '#' is stored as it is. A
                        // repeated symbol keeps the last mapping.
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
            // The first instance_visual_scene that resolves sets root. Later ones, including those
            // in a later <scene>, are skipped. A url that resolves to nothing leaves root null, so
            // the next one is tried.
            if (!IsNamed(child, "instance_visual_scene") || this->libraries.root != nullptr)
                continue;
            auto found = this->libraries.nodes.find(Target(String(child, "url")));
            if (found != this->libraries.nodes.end())
                this->libraries.root = found->second;
        }
    }

}
