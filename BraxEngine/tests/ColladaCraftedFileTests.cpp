/*
 * Builds crafted COLLADA documents as small text edits of the project's model and checks that each
 * is refused with its own reason, each loaded in a process of its own. Element cuts a piece out of
 * the unedited model's text, Replaced edits a copy of a piece at its first match, and WithOffset
 * adds an offset attribute to an accessor's opening tag. The accessor strings below must match the
 * model's text byte for byte, since the edits find them by text. Every case writes the same
 * crafted.dae, hands it to ExpectRefusedInAChild and removes it before the next case, so the cases
 * run one after another over one path.
 */
#include "ColladaTestEdits.h"

#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    // The model's text from the line's start up to and including the end text.
    std::string Element(const char* start, const char* end)
    {
        // With no replacements, EditedModel gives the model's text unedited, so the piece matches
        // what the edits below search.
        const std::string text = EditedModel({"", {}});
        const std::size_t from = text.find(start);
        // The end is searched only from the start's match, so it finds the element's own closing
        // text rather than an earlier one; when the start is missing, the search from npos also
        // gives npos and the check below fails.
        const std::size_t to = text.find(end, from);
        EXPECT_NE(std::string::npos, to) << start;
        // The length runs through the end text. For example, with the start at 100 and "</v>"
        // found at 150, the piece is 150 + 4 - 100 = 54 characters, from 100 to 153. A missing
        // start or end gives an empty piece.
        return from == std::string::npos || to == std::string::npos ? std::string() : text.substr(from, to + std::strlen(end) - from);
    }

    // The first occurrence of what replaced, in a copy of the text.
    std::string Replaced(std::string text, const std::string& what, const std::string& by)
    {
        const std::size_t at = text.find(what);
        // A miss fails the test but still returns the text unedited, so the case then runs with
        // its piece unchanged.
        EXPECT_NE(std::string::npos, at) << what;
        if (at != std::string::npos)
            text.replace(at, what.size(), by);
        return text;
    }

    // These accessor tags hold each source's count and stride as the model writes them. A single
    // byte off and the edit finds nothing.
    const char positions[] = "<accessor source=\"#Column-mesh-positions-array\" count=\"48\" stride=\"3\">";
    const char normals[] = "<accessor source=\"#Column-mesh-normals-array\" count=\"48\" stride=\"3\">";
    const char uvs[] = "<accessor source=\"#Column-mesh-uvs-array\" count=\"48\" stride=\"2\">";
    const char bindPoses[] = "<accessor source=\"#Column-skin-bindposes-array\" count=\"2\" stride=\"16\">";
    const char rootKeys[] = "<accessor source=\"#swing-Root-output-array\" count=\"3\" stride=\"16\">";
    const char markerTriangles[] = "<triangles count=\"12\">";

    // Drops the tag's final '>' and appends the attribute, so "...stride=\"3\">" becomes
    // "...stride=\"3\" offset=\"4000000000\">". The offset is taken as text, so values beyond an
    // int's range can be written.
    std::string WithOffset(const char* accessor, const char* offset)
    {
        std::string text = accessor;
        return text.substr(0, text.size() - 1) + " offset=\"" + offset + "\">";
    }
}

// Each of these, a small edit of a model the game would load, crashes,
// aborts or hangs the importer unless the check refuses it. Each file is
// loaded in a process of its own.
TEST_F(ModelLibraryTest, CraftedColladaFilesAreRefusedBeforeTheyReachTheImporter)
{
    // The whole first <vertex_weights> element and its <v> list. They are appended again below
    // with the first joint index changed to 9, so the check must read the second copy to find the
    // bad index.
    const std::string weights = Element("<vertex_weights", "</vertex_weights>");
    const std::string pairs = Element("<v>", "</v>");
    // A source of a single 4x4 matrix, put before <joints> so that a second <joints> can name it
    // as INV_BIND_MATRIX. One matrix is fewer than the skin's joints, and the expected reason
    // shows that the check reads the second <joints>.
    const std::string oneMatrix =
        "<source id=\"One-matrix\"><float_array id=\"One-matrix-array\" count=\"16\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float_array>"
        "<technique_common><accessor source=\"#One-matrix-array\" count=\"1\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/>"
        "</accessor></technique_common></source>";
    // The sampler's source names the surface and the surface's init_from names the sampler, so
    // resolving either param leads back to the other.
    const std::string effects =
        "<library_effects><effect id=\"Looping\"><profile_COMMON>"
        "<newparam sid=\"sampler\"><sampler2D><source>surface</source></sampler2D></newparam>"
        "<newparam sid=\"surface\"><surface type=\"2D\"><init_from>sampler</init_from></surface></newparam>"
        "<technique sid=\"common\"><phong><diffuse><texture texture=\"sampler\" texcoord=\"UV\"/></diffuse></phong></technique>"
        "</profile_COMMON></effect></library_effects>"
        "<library_materials><material id=\"Looped\"><instance_effect url=\"#Looping\"/></material></library_materials>";
    // Shared by both position cases: an offset far past the array and one only 3 past it give the
    // same reason.
    const char* const positionsPastTheEnd =
        "Geometry 'Column-mesh': the source 'Column-mesh-positions' reads past the end of its array 'Column-mesh-positions-array'.";

    struct Refusal
    {
        Edit edit;
        const char* reason;
    };
    const Refusal refusals[] = {
        // Accessors that the importer reads past their arrays.
        {{"a position accessor offset far past its array", {{positions, WithOffset(positions, "4000000000")}}},
         positionsPastTheEnd},
        {{"a position accessor offset a little past its array", {{positions, WithOffset(positions, "3")}}}, positionsPastTheEnd},
        {{"a normal accessor offset past its array", {{normals, WithOffset(normals, "4000000000")}}},
         "Geometry 'Column-mesh': the source 'Column-mesh-normals' reads past the end of its array 'Column-mesh-normals-array'."},
        {{"a texture coordinate accessor offset past its array", {{uvs, WithOffset(uvs, "4000000000")}}},
         "Geometry 'Column-mesh': the source 'Column-mesh-uvs' reads past the end of its array 'Column-mesh-uvs-array'."},
        {{"an inverse bind matrix accessor offset past its array", {{bindPoses, WithOffset(bindPoses, "4000000000")}}},
         "Controller 'Column-skin' has fewer inverse bind matrices in its source 'Column-skin-bindposes' than joints."},
        {{"an animation's key accessor offset past its array", {{rootKeys, WithOffset(rootKeys, "4000000000")}}},
         "Animation target 'Root/transform' reads keys past the end of its sources 'swing-Root-input' and 'swing-Root-output'."},
        // Skins that cover less than their mesh and joints.
        {{"fewer inverse bind matrices than joints",
          {{"<float_array id=\"Column-skin-bindposes-array\" count=\"32\">", "<float_array id=\"Column-skin-bindposes-array\" count=\"16\">"}}},
         "Controller 'Column-skin' has fewer inverse bind matrices in its source 'Column-skin-bindposes' than joints."},
        {{"vertex weights for fewer vertices than the mesh", {{"<vertex_weights count=\"48\">", "<vertex_weights count=\"40\">"}}},
         "Controller 'Column-skin' weighs 40 vertices, but its geometry 'Column-mesh' uses vertex 40."},
        // Skin indices where the importer reads them.
        {{"skin indices inside CDATA", {{"<v>0 0 1 1 ", "<v><![CDATA[0 0 1 100000000 "}, {"</v>", "]]></v>"}}},
         "Skin index 100000000 of controller 'Column-skin' is past the end of its source 'Column-skin-weights'."},
        {{"a second <vertex_weights>", {{"</vertex_weights>", "</vertex_weights>" + Replaced(weights, "<v>0 0 ", "<v>9 0 ")}}},
         "Skin index 9 of controller 'Column-skin' is past the end of its source 'Column-skin-joints'."},
        {{"a second <v>", {{"</v>", "</v>" + Replaced(pairs, "<v>0 0 ", "<v>9 0 ")}}},
         "Skin index 9 of controller 'Column-skin' is past the end of its source 'Column-skin-joints'."},
        {{"a second <joints>",
          {{"<joints>", oneMatrix + "<joints>"},
           {"</joints>", "</joints><joints><input semantic=\"INV_BIND_MATRIX\" source=\"#One-matrix\"/></joints>"}}},
         "Controller 'Column-skin' has fewer inverse bind matrices in its source 'One-matrix' than joints."},
        // Instances that multiply: 2^40 nodes from a few kilobytes.
        {{"40 library nodes each instancing the next twice", {{scenes, InstanceChain(40, 2) + scenes}, {markerGeometry, chainStart}}},
         "Node instances would make the importer build more than 100000 nodes."},
        // What the importer's reader and scene building assert or loop on.
        {{"a <skew>", {{markerGeometry, std::string("<skew>45 1 0 0 0 1 0</skew>") + markerGeometry}}},
         "Node 'Marker' has a <skew>, on which the importer asserts."},
        {{"a decimal point among a primitive's indices", {{"<p>0 1 2 2 3 0 4 5 6 6 7 4 8", "<p>0 1.5 2 2 3 0 4 5 6 6 7 4 8"}}},
         "Geometry 'Column-mesh': a <p> holds a character that the importer's index reading would never pass."},
        {{"triangles without their <p>", {{"<triangles count=\"24\">", "<triangles count=\"24\"></triangles><triangles count=\"0\">"}}},
         "Geometry 'Column-mesh': <triangles> has 0 primitives where its count is 24."},
        {{"a polylist without its <vcount>", {{"<triangles count=\"24\">", "<polylist count=\"24\">"}, {"</triangles>", "</polylist>"}}},
         "Geometry 'Column-mesh': a <polylist> has no <vcount> before its <p>, and the importer reads counts that are not there."},
        {{"a polygon without corners",
          {{markerTriangles, "<polygons count=\"1\"><input semantic=\"VERTEX\" source=\"#Marker-mesh-vertices\" offset=\"0\"/>"
                             "<p></p></polygons>" + std::string(markerTriangles)}}},
         "Geometry 'Marker-mesh' has a face without corners."},
        {{"primitives without a VERTEX input",
          {{"<input semantic=\"VERTEX\" source=\"#Marker-mesh-vertices\" offset=\"0\"/>", ""}}},
         "Geometry 'Marker-mesh': a primitive has no VERTEX input, and the importer reads its positions from before its indices."},
        {{"effect params that refer to each other", {{"<library_geometries>", effects + "<library_geometries>"}}},
         "Effect 'Looping' has params that refer to each other in a circle through 'sampler'."},
        {{"an image without a file name",
          {{"<library_geometries>", "<library_images><image id=\"Empty\"><init_from></init_from></image></library_images><library_geometries>"}}},
         "Image 'Empty' names an empty file, on which the importer's path decoding asserts."},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.edit.name);
        // Every case uses the same path, and each file is removed before the next case writes it
        // again.
        const std::string path = TestFilePath("crafted.dae");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the child reads it.
        std::ofstream(path, std::ios::binary) << EditedModel(refusal.edit);
        // The reason is matched as given, so a change to the check's wording must be made in these
        // strings too.
        ExpectRefusedInAChild(path, refusal.reason);
        std::remove(path.c_str());
    }
}
