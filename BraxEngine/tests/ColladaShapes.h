#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

// Whole COLLADA documents, valid for the importer, whose import cost grows
// with their size parameters while the file stays small: the shapes on which
// an import runs into its bounds. The fuzzer's seeds share them, so this
// header needs nothing of the test framework.
namespace ColladaShapes
{
    const char identity[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

    inline std::string Number(double value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.6g", value);
        return std::string(text) == "-0" ? "0" : text;
    }

    inline std::string Times(const std::string& part, std::size_t count)
    {
        std::string text;
        text.reserve(part.size() * count);
        for (std::size_t index = 0; index < count; ++index)
            text += part;
        return text;
    }

    inline std::string Head()
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
               "  <asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n";
    }

    // The visual scene that the document shows, of the nodes given.
    inline std::string Tail(const std::string& nodes)
    {
        return "  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n" + nodes +
               "    </visual_scene>\n  </library_visual_scenes>\n"
               "  <scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
    }

    // A source of an array whose text is given; its accessor reads
    // valueCount / stride items of the params (each "<param .../>").
    inline std::string Source(const std::string& id, const std::string& text, std::size_t valueCount, std::size_t stride,
                              const std::string& params, const char* kind = "float_array")
    {
        return "<source id=\"" + id + "\"><" + kind + " id=\"" + id + "-array\" count=\"" + std::to_string(valueCount) +
               "\">" + text + "</" + kind + ">\n<technique_common><accessor source=\"#" + id + "-array\" count=\"" +
               std::to_string(valueCount / stride) + "\" stride=\"" + std::to_string(stride) + "\">" + params +
               "</accessor></technique_common></source>\n";
    }

    inline std::string Param(const char* name, const char* type)
    {
        return std::string("<param name=\"") + name + "\" type=\"" + type + "\"/>";
    }

    inline std::string XYZ()
    {
        return Param("X", "float") + Param("Y", "float") + Param("Z", "float");
    }

    // A geometry "geom" of one triangle; corners other than "0 1 2" leave
    // vertices unused.
    inline std::string TriangleGeometry(const std::string& corners = "0 1 2")
    {
        return "  <library_geometries><geometry id=\"geom\"><mesh>\n" + Source("geom-positions", "0 0 0 1 0 0 0 1 0", 9, 3, XYZ()) +
               "<vertices id=\"geom-vertices\"><input semantic=\"POSITION\" source=\"#geom-positions\"/></vertices>\n"
               "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#geom-vertices\" offset=\"0\"/><p>" + corners +
               "</p></triangles>\n  </mesh></geometry></library_geometries>\n";
    }

    // A skin of the geometry on the joints named, with one bind matrix and
    // one weight; vertexWeights is the inside of its <vertex_weights>.
    inline std::string Skin(const std::string& id, const std::string& jointNames, std::size_t jointCount,
                            std::size_t weightedVertices, const std::string& vertexWeights, const char* geometry = "geom")
    {
        return "<controller id=\"" + id + "\"><skin source=\"#" + geometry + "\"><bind_shape_matrix>" + identity +
               "</bind_shape_matrix>\n" + Source(id + "-joints", jointNames, jointCount, 1, Param("JOINT", "name"), "Name_array") +
               Source(id + "-binds", identity, 16, 16, Param("TRANSFORM", "float4x4")) +
               Source(id + "-weights", "1", 1, 1, Param("WEIGHT", "float")) + "<joints><input semantic=\"JOINT\" source=\"#" + id +
               "-joints\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#" + id + "-binds\"/></joints>\n<vertex_weights count=\"" +
               std::to_string(weightedVertices) + "\"><input semantic=\"JOINT\" source=\"#" + id +
               "-joints\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#" + id + "-weights\" offset=\"1\"/>" + vertexWeights +
               "</vertex_weights></skin></controller>\n";
    }

    // A node instancing the controller on the skeleton.
    inline std::string SkinnedNode(const std::string& controller, const char* skeleton)
    {
        return "<node id=\"" + controller + "-node\" type=\"NODE\"><instance_controller url=\"#" + controller +
               "\"><skeleton>#" + skeleton + "</skeleton></instance_controller></node>\n";
    }

    // The triangle geometry skinned count times to a single bone, each skin
    // instanced: skin(id) writes a skin of that id.
    template <typename MakeSkin>
    std::string SkinnedTriangles(int count, MakeSkin skin, const std::string& corners = "0 1 2")
    {
        std::string controllers, nodes = "<node id=\"Bone\" sid=\"Bone\" type=\"JOINT\"><matrix sid=\"transform\">" +
                                         std::string(identity) + "</matrix></node>\n";
        for (int index = 0; index < count; ++index)
        {
            const std::string id = "skin" + std::to_string(index);
            controllers += skin(id);
            nodes += SkinnedNode(id, "Bone");
        }
        return Head() + TriangleGeometry(corners) + "  <library_controllers>\n" + controllers + "  </library_controllers>\n" +
               Tail(nodes);
    }

    // Skins whose <vertex_weights> count a number of vertices and list no
    // weight: the importer sizes its per-vertex arrays by the count alone.
    // With listed, each vertex has one weight in a <vcount> and a <v>.
    inline std::string SkinsOfWeightCounts(int controllers, std::size_t count, bool listed = false)
    {
        const std::string weights =
            listed ? "<vcount>" + Times("1 ", count) + "</vcount><v>" + Times("0 0 ", count) + "</v>" : std::string();
        return SkinnedTriangles(controllers,
                                [&](const std::string& id) { return Skin(id, "Bone", 1, count, weights); });
    }

    // Skins whose joint names hold a form feed, past which the importer reads
    // empty names until the array's count.
    inline std::string SkinsOfFormFeedNames(int controllers, std::size_t names)
    {
        return SkinnedTriangles(controllers, [&](const std::string& id) {
            return Skin(id, "Bone\fOther", names, 3, "<vcount>1 1 1</vcount><v>0 0 0 0 0 0</v>");
        });
    }

    // Skins of a single vertex whose <vcount> gives it weights; without
    // pairs, the importer holds them all as (0, 0). The triangle's corners
    // all use that vertex, the only one weighted.
    inline std::string SkinsOfOneVertexCount(int controllers, std::size_t weights, bool pairs)
    {
        const std::string inside =
            "<vcount>" + std::to_string(weights) + "</vcount>" + (pairs ? "<v>" + Times("0 0 ", weights) + "</v>" : "");
        return SkinnedTriangles(
            controllers, [&](const std::string& id) { return Skin(id, "Bone", 1, 1, inside); }, "0 0 0");
    }

    // A zigzag strip of triangles over vertices i at (i / 2, i % 2, 0), each
    // corner's index followed by extra when given.
    inline std::string StripPositions(std::size_t vertices)
    {
        std::string text;
        for (std::size_t vertex = 0; vertex < vertices; ++vertex)
            text += std::to_string(vertex / 2) + (vertex % 2 == 0 ? " 0 0 " : " 1 0 ");
        text.pop_back();
        return text;
    }

    inline std::string StripCorners(std::size_t triangles, const std::string& extra = "")
    {
        std::string text;
        for (std::size_t t = 0; t < triangles; ++t)
        {
            const std::size_t corners[3] = {t % 2 == 0 ? t : t + 1, t % 2 == 0 ? t + 1 : t, t + 2};
            for (std::size_t corner : corners)
                text += std::to_string(corner) + " " + extra;
        }
        text.pop_back();
        return text;
    }

    // One geometry of a strip, bound by as many nodes, each binding its
    // material symbol to a material of its own.
    inline std::string GeometryBoundManyTimes(int bindings, std::size_t triangles)
    {
        std::string text = Head() +
                            "  <library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"common\"><phong><diffuse>"
                            "<color>0.8 0.8 0.8 1</color></diffuse></phong></technique></profile_COMMON></effect></library_effects>\n"
                            "  <library_materials>\n";
        std::string nodes;
        for (int index = 0; index < bindings; ++index)
        {
            const std::string n = std::to_string(index);
            text += "<material id=\"mat" + n + "\"><instance_effect url=\"#fx\"/></material>\n";
            nodes += "<node id=\"Copy" + n + "\" type=\"NODE\"><translate sid=\"location\">" + n +
                     " 0 0</translate><instance_geometry url=\"#strip\"><bind_material><technique_common>"
                     "<instance_material symbol=\"surface\" target=\"#mat" + n + "\"/></technique_common></bind_material>"
                     "</instance_geometry></node>\n";
        }
        return text + "  </library_materials>\n  <library_geometries><geometry id=\"strip\"><mesh>\n" +
               Source("strip-positions", StripPositions(triangles + 2), 3 * (triangles + 2), 3, XYZ()) +
               Source("strip-normals", "0 0 1", 3, 3, XYZ()) +
               "<vertices id=\"strip-vertices\"><input semantic=\"POSITION\" source=\"#strip-positions\"/></vertices>\n"
               "<triangles count=\"" + std::to_string(triangles) + "\" material=\"surface\">"
               "<input semantic=\"VERTEX\" source=\"#strip-vertices\" offset=\"0\"/>"
               "<input semantic=\"NORMAL\" source=\"#strip-normals\" offset=\"1\"/><p>" + StripCorners(triangles, "0 ") +
               "</p></triangles>\n  </mesh></geometry></library_geometries>\n" + Tail(nodes);
    }

    // A strip with many TEXCOORD inputs of set 0, all at the vertices' offset.
    inline std::string TexCoordInputsSharingAnOffset(int inputs, std::size_t triangles)
    {
        const std::size_t vertices = triangles + 2;
        std::string uvs;
        for (std::size_t vertex = 0; vertex < vertices; ++vertex)
            uvs += Number(static_cast<double>(vertex) / static_cast<double>(vertices)) + (vertex % 2 == 0 ? " 0 " : " 1 ");
        uvs.pop_back();
        return Head() + "  <library_geometries><geometry id=\"strip\"><mesh>\n" +
               Source("strip-positions", StripPositions(vertices), 3 * vertices, 3, XYZ()) +
               Source("strip-uvs", uvs, 2 * vertices, 2, Param("S", "float") + Param("T", "float")) +
               "<vertices id=\"strip-vertices\"><input semantic=\"POSITION\" source=\"#strip-positions\"/></vertices>\n"
               "<triangles count=\"" + std::to_string(triangles) + "\"><input semantic=\"VERTEX\" source=\"#strip-vertices\" offset=\"0\"/>\n" +
               Times("<input semantic=\"TEXCOORD\" source=\"#strip-uvs\" offset=\"0\" set=\"0\"/>\n", inputs) + "<p>" +
               StripCorners(triangles) + "</p></triangles>\n  </mesh></geometry></library_geometries>\n" +
               Tail("<node id=\"Strip\" type=\"NODE\"><instance_geometry url=\"#strip\"/></node>\n");
    }

    // The document of an archive whose images all name one entry of it.
    inline std::string ImagesOfOneEntry(int images, const char* entry)
    {
        std::string text = Head() + "  <library_images>\n";
        for (int index = 0; index < images; ++index)
            text += "<image id=\"img" + std::to_string(index) + "\"><init_from>" + entry + "</init_from></image>\n";
        return text + "  </library_images>\n" + TriangleGeometry() +
               Tail("<node id=\"Triangle\" type=\"NODE\"><instance_geometry url=\"#geom\"/></node>\n");
    }

    // The key sources prefix-input, prefix-output and prefix-interpolation
    // of linear keys on one float, at rising times.
    inline std::string KeySources(const std::string& prefix, std::size_t keys)
    {
        std::string times, values;
        for (std::size_t key = 0; key < keys; ++key)
        {
            times += Number(static_cast<double>(key) / 30.0) + " ";
            values += Number(std::sin(static_cast<double>(key) / 10.0)) + " ";
        }
        times.pop_back();
        values.pop_back();
        std::string linear = Times("LINEAR ", keys);
        linear.pop_back();
        return Source(prefix + "-input", times, keys, 1, Param("TIME", "float")) +
               Source(prefix + "-output", values, keys, 1, Param("X", "float")) +
               Source(prefix + "-interpolation", linear, keys, 1, Param("INTERPOLATION", "name"), "Name_array");
    }

    // A sampler of the key sources of prefix, and its channel to the target.
    inline std::string Channel(const std::string& id, const std::string& prefix, const std::string& target)
    {
        return "<sampler id=\"" + id + "-sampler\"><input semantic=\"INPUT\" source=\"#" + prefix +
               "-input\"/><input semantic=\"OUTPUT\" source=\"#" + prefix +
               "-output\"/><input semantic=\"INTERPOLATION\" source=\"#" + prefix + "-interpolation\"/></sampler>\n"
               "<channel source=\"#" + id + "-sampler\" target=\"" + target + "\"/>\n";
    }

    inline std::string BoxNode(const std::string& transforms)
    {
        return "<node id=\"Box\" sid=\"Box\" type=\"NODE\">" + transforms + "<instance_geometry url=\"#geom\"/></node>\n";
    }

    // One node with as many translations as channels, each channel moving
    // one of them by the same source of keys; one channel is shape g.
    inline std::string ChannelsSharingASource(int channels, std::size_t keys)
    {
        std::string text = Head() + TriangleGeometry() + "  <library_animations><animation id=\"Move\">\n" + KeySources("Move", keys);
        std::string transforms;
        for (int index = 0; index < channels; ++index)
        {
            const std::string sid = "t" + std::to_string(index);
            text += Channel("Move" + std::to_string(index), "Move", "Box/" + sid + ".X");
            transforms += "<translate sid=\"" + sid + "\">0 0 0</translate>";
        }
        return text + "</animation></library_animations>\n" + Tail(BoxNode(transforms));
    }

    inline std::string OneChannelOfManyKeys(std::size_t keys)
    {
        return ChannelsSharingASource(1, keys);
    }

    // Nodes directly under the scene, each animated once by one of the
    // animations, two keys each.
    inline std::string FlatNodesAndAnimations(int nodes, int animations)
    {
        std::string text = Head() + TriangleGeometry() + "  <library_animations>\n";
        const int perAnimation = nodes / animations > 0 ? nodes / animations : 1;
        for (int animation = 0; animation < animations; ++animation)
        {
            const std::string take = "Take" + std::to_string(animation);
            text += "<animation id=\"" + take + "\">\n" + KeySources(take, 2);
            for (int channel = 0; channel < perAnimation; ++channel)
                text += Channel(take + "-" + std::to_string(channel), take,
                                "N" + std::to_string((animation * perAnimation + channel) % nodes) + "/location.X");
            text += "</animation>\n";
        }
        std::string scene;
        for (int node = 0; node < nodes; ++node)
        {
            const std::string n = "N" + std::to_string(node);
            scene += "<node id=\"" + n + "\" sid=\"" + n + "\" type=\"NODE\"><translate sid=\"location\">0 0 0</translate></node>\n";
        }
        return text + "  </library_animations>\n" + Tail(scene + BoxNode(""));
    }
}
