// The .x writer checked by importing what it writes with Assimp.

#include "MeshFile.h"
#include "TempFolder.h"

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <memory>

using namespace fixture;

namespace {

// Deleter that frees the scene with aiReleaseImport, so every test's scene is released even when
// an ASSERT returns early.
struct SceneRelease {
    void operator()(const aiScene* scene) const { aiReleaseImport(scene); }
};
using Scene = std::unique_ptr<const aiScene, SceneRelease>;

// Imported as the file stores it: left-handed, the way the D3DX layer imports.
Scene Import(const std::string& path, unsigned flags = 0)
{
    // The handedness flag is always added, so callers pass only extra steps such as triangulation.
    Scene scene(aiImportFile(path.c_str(), flags | aiProcess_ConvertToLeftHanded));
    // EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that returns a
    // value; each caller asserts on the pointer itself.
    EXPECT_TRUE(scene) << aiGetErrorString() << "\n" << ReadBytes(path).size() << " bytes";
    return scene;
}

unsigned Faces(const aiScene& scene)
{
    unsigned n = 0;
    // Counts faces over all meshes because Assimp may split one file mesh into several, e.g. one
    // per material.
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) n += scene.mMeshes[i]->mNumFaces;
    return n;
}

std::string TextureOf(const aiMaterial& material)
{
    aiString path;
    // Empty for a material without a diffuse texture, so untextured materials compare equal to "".
    if (material.GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS) return "";
    return path.C_Str();
}

}  // namespace

TEST(MeshFile, ReadyMadeMeshesImportWithTheirCounts)
{
    // Expected vertex counts: the cube has 24 because each side carries its own 4 positions.
    const struct { const char* what; XMesh mesh; unsigned corners, faces, cornersPerFace; } cases[] = {
        {"quad", XQuad(2.0f), 4, 1, 4},
        {"cube", XCube(), 24, 6, 4},
        {"pentagon", XPolygon(5), 5, 1, 5},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XFile file;
        file.meshes = {c.mesh};
        const Scene scene = Import(WriteX(folder, "mesh.x", file));
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->mNumMeshes, 1u);
        const aiMesh& mesh = *scene->mMeshes[0];
        EXPECT_EQ(mesh.mNumVertices, c.corners);
        EXPECT_EQ(mesh.mNumFaces, c.faces);
        EXPECT_EQ(mesh.mFaces[0].mNumIndices, c.cornersPerFace);
        EXPECT_TRUE(mesh.HasNormals());
        EXPECT_TRUE(mesh.HasTextureCoords(0));
        // Every case expects its first normal at z = -1 after the left-handed import, so XCube's
        // first side must face -z.
        EXPECT_FLOAT_EQ(mesh.mNormals[0].z, -1.0f);
        EXPECT_FLOAT_EQ(mesh.mVertices[0].x, c.mesh.positions[0].x);
        EXPECT_FLOAT_EQ(mesh.mVertices[0].z, c.mesh.positions[0].z);
    }
}

TEST(MeshFile, PolygonsTriangulateAsFans)
{
    TempFolder folder;
    XFile file;
    file.meshes = {XCube(), XPolygon(6)};
    const Scene scene = Import(WriteX(folder, "tri.x", file), aiProcess_Triangulate);
    ASSERT_TRUE(scene);
    // A fan turns an n-corner face into n - 2 triangles: the cube's six quads give 6 x 2 = 12, the
    // hexagon 6 - 2 = 4, so 16 in all.
    EXPECT_EQ(Faces(*scene), 6u * 2 + 4);
}

TEST(MeshFile, MaterialsWithAndWithoutTexturesSplitTheMesh)
{
    XMesh cube = XCube();
    // Without normals and texture coordinates the file holds no MeshNormals or MeshTextureCoords;
    // the HasTextureCoords check below depends on this.
    cube.normals.clear();
    cube.texCoords.clear();
    cube.materials = {XColour(1.0f, 0.0f, 0.0f, 1.0f, "red.bmp"), XColour(0.5f, 0.4f, 0.3f, 0.5f)};
    // Faces 0 and 3 use material 0 and the other four use material 1, which gives the expected
    // counts of 2 and 4.
    cube.faceMaterials = {0, 1, 1, 0, 1, 1};
    XFile file;
    file.meshes = {cube};
    TempFolder folder;
    const Scene scene = Import(WriteX(folder, "materials.x", file));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->mNumMeshes, 2u);                       // one per material
    unsigned facesOf[2] = {};
    // Totals are indexed by material index, not by mesh position, so the check does not depend on
    // the order of the split meshes.
    for (unsigned i = 0; i < 2; ++i) facesOf[scene->mMeshes[i]->mMaterialIndex] += scene->mMeshes[i]->mNumFaces;
    EXPECT_EQ(facesOf[0], 2u);
    EXPECT_EQ(facesOf[1], 4u);
    EXPECT_FALSE(scene->mMeshes[0]->HasTextureCoords(0));
    ASSERT_GE(scene->mNumMaterials, 2u);
    EXPECT_EQ(TextureOf(*scene->mMaterials[0]), "red.bmp");
    EXPECT_EQ(TextureOf(*scene->mMaterials[1]), "");
    aiColor4D diffuse;
    ASSERT_EQ(aiGetMaterialColor(scene->mMaterials[1], AI_MATKEY_COLOR_DIFFUSE, &diffuse), AI_SUCCESS);
    EXPECT_FLOAT_EQ(diffuse.g, 0.4f);
    EXPECT_FLOAT_EQ(diffuse.a, 0.5f);
}

TEST(MeshFile, NestedFramesKeepTheirTransforms)
{
    XFrame outer = XTranslatedFrame("Outer", 1.0f, 2.0f, 3.0f, {XQuad()});
    outer.children = {XTranslatedFrame("Inner", 0.0f, 10.0f, 0.0f, {XCube()})};
    XFile file;
    // Without the Header object, the file must still import.
    file.header = false;
    file.frames = {outer};
    TempFolder folder;
    const Scene scene = Import(WriteX(folder, "frames.x", file));
    ASSERT_TRUE(scene);
    const aiNode* o = scene->mRootNode->FindNode("Outer");
    const aiNode* i = scene->mRootNode->FindNode("Inner");
    ASSERT_TRUE(o && i);
    EXPECT_EQ(i->mParent, o);
    // The file stores rows with the translation in 12..14, while aiMatrix4x4 uses column vectors,
    // so (1, 2, 3) lands in a4, b4 and c4.
    EXPECT_FLOAT_EQ(o->mTransformation.a4, 1.0f);           // the file's row-vector translation is a column here
    EXPECT_FLOAT_EQ(o->mTransformation.c4, 3.0f);
    // Inner keeps its own local translation (0, 10, 0) and does not add Outer's.
    EXPECT_FLOAT_EQ(i->mTransformation.b4, 10.0f);
    ASSERT_EQ(o->mNumMeshes, 1u);
    ASSERT_EQ(i->mNumMeshes, 1u);
    EXPECT_EQ(scene->mMeshes[i->mMeshes[0]]->mNumFaces, 6u);
}

TEST(MeshFile, AMeshWithoutMaterialsStillImports)
{
    XMesh bare;
    bare.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    bare.faces = {{0, 1, 2}};
    XFile file;
    file.meshes = {bare};
    TempFolder folder;
    const std::string path = WriteX(folder, "bare.x", file);
    // Checks the written text directly, independent of what the importer accepts.
    EXPECT_EQ(XText(file).find("MeshMaterialList"), std::string::npos);
    const Scene scene = Import(path);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->mNumMeshes, 1u);
    EXPECT_EQ(scene->mMeshes[0]->mNumVertices, 3u);
    // No normals are written and flags 0 asks for none to be generated.
    EXPECT_FALSE(scene->mMeshes[0]->HasNormals());
}
