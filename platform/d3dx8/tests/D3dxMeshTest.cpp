/*
 * Tests D3DXLoadMeshFromX on .x files, written either by the fixture's XFile writer or as inline
 * text, and then tests the loaded ID3DXMesh. It covers vertex format, options, materials,
 * adjacency, per-subset drawing, cloning, normal computation and 32-bit indices. MeshTest pairs
 * the device_ of DeviceTest with a temporary folder. Load forwards to the loader with
 * D3DXMESH_MANAGED and passes null for each output the caller leaves out. Drawing checks render
 * inside Frame and read single pixels back, and failing loads must leave every output as it was.
 */
#include "D3d8Fixture.h"
#include "d3dx8.h"

#include "MeshFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3d8test;

namespace {

// Left and right halves of the clip square as two quads (bottom-left, top-left, top-right, bottom-right: clockwise
// on screen), with normals and texture coordinates; materials 0 (left) and 1 (right) when given.
fixture::XMesh Halves(std::vector<fixture::XMaterial> materials)
{
    // The shared edge at x = 0 is listed twice, as vertices 2/3 and 4/5, so each half has its own
    // corners and the file holds 8 vertices, not 6.
    fixture::XMesh mesh;
    mesh.positions = {{-1, -1, 0.5f}, {-1, 1, 0.5f}, {0, 1, 0.5f}, {0, -1, 0.5f},
                      {0, -1, 0.5f},  {0, 1, 0.5f},  {1, 1, 0.5f}, {1, -1, 0.5f}};
    mesh.faces = {{0, 1, 2, 3}, {4, 5, 6, 7}};
    mesh.normals.assign(8, {0, 0, -1});
    // u = (x + 1)/2 and v = (1 - y)/2, so (-1, 1) maps to (0, 0) and (1, -1) maps to (1, 1).
    for (const auto& p : mesh.positions) mesh.texCoords.push_back({(p.x + 1) / 2, (1 - p.y) / 2});
    mesh.materials = std::move(materials);
    // Face materials are written only along with a material list: face 0 (left) uses material 0
    // and face 1 (right) uses material 1.
    if (!mesh.materials.empty()) mesh.faceMaterials = {0, 1};
    return mesh;
}

// Reads count floats starting at a byte offset within one vertex. The stride follows the FVF: 12
// for position, 12 for a normal, 4 for a colour and 8 per 2D texture set, for example 32 for XYZ |
// NORMAL | TEX1.
std::vector<float> Floats(ID3DXMesh* mesh, DWORD vertex, size_t offset, size_t count)
{
    BYTE* data = nullptr;
    EXPECT_EQ(mesh->LockVertexBuffer(0, &data), D3D_OK);
    const DWORD fvf = mesh->GetFVF();
    size_t stride = 12 + ((fvf & D3DFVF_NORMAL) ? 12 : 0) + ((fvf & D3DFVF_DIFFUSE) ? 4 : 0) +
                    8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    std::vector<float> values(count);
    std::memcpy(values.data(), data + vertex * stride + offset, count * 4);
    mesh->UnlockVertexBuffer();
    return values;
}

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << "component " << i;
}

class MeshTest : public DeviceTest {
protected:
    HRESULT Load(const std::string& path, Ref<ID3DXMesh>& mesh, Ref<ID3DXBuffer>* materials = nullptr,
                 DWORD* count = nullptr, Ref<ID3DXBuffer>* adjacency = nullptr)
    {
        return D3DXLoadMeshFromX(path.c_str(), D3DXMESH_MANAGED, device_.p, adjacency ? adjacency->Out() : nullptr,
                                 materials ? materials->Out() : nullptr, count, mesh.Out());
    }

    // A failed load is reported but the Ref is still returned, so callers assert it before use.
    Ref<ID3DXMesh> LoadText(const std::string& name, const std::string& text)
    {
        Ref<ID3DXMesh> mesh;
        EXPECT_EQ(Load(folder_.Write(name, text), mesh), D3D_OK);
        return mesh;
    }

    fixture::TempFolder folder_;
};

TEST_F(MeshTest, MaterialsInOrderWithTheirNamesAsStoredAndTheFilesVertexFormat)
{
    fixture::XFile file;
    file.frames.push_back(fixture::XTranslatedFrame(
        "Root", 0, 0, 0,
        {Halves({fixture::XColour(0.5f, 0.4f, 0.3f, 1.0f, "maps\\wall.bmp"), fixture::XColour(0, 0, 1, 0.25f)})}));
    // Power and specular are set on the first material after it is built, so the load must carry
    // them into MatD3D.
    file.frames[0].meshes[0].materials[0].power = 7;
    file.frames[0].meshes[0].materials[0].specular = {0.1f, 0.2f, 0.3f};
    Ref<ID3DXMesh> mesh;
    Ref<ID3DXBuffer> materials, adjacency;
    DWORD count = 0;
    ASSERT_EQ(Load(fixture::WriteX(folder_, "halves.x", file), mesh, &materials, &count, &adjacency), D3D_OK);

    EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    EXPECT_EQ(mesh->GetOptions(), DWORD(D3DXMESH_MANAGED));
    EXPECT_EQ(mesh->GetNumFaces(), 4u);  // each quad a fan of two triangles
    EXPECT_EQ(mesh->GetNumVertices(), 8u);

    ASSERT_EQ(count, 2u);
    ASSERT_GE(materials->GetBufferSize(), 2 * sizeof(D3DXMATERIAL));
    const auto* m = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    EXPECT_STREQ(m[0].pTextureFilename, "maps\\wall.bmp");
    EXPECT_FLOAT_EQ(m[0].MatD3D.Diffuse.g, 0.4f);
    EXPECT_FLOAT_EQ(m[0].MatD3D.Power, 7);
    EXPECT_FLOAT_EQ(m[0].MatD3D.Specular.b, 0.3f);
    // A material without a texture name yields a null pointer, not an empty string.
    EXPECT_EQ(m[1].pTextureFilename, nullptr);
    EXPECT_FLOAT_EQ(m[1].MatD3D.Diffuse.a, 0.25f);

    // Adjacency: 3 entries per face; the two triangles of a quad meet along their diagonal.
    ASSERT_EQ(adjacency->GetBufferSize(), 4u * 3 * sizeof(DWORD));
    const auto* adj = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    EXPECT_EQ(adj[2], 1u);           // face 0's edge from corner 2 back to corner 0
    EXPECT_EQ(adj[0], 0xFFFFFFFFu);  // its left edge borders nothing
}

TEST_F(MeshTest, DrawSubsetDrawsTheFacesOfOneMaterialWithTheFilesWinding)
{
    fixture::XFile file;
    file.meshes.push_back(Halves({fixture::XColour(1, 0, 0), fixture::XColour(0, 1, 0)}));
    Ref<ID3DXMesh> mesh;
    ASSERT_EQ(Load(fixture::WriteX(folder_, "halves.x", file), mesh), D3D_OK);
    // Probes inside both triangles of each half; the default culling removes counter-clockwise triangles only.
    const int left[2][2] = {{8, 8}, {24, 56}}, right[2][2] = {{40, 8}, {56, 56}};
    for (DWORD subset : {0u, 1u}) {
        SCOPED_TRACE(subset);
        Frame(0xFF000000, [&] {
            // With lighting off and no vertex colour, the faces come out white against the black
            // clear colour.
            device_->SetRenderState(D3DRS_LIGHTING, FALSE);
            EXPECT_EQ(mesh->DrawSubset(subset), D3D_OK);
            EXPECT_EQ(mesh->DrawSubset(7), D3D_OK);  // no such subset: nothing drawn
        });
        // Subset 0 must light only the left probes, and subset 1 only the right probes.
        for (const auto& p : left) EXPECT_TRUE(ColorNear(Pixel(p[0], p[1]), subset == 0 ? 0xFFFFFFFF : 0xFF000000));
        for (const auto& p : right) EXPECT_TRUE(ColorNear(Pixel(p[0], p[1]), subset == 1 ? 0xFFFFFFFF : 0xFF000000));
    }
}

TEST_F(MeshTest, VertexFormatFollowsWhatTheFileGives)
{
    // One triangle, with 3 positions and 1 face of 3 corners. The closing brace is left off so
    // each case can add child objects first.
    const std::string tri = "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; ";
    // One normal shared by all three corners, then one face of normal indices.
    const std::string normals = "MeshNormals { 1; 0;0;-1;; 1; 3;0,0,0;; } ";
    const std::string coords = "MeshTextureCoords { 3; 0;0;, 0;1;, 1;1;; } ";
    // One colour entry, for vertex 0.
    const std::string colours = "MeshVertexColors { 1; 0; 1;0;0;1;; } ";
    const struct {
        std::string body;
        DWORD fvf;
    } cases[] = {
        {tri + normals + coords + "}", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1},
        {tri + normals + "}", D3DFVF_XYZ | D3DFVF_NORMAL},
        {tri + coords + "}", D3DFVF_XYZ | D3DFVF_TEX1},
        {tri + "}", D3DFVF_XYZ},
        {tri + normals + coords + colours + "}", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Ref<ID3DXMesh> mesh;
        Ref<ID3DXBuffer> materials;
        DWORD count = 0;
        ASSERT_EQ(Load(folder_.Write("m.x", "xof 0303txt 0032\n" + c.body), mesh, &materials, &count), D3D_OK);
        EXPECT_EQ(mesh->GetFVF(), c.fvf);
        // No material list: one opaque grey material without texture.
        ASSERT_EQ(count, 1u);
        const auto* m = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
        EXPECT_FLOAT_EQ(m->MatD3D.Diffuse.r, 0.5f);
        EXPECT_FLOAT_EQ(m->MatD3D.Diffuse.a, 1.0f);
        EXPECT_EQ(m->pTextureFilename, nullptr);
    }
}

TEST_F(MeshTest, CloneIntoTheDrawingFormatAndComputeNormals)
{
    // Two triangles sharing the edge from (0,0,0) to (1,0,0): one in the plane z = 0, one in y = 0.
    Ref<ID3DXMesh> loaded = LoadText("roof.x", "xof 0303txt 0032\n"
                                               "Mesh { 4; 0;0;0;, 0;1;0;, 1;0;0;, 0;0;1;; 2; 3;0,1,2;, 3;0,2,3;; }");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetFVF(), DWORD(D3DFVF_XYZ));
    // A mesh with positions only has no normal slot, so the call is refused.
    EXPECT_EQ(D3DXComputeNormals(loaded.p, nullptr), D3DERR_INVALIDCALL);  // no normals to fill

    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    Ref<ID3DXMesh> clone;
    ASSERT_EQ(loaded->CloneMeshFVF(loaded->GetOptions(), fvf, device_.p, clone.Out()), D3D_OK);
    EXPECT_EQ(clone->GetFVF(), fvf);
    EXPECT_EQ(clone->GetOptions(), DWORD(D3DXMESH_MANAGED));
    ASSERT_EQ(clone->GetNumVertices(), 4u);
    ASSERT_EQ(clone->GetNumFaces(), 2u);
    // Vertex 3 sits at (0, 0, 1) at offset 0 of its 32-byte vertex; the normal starts at byte 12
    // and the texture pair at byte 24.
    ExpectNear(Floats(clone.p, 3, 0, 3), {0, 0, 1});
    ExpectNear(Floats(clone.p, 3, 12, 5), {0, 0, 0, 0, 0});  // normal and coordinates start as zero

    ASSERT_EQ(D3DXComputeNormals(clone.p, nullptr), D3D_OK);
    // Face normals come from cross(v1 - v0, v2 - v0). Face 0 gives (0,1,0) x (1,0,0) = (0,0,-1)
    // and face 1 gives (1,0,0) x (0,0,1) = (0,-1,0); h is 1/sqrt 2.
    const float h = 0.70710678f;
    ExpectNear(Floats(clone.p, 0, 12, 3), {0, -h, -h});  // shared: the sum of both faces, normalised
    ExpectNear(Floats(clone.p, 2, 12, 3), {0, -h, -h});
    ExpectNear(Floats(clone.p, 1, 12, 3), {0, 0, -1});   // faces a viewer who sees it clockwise
    ExpectNear(Floats(clone.p, 3, 12, 3), {0, -1, 0});

    // A clone with 32-bit indices keeps the faces; formats meshes cannot hold are refused.
    Ref<ID3DXMesh> wide;
    ASSERT_EQ(clone->CloneMeshFVF(D3DXMESH_MANAGED | D3DXMESH_32BIT, fvf, device_.p, wide.Out()), D3D_OK);
    BYTE* indices = nullptr;
    ASSERT_EQ(wide->LockIndexBuffer(0, &indices), D3D_OK);
    uint32_t second[3];
    // With 32-bit indices each face takes 12 bytes, so the second face begins at byte 12.
    std::memcpy(second, indices + 12, 12);
    wide->UnlockIndexBuffer();
    EXPECT_EQ(second[0], 0u);
    EXPECT_EQ(second[1], 2u);
    EXPECT_EQ(second[2], 3u);
    ExpectNear(Floats(wide.p, 1, 12, 3), {0, 0, -1});
    Ref<ID3DXMesh> refused;
    EXPECT_EQ(clone->CloneMeshFVF(0, D3DFVF_XYZRHW, device_.p, refused.Out()), D3DERR_INVALIDCALL);
    // A clone without a device is refused as well.
    EXPECT_EQ(clone->CloneMeshFVF(0, fvf, nullptr, refused.Out()), D3DERR_INVALIDCALL);
}

TEST_F(MeshTest, ACloneKeepsTheFilesNormals)
{
    Ref<ID3DXMesh> loaded = LoadText("lit.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; "
                                              "MeshNormals { 1; 0.6;0.8;0;; 1; 3;0,0,0;; } }");
    ASSERT_TRUE(loaded);
    Ref<ID3DXMesh> clone;
    ASSERT_EQ(loaded->CloneMeshFVF(loaded->GetOptions(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, device_.p,
                                   clone.Out()),
              D3D_OK);
    // The file's normal (0.6, 0.8, 0) is kept; recomputing it would have given (0, 0, -1) for this
    // triangle.
    ExpectNear(Floats(clone.p, 2, 12, 3), {0.6f, 0.8f, 0});
}

TEST_F(MeshTest, MoreThan65535VerticesGet32BitIndicesAndDraw)
{
    // 70000 positions; only the last triangle, through vertices above 65535, covers the middle of the screen.
    fixture::XMesh big;
    // 69997 positions plus three more make 70000. Face 0 has all three corners at (-1, -1), so it
    // covers no pixels.
    big.positions.assign(69997, {-1, -1, 0.5f});
    big.positions.push_back({-1, -1, 0.5f});
    big.positions.push_back({0, 3, 0.5f});
    big.positions.push_back({3, -1, 0.5f});
    // Indices up to 69999 do not fit in 16 bits, so the loader has to choose D3DXMESH_32BIT by
    // itself.
    big.faces = {{0, 1, 2}, {69997, 69998, 69999}};
    fixture::XFile file;
    file.meshes.push_back(big);
    Ref<ID3DXMesh> mesh;
    ASSERT_EQ(Load(fixture::WriteX(folder_, "big.x", file), mesh), D3D_OK);
    EXPECT_EQ(mesh->GetOptions(), DWORD(D3DXMESH_MANAGED | D3DXMESH_32BIT));
    Frame(0xFF000000, [&] {
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        EXPECT_EQ(mesh->DrawSubset(0), D3D_OK);
    });
    // The triangle (-1,-1), (0,3), (3,-1) contains the centre: at y = 0 it spans x from -0.75 to
    // 2.25.
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFFFFFFFF));
}

TEST_F(MeshTest, BadFilesFailAndWriteNoOutput)
{
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", folder_.File("missing.x")},
        {"empty", folder_.Write("empty.x", std::string())},
        {"cut", folder_.Write("cut.x", std::string("xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;"))},
        {"index out of range", folder_.Write("bad.x", std::string("xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, "
                                                                  "1;0;0;; 1; 3;0,1,3;; }"))},
        {"compressed", folder_.Write("zip.x", std::string("xof 0303tzip0032\x10\x00\x00\x00", 20))},
        {"not an .x file", folder_.Write("picture.x", std::string("BM not a mesh"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The outputs start at recognisable values that are only compared, never used. They must
        // be unchanged after each failure.
        ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(0x1234);
        ID3DXBuffer* materials = reinterpret_cast<ID3DXBuffer*>(0x5678);
        ID3DXBuffer* adjacency = reinterpret_cast<ID3DXBuffer*>(0x9abc);
        DWORD count = 77;
        EXPECT_EQ(D3DXLoadMeshFromX(c.path.c_str(), D3DXMESH_MANAGED, device_.p, &adjacency, &materials, &count, &mesh),
                  D3DXERR_INVALIDDATA);
        EXPECT_EQ(mesh, reinterpret_cast<ID3DXMesh*>(0x1234));
        EXPECT_EQ(materials, reinterpret_cast<ID3DXBuffer*>(0x5678));
        EXPECT_EQ(adjacency, reinterpret_cast<ID3DXBuffer*>(0x9abc));
        EXPECT_EQ(count, 77u);
    }
    ID3DXMesh* mesh = nullptr;
    // A null device is an invalid call rather than invalid data.
    EXPECT_EQ(D3DXLoadMeshFromX("a.x", D3DXMESH_MANAGED, nullptr, nullptr, nullptr, nullptr, &mesh),
              D3DERR_INVALIDCALL);
}

}  // namespace
