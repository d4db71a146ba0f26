// Mesh and texture slots loaded from files in a temporary folder and from bitmap resources.

#include "RendererFixture.h"

#include "MeshFile.h"
#include "Resources.h"

#include <cstring>
#include <string>
#include <vector>

using namespace tsldx8test;

namespace {

// A 4 x 4 quad facing the camera with one white material naming textureName (empty: none).
fixture::XFile TexturedQuad(const std::string& textureName)
{
    return QuadFile(4, fixture::XColour(1, 1, 1, 1, textureName));
}

// Reads the three normal floats of one vertex, assuming the position, normal, uv layout; callers
// check that vertex format first, as in the vertex format test.
std::vector<float> VertexNormal(ID3DXMesh* mesh, DWORD vertex)
{
    BYTE* data = nullptr;
    EXPECT_EQ(mesh->LockVertexBuffer(0, &data), D3D_OK);
    std::vector<float> normal(3);
    // Each vertex takes 32 bytes (12 position, 12 normal, 8 uv) and the normal follows the
    // position: vertex 0 reads bytes 12 to 23, vertex 1 reads bytes 44 to 55.
    std::memcpy(normal.data(), data + vertex * 32 + 12, 12);   // position, normal, uv: 32 bytes
    mesh->UnlockVertexBuffer();
    return normal;
}

TEST_F(RendererTest, MeshesLoadByWindowsStyleNamesWithTheirTexturesFromTheMeshFolder)
{
    const struct {
        const char* what;
        const char* path;        // as handed to the loader (CP932, Windows style)
        const char* meshFile;    // where the mesh is on disk (UTF-8)
        const char* textureName; // as the material names it
        const char* textureFile; // where a green image is on disk
        bool textured;
    } cases[] = {
        {"folder and name in other case", "Models\\Quad.X", "models/quad.x", "Skin.BMP", "models/skin.bmp", true},
        {"dot folder", ".\\quad.x", "quad.x", "t.bmp", "t.bmp", true},
        {"bare name", "quad.x", "quad.x", "t.bmp", "t.bmp", true},
        {"slash as separator", "models/quad.x", "models/quad.x", "t.bmp", "models/t.bmp", true},
        {"texture beside the mesh only", "models\\quad.x", "models/quad.x", "t.bmp", "t.bmp", false},
        {"second byte 0x5C in the name", "\x95\x5C.x", "\xE8\xA1\xA8.x", "t.bmp", "t.bmp", true},
        {"texture in a sub-folder of the mesh folder", "m\\quad.x", "m/quad.x", "tex\\t.bmp", "m/tex/t.bmp", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempFolder folder;
        // The current folder is switched into the temporary folder for this case only, so the
        // relative Windows-style paths in the table resolve against it and each case starts from
        // an empty folder.
        const fixture::CurrentFolder current(folder.Path());
        // The mesh goes to its UTF-8 location while the loader is handed the CP932 Windows-style
        // path, so a load only succeeds when the loader maps case, separators and encoding onto
        // the file on disk.
        fixture::WriteX(folder, c.meshFile, TexturedQuad(c.textureName));
        fixture::WriteBmp(folder, c.textureFile, fixture::BmpImage(2, 2, {0, 255, 0}));

        TslDx8Mesh mesh{};
        ASSERT_TRUE(r.TslDx8_Mesh_Load(c.path, &mesh));
        ASSERT_EQ(mesh.materialCount, 1u);
        EXPECT_EQ(mesh.subsetTextures[0] != nullptr, c.textured);
        Frame([&] {
            LightFromEye();
            r.TslDx8_Mesh_Draw(&mesh, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        });
        // Lit white multiplied by a green texel gives green; without a texture the quad stays lit
        // white.
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.textured ? kGreen : kWhite));   // lit white, times the texel
        r.TslDx8_Mesh_Release(&mesh);
    }
}

TEST_F(RendererTest, MeshMaterialsTakeTheirDiffuseAsAmbientAndNeedNoTextures)
{
    fixture::XMesh mesh = fixture::XCube(2);
    mesh.materials = {fixture::XColour(0.5f, 0.4f, 0.3f, 1.0f), fixture::XColour(0, 0, 1, 0.25f),
                      fixture::XColour(1, 1, 0)};
    mesh.materials[0].power = 7;
    mesh.materials[0].specular = {0.1f, 0.2f, 0.3f};
    // Two faces per material gives three subsets, so three materials and three texture entries are
    // expected.
    mesh.faceMaterials = {0, 0, 1, 1, 2, 2};
    TslDx8Mesh slot{};
    ASSERT_TRUE(r.TslDx8_Mesh_Load(fixture::WriteX(folder_, "cube.x", fixture::XMeshFile(mesh)).c_str(), &slot));

    ASSERT_EQ(slot.materialCount, 3u);
    const D3DMATERIAL8& m = slot.subsetMaterials[0];
    // The diffuse colour, alpha included, is copied into Ambient; the second material's alpha of
    // 0.25 shows the same at 91.
    EXPECT_EQ(m.Ambient.r, 0.5f);
    EXPECT_EQ(m.Ambient.g, 0.4f);
    EXPECT_EQ(m.Ambient.b, 0.3f);
    EXPECT_EQ(m.Ambient.a, 1.0f);
    EXPECT_EQ(m.Diffuse.g, 0.4f);
    EXPECT_EQ(m.Power, 7.0f);
    EXPECT_EQ(m.Specular.b, 0.3f);
    EXPECT_EQ(slot.subsetMaterials[1].Ambient.a, 0.25f);
    // None of the materials names a texture, so every subset texture stays null.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(slot.subsetTextures[i], nullptr);
    EXPECT_NE(slot.adjacency, nullptr);
    EXPECT_EQ(slot.mesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    r.TslDx8_Mesh_Release(&slot);
}

TEST_F(RendererTest, MeshesInAnotherVertexFormatAreClonedWithComputedNormals)
{
    const struct {
        const char* what;
        bool normals, texCoords;
        float normalZ;   // of vertex 0 after loading
    } cases[] = {
        {"position, normal, uv: kept with the file's normals", true, true, 1},
        {"position and normal: cloned, normals computed", true, false, -1},
        {"position only: cloned, normals computed", false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::XMesh quad = fixture::XQuad(2);
        // Every file normal is set to +Z, so a vertex normal of +Z after loading means the file's
        // normals were kept and -Z means they were computed from the face.
        for (auto& n : quad.normals) n = {0, 0, 1};   // the file's normals point away from the face's front
        if (!c.normals) quad.normals.clear();
        if (!c.texCoords) quad.texCoords.clear();
        TslDx8Mesh slot{};
        ASSERT_TRUE(r.TslDx8_Mesh_Load(fixture::WriteX(folder_, "quad.x", fixture::XMeshFile(quad)).c_str(), &slot));
        // Whatever the file held, the loaded mesh always ends up with position, normal and one
        // texture coordinate.
        EXPECT_EQ(slot.mesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
        EXPECT_EQ(VertexNormal(slot.mesh, 0), (std::vector<float>{0, 0, c.normalZ}));
        r.TslDx8_Mesh_Release(&slot);
    }
}

TEST_F(RendererTest, FailedLoadsLeaveSlotsEmptyAndReleasesCanRepeat)
{
    // The mesh template is cut off after its first values, so the file opens but cannot be parsed.
    folder_.Write("broken.x", std::string("xof 0303txt 0032\nMesh { 3; 0.0; 0.0;"));
    folder_.Write("text.bmp", std::string("not an image"));
    TslDx8Mesh mesh{};
    EXPECT_FALSE(r.TslDx8_Mesh_Load(folder_.File("missing.x").c_str(), &mesh));
    EXPECT_FALSE(r.TslDx8_Mesh_Load(folder_.File("broken.x").c_str(), &mesh));
    // A failed load leaves the slot empty, and releasing an empty slot also leaves it empty.
    EXPECT_EQ(mesh.mesh, nullptr);
    r.TslDx8_Mesh_Release(&mesh);
    EXPECT_EQ(mesh.mesh, nullptr);

    TslDx8Texture texture{};
    EXPECT_FALSE(r.TslDx8_Texture_Load(folder_.File("missing.bmp").c_str(), &texture));
    EXPECT_FALSE(r.TslDx8_Texture_Load(folder_.File("text.bmp").c_str(), &texture));
    EXPECT_EQ(texture.texture, nullptr);
    // Releasing an empty texture slot still reports success.
    EXPECT_TRUE(r.TslDx8_Texture_Release(&texture));

    // Loading into a loaded slot replaces what it held; a second release does nothing.
    ASSERT_TRUE(r.TslDx8_Mesh_Load(fixture::WriteX(folder_, "one.x", TexturedQuad("")).c_str(), &mesh));
    fixture::XMesh cube = fixture::XCube(1);
    cube.materials = {fixture::XColour(1, 0, 0), fixture::XColour(0, 1, 0)};
    cube.faceMaterials = {0, 1, 0, 1, 0, 1};
    // The second load replaces the one-material quad, so the count read next comes from the cube.
    ASSERT_TRUE(r.TslDx8_Mesh_Load(fixture::WriteX(folder_, "two.x", fixture::XMeshFile(cube)).c_str(), &mesh));
    EXPECT_EQ(mesh.materialCount, 2u);
    r.TslDx8_Mesh_Release(&mesh);
    // Release clears every pointer and the material count, which lets the following release do
    // nothing.
    EXPECT_EQ(mesh.mesh, nullptr);
    EXPECT_EQ(mesh.subsetTextures, nullptr);
    EXPECT_EQ(mesh.subsetMaterials, nullptr);
    EXPECT_EQ(mesh.adjacency, nullptr);
    EXPECT_EQ(mesh.materialCount, 0u);
    r.TslDx8_Mesh_Release(&mesh);
}

TEST_F(RendererTest, TexturesLoadFromBitmapResourcesByNameOrId)
{
    fixture::BmpOptions fourBits;
    fourBits.bits = 4;
    // A 4-bit palettised image tests the palette path of the resource loader.
    const std::vector<uint8_t> file = fixture::BmpBytes(FourColours(), fourBits);
    static std::vector<uint8_t> dib;   // registered resources stay valid for the program's life
    // The first 14 bytes of a .bmp file are the file header; a bitmap resource holds only what
    // follows.
    dib.assign(file.begin() + 14, file.end());
    plat::RegisterResource(RT_BITMAP, "IDB_TSLDX8_FOUR", dib.data(), dib.size());
    // The same image is registered under a numeric id, so lookup by MAKEINTRESOURCEA id is checked
    // alongside lookup by name.
    plat::RegisterResource(RT_BITMAP, MAKEINTRESOURCEA(4711), dib.data(), dib.size());

    const LPCSTR names[] = {"IDB_TSLDX8_FOUR", MAKEINTRESOURCEA(4711)};
    for (const LPCSTR name : names) {
        TslDx8Texture texture{};
        ASSERT_TRUE(r.TslDx8_Texture_LoadResource(nullptr, name, &texture));
        Frame([&] {
            // Point filtering keeps texel edges hard, so the sampled pixels take the exact colours
            // of single texels.
            PointFilter();
            r.TslDx8_Sprite_Draw(16, 16, 32, 32, 0, kWhite, &texture);
        });
        EXPECT_TRUE(ColorNear(Pixel(20, 20), kRed));
        EXPECT_TRUE(ColorNear(Pixel(44, 44), kWhite));
        r.TslDx8_Texture_Release(&texture);
        EXPECT_EQ(texture.texture, nullptr);
    }
    TslDx8Texture missing{};
    // An unregistered name fails and leaves the slot untouched.
    EXPECT_FALSE(r.TslDx8_Texture_LoadResource(nullptr, "IDB_NOT_THERE", &missing));
    EXPECT_EQ(missing.texture, nullptr);
}

}  // namespace
