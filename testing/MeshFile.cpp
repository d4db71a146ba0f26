/*
 * Writes DirectX .x text files for tests. XWriter turns an XFile description into text line by
 * line, recursing through frames and their meshes and child frames. The helpers build common
 * meshes (quad, cube, polygon) with one normal and one texture coordinate per position,
 * single-colour materials and translated frames. XText produces the text, and WriteX stores it in
 * a temporary folder.
 */
#include "MeshFile.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace fixture {

namespace {

std::string Number(float value)
{
    char buffer[64];
    // Fixed notation with 6 decimals: 0.5f gives "0.500000" and -1 gives "-1.000000".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// The text form: struct members end with ';', array elements are separated by ',' and the array ends with ';'.
class XWriter {
public:
    // The .x magic for the text form with 32-bit floats; every file starts with it.
    std::string text = "xof 0303txt 0032\n";

    // Two spaces of indent per depth, only for readability.
    void Line(int depth, const std::string& line) { text += std::string(2 * depth, ' ') + line + "\n"; }

    template <class T, class F> void Array(int depth, const std::vector<T>& items, F item)
    {
        // Every element but the last gets ',' and the last gets ';': three positions give lines
        // ending ",", "," and ";". An empty vector writes nothing.
        for (size_t i = 0; i < items.size(); ++i)
            Line(depth, item(items[i]) + (i + 1 < items.size() ? "," : ";"));
    }

    void Faces(int depth, const std::vector<std::vector<uint32_t>>& faces)
    {
        Line(depth, std::to_string(faces.size()) + ";");
        Array(depth, faces, [](const std::vector<uint32_t>& face) {
            // A face is its index count followed by the indices: {0,1,2,3} becomes "4;0,1,2,3;",
            // then Array adds ',' or ';'.
            std::string s = std::to_string(face.size()) + ";";
            for (size_t i = 0; i < face.size(); ++i) s += std::to_string(face[i]) + (i + 1 < face.size() ? "," : ";");
            return s;
        });
    }

    // Each component ends with ';', as struct members do: (1,0,0) gives
    // "1.000000;0.000000;0.000000;".
    static std::string Vec3(const XVec3& v) { return Number(v.x) + ";" + Number(v.y) + ";" + Number(v.z) + ";"; }

    void Material(int depth, const XMaterial& m)
    {
        Line(depth, "Material {");
        // The doubled ';' ends the colour's last member and then the colour itself as a member of
        // the material.
        Line(depth + 1, Number(m.diffuse[0]) + ";" + Number(m.diffuse[1]) + ";" + Number(m.diffuse[2]) + ";" +
                            Number(m.diffuse[3]) + ";;");
        Line(depth + 1, Number(m.power) + ";");
        Line(depth + 1, Number(m.specular[0]) + ";" + Number(m.specular[1]) + ";" + Number(m.specular[2]) + ";;");
        Line(depth + 1, Number(m.emissive[0]) + ";" + Number(m.emissive[1]) + ";" + Number(m.emissive[2]) + ";;");
        // The file name is written between quotes as given, only when one is set.
        if (!m.textureFile.empty()) Line(depth + 1, "TextureFilename { \"" + m.textureFile + "\"; }");
        Line(depth, "}");
    }

    // Normals, texture coordinates and face materials are checked only when present. Normals are
    // written with the position faces as their index list, so they must match positions one to
    // one.
    void Mesh(int depth, const XMesh& mesh)
    {
        if (!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size())
            throw std::invalid_argument("normals must be one per position");
        if (!mesh.texCoords.empty() && mesh.texCoords.size() != mesh.positions.size())
            throw std::invalid_argument("texture coordinates must be one per position");
        if (!mesh.materials.empty() && mesh.faceMaterials.size() != mesh.faces.size())
            throw std::invalid_argument("face materials must be one per face");
        // An empty name writes an unnamed mesh.
        Line(depth, mesh.name.empty() ? "Mesh {" : "Mesh " + mesh.name + " {");
        Line(depth + 1, std::to_string(mesh.positions.size()) + ";");
        Array(depth + 1, mesh.positions, Vec3);
        Faces(depth + 1, mesh.faces);
        if (!mesh.normals.empty()) {
            Line(depth + 1, "MeshNormals {");
            Line(depth + 2, std::to_string(mesh.normals.size()) + ";");
            Array(depth + 2, mesh.normals, Vec3);
            // The normal faces are the position faces, which is why normals must be one per
            // position.
            Faces(depth + 2, mesh.faces);
            Line(depth + 1, "}");
        }
        if (!mesh.texCoords.empty()) {
            Line(depth + 1, "MeshTextureCoords {");
            Line(depth + 2, std::to_string(mesh.texCoords.size()) + ";");
            Array(depth + 2, mesh.texCoords, [](const XVec2& t) { return Number(t.u) + ";" + Number(t.v) + ";"; });
            Line(depth + 1, "}");
        }
        if (!mesh.materials.empty()) {
            Line(depth + 1, "MeshMaterialList {");
            Line(depth + 2, std::to_string(mesh.materials.size()) + ";");
            // The material count comes first, then the number of face indices, one per face.
            Line(depth + 2, std::to_string(mesh.faceMaterials.size()) + ";");
            Array(depth + 2, mesh.faceMaterials, [](uint32_t m) { return std::to_string(m); });
            for (const XMaterial& m : mesh.materials) Material(depth + 2, m);
            Line(depth + 1, "}");
        }
        Line(depth, "}");
    }

    void Frame(int depth, const XFrame& frame)
    {
        Line(depth, "Frame " + frame.name + " {");
        if (frame.hasTransform) {
            Line(depth + 1, "FrameTransformMatrix {");
            for (size_t row = 0; row < 4; ++row) {
                std::string values;
                // Sixteen values, four per line, joined by ','; the last value (index 15) ends
                // with ";;". XTranslatedFrame puts the translation in 12 to 14, the fourth row.
                for (size_t i = 4 * row; i < 4 * row + 4; ++i) values += Number(frame.transform[i]) + (i < 15 ? "," : ";;");
                Line(depth + 2, values);
            }
            Line(depth + 1, "}");
        }
        // Meshes are written before child frames, each one level deeper.
        for (const XMesh& mesh : frame.meshes) Mesh(depth + 1, mesh);
        for (const XFrame& child : frame.children) Frame(depth + 1, child);
        Line(depth, "}");
    }
};

// One side from four corners given clockwise as seen from the side the normal points to (a front face in the
// left-handed convention of .x files).
void AddSide(XMesh& mesh, const std::array<XVec3, 4>& corners, XVec3 normal)
{
    // Indices continue after the positions already in the mesh, so the second side of XCube uses
    // indices 4 to 7.
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    // The uv values pair with the corners in order; in XQuad, corner (-h,-h) gets (0,1) and (-h,h)
    // gets (0,0), so v grows downward.
    const XVec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        mesh.positions.push_back(corners[i]);
        mesh.normals.push_back(normal);
        mesh.texCoords.push_back(uv[i]);
    }
    mesh.faces.push_back({first, first + 1, first + 2, first + 3});
}

}  // namespace

std::string XText(const XFile& file)
{
    XWriter w;
    // The Header template is written only when file.header is set.
    if (file.header) w.Line(0, "Header { 1; 0; 1; }");
    for (const XMesh& mesh : file.meshes) w.Mesh(0, mesh);
    for (const XFrame& frame : file.frames) w.Frame(0, frame);
    return w.text;
}

std::string WriteX(const TempFolder& folder, const std::string& relative, const XFile& file)
{
    return folder.Write(relative, XText(file));
}

std::string WriteX(const TempFolder& folder, const std::string& relative, XMesh mesh, const XMaterial& material)
{
    return WriteX(folder, relative, XMeshFile(std::move(mesh), material));
}

XFile XMeshFile(XMesh mesh)
{
    XFile file;
    file.meshes = {std::move(mesh)};
    return file;
}

XFile XMeshFile(XMesh mesh, const XMaterial& material)
{
    mesh.materials = {material};
    // Every face uses material 0, the only one.
    mesh.faceMaterials.assign(mesh.faces.size(), 0);
    return XMeshFile(std::move(mesh));
}

XMesh XQuad(float size)
{
    // A square in the z = 0 plane facing -z: for size 2 the corners sit at plus or minus 1.
    const float h = size / 2;
    XMesh mesh;
    mesh.name = "Quad";
    AddSide(mesh, {{{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}}}, {0, 0, -1});
    return mesh;
}

XMesh XCube(float size)
{
    const float h = size / 2;
    XMesh mesh;
    mesh.name = "Cube";
    // Each side's corners run clockwise as seen from outside along its normal; the front faces -z
    // like XQuad.
    AddSide(mesh, {{{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}}, {0, 0, -1});   // front
    AddSide(mesh, {{{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}}}, {0, 0, 1});       // back
    AddSide(mesh, {{{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}}}, {-1, 0, 0});  // left
    AddSide(mesh, {{{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}}, {1, 0, 0});       // right
    AddSide(mesh, {{{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}}, {0, 1, 0});       // top
    AddSide(mesh, {{{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}}}, {0, -1, 0});  // bottom
    return mesh;
}

XMesh XPolygon(int corners, float radius)
{
    if (corners < 3) throw std::invalid_argument("a polygon has at least 3 corners");
    XMesh mesh;
    mesh.name = "Polygon";
    std::vector<uint32_t> face;
    for (int i = 0; i < corners; ++i) {
        // The angle decreases, so corners run clockwise with x right and y up, as in XQuad. For 4
        // corners they are (r,0), (0,-r), (-r,0), (0,r).
        const float angle = -2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(corners);
        mesh.positions.push_back({radius * std::cos(angle), radius * std::sin(angle), 0});
        mesh.normals.push_back({0, 0, -1});
        // The circle is mapped into the unit square with v flipped: corner (r,0) gets (1, 0.5).
        mesh.texCoords.push_back({0.5f + 0.5f * std::cos(angle), 0.5f - 0.5f * std::sin(angle)});
        face.push_back(static_cast<uint32_t>(i));
    }
    mesh.faces.push_back(face);
    return mesh;
}

XMaterial XColour(float r, float g, float b, float a, const std::string& textureFile)
{
    XMaterial m;
    m.diffuse = {r, g, b, a};
    m.textureFile = textureFile;
    return m;
}

XFrame XTranslatedFrame(const std::string& name, float x, float y, float z, std::vector<XMesh> meshes)
{
    XFrame frame;
    frame.name = name;
    frame.hasTransform = true;
    // Only elements 12 to 14 are set; the rest of transform keeps XFrame's defaults.
    frame.transform[12] = x;
    frame.transform[13] = y;
    frame.transform[14] = z;
    frame.meshes = std::move(meshes);
    return frame;
}

}  // namespace fixture
