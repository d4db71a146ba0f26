// Merging the meshes of an .x file's object tree into one model.

#include "readers/XFile.h"
#include "readers/XFileTree.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace d3dx {
namespace {

// Row-vector 4x4 matrix as stored in FrameTransformMatrix: a point p becomes p x M.
struct Matrix {
    // The identity is the default. So a Frame without FrameTransformMatrix adds no transform, and
    // Matrix{} serves as the root transform.
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// This is the plain product a * b. With row vectors, a point goes through a first, then b;
// VisitFrame passes (local, parent) so a frame's own transform applies before its parents'.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = 0;
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
        }
    return r;
}

// Reads numbers of one object in order, refusing to read past them.
class Numbers {
public:
    explicit Numbers(const XNode& node) : node_(node) {}

    double Real()
    {
        // When all numbers have been consumed, reading further throws instead of reading past the
        // object.
        if (at_ >= node_.numbers.size()) throw XFileError(node_.type + " holds fewer numbers than it declares");
        return node_.numbers[at_++];
    }

    // A count or index: a whole number from 0 to limit.
    uint32_t Whole(uint64_t limit, const char* what)
    {
        const double value = Real();
        // The negated form also rejects NaN, because every comparison with NaN is false. With
        // limit 5: 3.0 passes; 2.5, -1 and 6 are refused.
        if (!(value >= 0 && value <= double(limit) && value == std::floor(value)))
            throw XFileError(node_.type + ": " + what + " out of range");
        return uint32_t(value);
    }

    // A count of items of `each` numbers that must all be present.
    uint32_t Count(size_t each, const char* what) { return Whole((node_.numbers.size() - at_) / each, what); }

    void ExpectEnd() const
    {
        // Leftover numbers mean the declared counts do not match the object, so the object is
        // refused.
        if (at_ != node_.numbers.size()) throw XFileError(node_.type + " holds more numbers than it declares");
    }

private:
    const XNode& node_;
    size_t at_ = 0;
};

// References are skipped, and only the first inline child of that type counts.
const XNode* FindChild(const XNode& node, const char* type)
{
    for (const XNode& child : node.children)
        if (!child.reference && child.type == type) return &child;
    return nullptr;
}

XColor ReadColour(Numbers& numbers, bool withAlpha)
{
    XColor c;
    // Red, green and blue are always read. Alpha is read only when withAlpha is set; otherwise it
    // is 1.
    c.r = float(numbers.Real()), c.g = float(numbers.Real()), c.b = float(numbers.Real());
    c.a = withAlpha ? float(numbers.Real()) : 1.0f;
    return c;
}

// A material holds exactly 11 numbers: RGBA diffuse, power, RGB specular, RGB emissive. Its
// texture name is the first string of its first texture child.
XMaterial ReadMaterial(const XNode& node)
{
    Numbers numbers(node);
    XMaterial material;
    material.diffuse = ReadColour(numbers, true);
    material.power = float(numbers.Real());
    material.specular = ReadColour(numbers, false);
    material.emissive = ReadColour(numbers, false);
    numbers.ExpectEnd();
    const XNode* texture = FindChild(node, "TextureFilename");
    if (!texture) texture = FindChild(node, "TextureFileName");  // the spelling several exporters write
    if (texture) {
        if (texture->strings.empty()) throw XFileError(texture->type + " holds no name");
        material.hasTexture = true;
        material.textureName = texture->strings.front();
    }
    return material;
}

// The faces of a mesh: face f has the indices from starts[f] to starts[f + 1].
struct Faces {
    // starts begins at 0, so Count() is starts.size() - 1. Example: a triangle then a quad give
    // starts {0, 3, 7}, Count() 2 and Size(1) 4.
    std::vector<uint32_t> starts{0};
    std::vector<uint32_t> indices;

    size_t Count() const { return starts.size() - 1; }
    uint32_t Size(size_t f) const { return starts[f + 1] - starts[f]; }
};

// One Mesh object read and checked, before merging.
struct SourceMesh {
    std::vector<float> positions;  // 3 per vertex
    Faces faces;                   // position indices
    std::vector<float> normals;    // 3 per normal
    Faces normalFaces;             // normal indices, laid out as faces
    std::vector<float> texCoords;  // 2 per vertex
    std::vector<uint32_t> colours;               // per vertex, ARGB
    std::vector<uint32_t> faceMaterials;         // per face
    std::vector<XMaterial> materials;
    bool hasMaterialList = false;
};

uint32_t PackColour(const XColor& c)
{
    // Each channel is clamped to 0..1 and rounded to 0..255. Example: 0.5 gives lround(127.5) =
    // 128.
    auto byte = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Faces ReadFaces(Numbers& numbers, uint32_t indexLimit)
{
    Faces faces;
    // Count caps the face count at the numbers still unread, so the reserve cannot grow past what
    // the object actually holds.
    const uint32_t count = numbers.Count(1, "face count");
    faces.starts.reserve(size_t(count) + 1);
    for (uint32_t f = 0; f < count; ++f) {
        const uint32_t size = numbers.Count(1, "face size");
        for (uint32_t c = 0; c < size; ++c) {
            // A mesh with no vertices refuses any index. This test also keeps indexLimit - 1 from
            // wrapping to UINT32_MAX.
            if (indexLimit == 0) throw XFileError("a face refers to a vertex that does not exist");
            faces.indices.push_back(numbers.Whole(indexLimit - 1, "vertex index"));
        }
        faces.starts.push_back(uint32_t(faces.indices.size()));
    }
    return faces;
}

// A count followed by that many items of `each` numbers.
std::vector<float> ReadItems(Numbers& numbers, size_t each, const char* what)
{
    // The count is capped at the unread numbers divided by each. Example: 10 numbers left with
    // each 3 allows at most 3 items, so the allocation is bounded by the file's content.
    std::vector<float> values(size_t(numbers.Count(each, what)) * each);
    for (float& v : values) v = float(numbers.Real());
    return values;
}

void ReadNormals(const XNode& node, SourceMesh& mesh)
{
    Numbers numbers(node);
    mesh.normals = ReadItems(numbers, 3, "normal count");
    // Normal indices are checked against the number of normals, not the number of vertices.
    mesh.normalFaces = ReadFaces(numbers, uint32_t(mesh.normals.size() / 3));
    numbers.ExpectEnd();
    // Equal starts mean the same face count and the same corner count in every face. Append relies
    // on this to read normalFaces.indices at the same positions as faces.indices.
    if (mesh.normalFaces.starts != mesh.faces.starts) throw XFileError("MeshNormals has other faces than its mesh");
}

void ReadTexCoords(const XNode& node, SourceMesh& mesh)
{
    Numbers numbers(node);
    mesh.texCoords = ReadItems(numbers, 2, "texture coordinate count");
    // Exactly one coordinate pair per vertex is required.
    if (mesh.texCoords.size() / 2 != mesh.positions.size() / 3)
        throw XFileError("MeshTextureCoords has another vertex count");
    numbers.ExpectEnd();
}

void ReadColours(const XNode& node, SourceMesh& mesh)
{
    Numbers numbers(node);
    const uint32_t vertexCount = uint32_t(mesh.positions.size() / 3);
    // Each entry is 5 numbers: a vertex index, then RGBA. Vertices that are not listed stay white,
    // and a repeated index overwrites the earlier colour.
    const uint32_t count = numbers.Count(5, "vertex colour count");
    mesh.colours.assign(vertexCount, 0xFFFFFFFF);
    for (uint32_t i = 0; i < count; ++i) {
        // A mesh without vertices refuses any colour entry, and this also avoids vertexCount - 1
        // wrapping.
        if (vertexCount == 0) throw XFileError("a colour refers to a vertex that does not exist");
        const uint32_t vertex = numbers.Whole(vertexCount - 1, "colour vertex index");
        mesh.colours[vertex] = PackColour(ReadColour(numbers, true));
    }
    numbers.ExpectEnd();
}

// The file's top-level objects, and how many bytes of texture names the materials read so far may still take: a
// material named by reference is copied for each reference, so the copies together are held to the file's size and
// a fixed allowance.
constexpr uint64_t NameBytesAllowance = 16u << 20;

struct Source {
    const std::vector<XNode>& topLevel;
    uint64_t nameBytesLeft;
};

const XNode* FindMaterial(const std::vector<XNode>& topLevel, const std::string& name)
{
    for (const XNode& node : topLevel)
        if (node.type == "Material" && node.name == name) return &node;
    return nullptr;
}

void ReadMaterialList(const XNode& node, Source& source, SourceMesh& mesh)
{
    Numbers numbers(node);
    // The material count is read with Whole, not Count, because the materials are child objects
    // rather than numbers.
    const uint32_t materialCount = numbers.Whole(UINT32_MAX, "material count");
    const uint32_t indexCount = numbers.Count(1, "material index count");
    std::vector<uint32_t> indices(indexCount);
    for (uint32_t& index : indices) index = numbers.Whole(UINT32_MAX, "material index");
    numbers.ExpectEnd();

    for (const XNode& child : node.children) {
        // Children after the declared number of materials are ignored.
        if (mesh.materials.size() == materialCount) break;
        // A reference is resolved by name among the top-level objects, taking the first Material
        // with that name.
        const XNode* material = child.reference ? FindMaterial(source.topLevel, child.name) : &child;
        if (child.reference && !material) throw XFileError("material " + child.name + " is not defined");
        // Inline children that are not Material objects are skipped.
        if (material->type != "Material") continue;
        XMaterial read = ReadMaterial(*material);
        // Each copy of a texture name is charged to the shared budget, so repeated references
        // cannot multiply memory beyond the file size plus the allowance.
        if (read.textureName.size() > source.nameBytesLeft)
            throw XFileError("material references repeat texture names beyond the file's size");
        source.nameBytesLeft -= read.textureName.size();
        mesh.materials.push_back(std::move(read));
    }
    if (mesh.materials.size() < materialCount) throw XFileError("MeshMaterialList holds fewer materials than it declares");
    if (materialCount == 0) return;  // no material: taken as a mesh without a list
    mesh.hasMaterialList = true;
    // Fewer indices than faces: the last one applies to the rest.
    mesh.faceMaterials.resize(mesh.faces.Count());
    // Example: indices {2, 5} over 4 faces give 2, 5, 5, 5; no indices give 0 for every face. The
    // values are not range-checked here, and Append turns any out-of-range value into NoSubset.
    for (size_t f = 0; f < mesh.faces.Count(); ++f)
        mesh.faceMaterials[f] = indices.empty() ? 0 : indices[std::min(f, indices.size() - 1)];
}

SourceMesh ReadMesh(const XNode& node, Source& source)
{
    SourceMesh mesh;
    Numbers numbers(node);
    // Positions and faces are read before the children, because each child reader checks against
    // them: face layout for normals, vertex count for coordinates and colours, face count for
    // materials.
    mesh.positions = ReadItems(numbers, 3, "vertex count");
    mesh.faces = ReadFaces(numbers, uint32_t(mesh.positions.size() / 3));
    numbers.ExpectEnd();

    if (const XNode* normals = FindChild(node, "MeshNormals")) ReadNormals(*normals, mesh);
    if (const XNode* texCoords = FindChild(node, "MeshTextureCoords")) ReadTexCoords(*texCoords, mesh);
    if (const XNode* colours = FindChild(node, "MeshVertexColors")) ReadColours(*colours, mesh);
    if (const XNode* list = FindChild(node, "MeshMaterialList")) ReadMaterialList(*list, source, mesh);
    return mesh;
}

// Direction transformed by the inverse transpose of the matrix's 3x3 part (the matrix itself when singular),
// then normalised; a zero vector stays zero.
void TransformNormal(const Matrix& matrix, const float in[3], float out[3])
{
    const auto& m = matrix.m;
    // This is the determinant of the upper-left 3x3 part; translation is ignored for directions.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    double n[3];
    // The inverse transpose is used only when the determinant is nonzero and finite; otherwise the
    // 3x3 part is applied directly.
    if (det != 0 && std::isfinite(det)) {
        // n x (M^-1)^T = (M^-1 x n^T)^T: rows of the cofactor matrix divided by det.
        double cof[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
                // The cyclic index form gives each cofactor with its sign already included.
                // Example: i=0, j=1 gives m12*m20 - m10*m22.
                cof[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
            }
        // Example: a uniform scale of 2 has cofactors of 4 on the diagonal and det 8, so n = in /
        // 2. Normalising restores the original direction.
        for (int j = 0; j < 3; ++j) n[j] = (in[0] * cof[0][j] + in[1] * cof[1][j] + in[2] * cof[2][j]) / det;
    } else {
        for (int j = 0; j < 3; ++j) n[j] = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j];
    }
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A zero or non-finite length yields the zero vector rather than NaNs.
    for (int j = 0; j < 3; ++j) out[j] = length > 0 && std::isfinite(length) ? float(n[j] / length) : 0.0f;
}

void TransformPoint(const Matrix& matrix, const float in[3], float out[3])
{
    const auto& m = matrix.m;
    double p[4];
    // p[3] comes from the fourth column. It is 1 for affine matrices, and a w of 0 is treated as 1
    // so the division stays finite.
    for (int j = 0; j < 4; ++j) p[j] = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + m[3][j];
    const double w = p[3] != 0 ? p[3] : 1;
    for (int j = 0; j < 3; ++j) out[j] = float(p[j] / w);
}

class Merger {
public:
    // The texture-name budget is the file's byte count plus 16 MiB.
    Merger(const std::vector<XNode>& topLevel, size_t fileBytes) : source_{topLevel, fileBytes + NameBytesAllowance} {}

    XModel Merge()
    {
        // Frames are walked depth-first in file order, so meshes_ holds meshes in order of
        // appearance. That order fixes how their materials are concatenated.
        for (const XNode& node : source_.topLevel) {
            if (node.type == "Frame") VisitFrame(node, Matrix{});
            else if (node.type == "Mesh") meshes_.push_back({ReadMesh(node, source_), Matrix{}});
        }
        if (meshes_.empty()) throw XFileError("the file holds no mesh");
        XModel model;
        // Normals start true and are ANDed over the meshes: one mesh without normals drops them
        // for all. Texture coordinates and colours are ORed instead.
        model.hasNormals = true;
        for (const Placed& placed : meshes_) {
            model.hasNormals = model.hasNormals && !placed.mesh.normals.empty();
            model.hasTexCoords = model.hasTexCoords || !placed.mesh.texCoords.empty();
            model.hasColours = model.hasColours || !placed.mesh.colours.empty();
        }
        // Appending waits until the flags are final, because Append reads model.hasNormals.
        for (const Placed& placed : meshes_) Append(placed, model);
        return model;
    }

private:
    struct Placed {
        SourceMesh mesh;
        Matrix world;
    };

    void VisitFrame(const XNode& frame, const Matrix& parent)
    {
        Matrix local;
        if (const XNode* transform = FindChild(frame, "FrameTransformMatrix")) {
            Numbers numbers(*transform);
            for (auto& row : local.m)
                for (double& v : row) v = numbers.Real();
            numbers.ExpectEnd();
        }
        // world = local * parent, so a point is moved by its own frame, then by each enclosing
        // frame outward.
        const Matrix world = Multiply(local, parent);
        for (const XNode& child : frame.children) {
            // A referenced frame or mesh is not instanced here; only inline children are visited.
            if (child.reference) continue;
            if (child.type == "Frame") VisitFrame(child, world);
            else if (child.type == "Mesh") meshes_.push_back({ReadMesh(child, source_), world});
        }
    }

    uint32_t MaterialBase(const SourceMesh& mesh, XModel& model)
    {
        // A mesh with a list appends all its materials, and base is the index of the first one.
        // Meshes without a list share one default material, added when first needed;
        // defaultMaterial_ persists across meshes for this.
        if (mesh.hasMaterialList) {
            const uint32_t base = uint32_t(model.materials.size());
            model.materials.insert(model.materials.end(), mesh.materials.begin(), mesh.materials.end());
            return base;
        }
        if (defaultMaterial_ == NoSubset) {
            defaultMaterial_ = uint32_t(model.materials.size());
            model.materials.push_back(DefaultMaterial());
        }
        return defaultMaterial_;
    }

    // Vertex of position p with normal n (or the position alone without normals): positions keep their index;
    // a position used with a second normal gets a further vertex.
    uint32_t VertexFor(const Matrix& world, uint32_t base, uint32_t p, const float* normal,
                       std::vector<bool>& used, XModel& model)
    {
        // first is used only before the push_back below, which may move the vector's storage.
        XVertex& first = model.vertices[base + p];
        // The first use of a position keeps that position's index and takes the normal.
        if (!used[p]) {
            used[p] = true;
            if (normal) TransformNormal(world, normal, first.normal);
            return base + p;
        }
        // Without normals, vertices are never split.
        if (!normal) return base + p;
        float n[3];
        TransformNormal(world, normal, n);
        const auto key = std::make_tuple(p, n[0], n[1], n[2]);
        // The same transformed normal as the first use reuses the original vertex.
        if (n[0] == first.normal[0] && n[1] == first.normal[1] && n[2] == first.normal[2]) return base + p;
        // Keys are the position plus the transformed normal, so repeated corners with the same
        // second normal share one copy. Example: a cube corner used with three normals gives the
        // original vertex plus two copies.
        if (auto found = splits_.find(key); found != splits_.end()) return found->second;
        XVertex copy = first;
        std::copy_n(n, 3, copy.normal);
        model.vertices.push_back(copy);
        return splits_[key] = uint32_t(model.vertices.size() - 1);
    }

    void Append(const Placed& placed, XModel& model)
    {
        const SourceMesh& mesh = placed.mesh;
        const uint32_t base = uint32_t(model.vertices.size());
        const uint32_t count = uint32_t(mesh.positions.size() / 3);
        // base offsets this mesh's indices past those of the earlier meshes.
        model.vertices.resize(size_t(base) + count);
        for (uint32_t i = 0; i < count; ++i) {
            XVertex& v = model.vertices[base + i];
            TransformPoint(placed.world, &mesh.positions[size_t(i) * 3], v.position);
            // Meshes lacking texture coordinates or colours keep the XVertex defaults: zeros and
            // white.
            if (!mesh.texCoords.empty()) std::copy_n(&mesh.texCoords[size_t(i) * 2], 2, v.texCoord);
            if (!mesh.colours.empty()) v.colour = mesh.colours[i];
        }
        const uint32_t materialBase = MaterialBase(mesh, model);
        // A mesh without a list has only the default material, and its local index is always 0.
        const uint32_t materialCount = mesh.hasMaterialList ? uint32_t(mesh.materials.size()) : 1;
        std::vector<bool> used(count);
        // splits_ is keyed by mesh-local position index, so it must be emptied for each mesh.
        splits_.clear();
        std::vector<uint32_t> corners;
        for (size_t f = 0; f < mesh.faces.Count(); ++f) {
            corners.resize(mesh.faces.Size(f));
            for (size_t c = 0; c < corners.size(); ++c) {
                const size_t at = mesh.faces.starts[f] + c;
                // Normals are read only when every mesh has them. The index is valid because
                // ReadNormals matched the face layouts.
                const float* normal = model.hasNormals ? &mesh.normals[size_t(mesh.normalFaces.indices[at]) * 3] : nullptr;
                corners[c] = VertexFor(placed.world, base, mesh.faces.indices[at], normal, used, model);
            }
            const uint32_t local = mesh.hasMaterialList ? mesh.faceMaterials[f] : 0;
            // A local index at or beyond the mesh's material count maps to NoSubset, so that face
            // is never drawn.
            const uint32_t attribute = local < materialCount ? materialBase + local : NoSubset;
            // A face of n corners gives n - 2 triangles: a, b, c, d becomes (a, b, c) and (a, c,
            // d). Faces of fewer than three corners add nothing.
            for (size_t c = 2; c < corners.size(); ++c) {  // a fan keeping the file's winding
                model.indices.insert(model.indices.end(), {corners[0], corners[c - 1], corners[c]});
                model.attributes.push_back(attribute);
            }
        }
    }

    Source source_;
    std::vector<Placed> meshes_;
    // This is the model index of the shared grey material, or NoSubset until a mesh without a list
    // needs it.
    uint32_t defaultMaterial_ = NoSubset;
    std::map<std::tuple<uint32_t, float, float, float>, uint32_t> splits_;
};

}  // namespace

// Power stays 0 and no texture is named.
XMaterial DefaultMaterial()
{
    XMaterial material;
    material.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    material.specular = {0, 0, 0, 1};
    material.emissive = {0, 0, 0, 1};
    return material;
}

std::string ReadXFile(std::span<const uint8_t> bytes, XModel& model)
{
    try {
        const std::vector<XNode> topLevel = ParseXTree(bytes);
        // model is assigned only after Merge returns, so any thrown error leaves it unchanged.
        model = Merger(topLevel, bytes.size()).Merge();
        return {};
    } catch (const XFileError& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::length_error&) {
        return "out of memory";
    }
}

}  // namespace d3dx
