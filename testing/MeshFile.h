#pragma once
// Small text .x mesh files for tests ("xof 0303txt 0032"): meshes with optional normals, texture coordinates and
// materials (each with an optional texture file name), inside nested frames with transform matrices or at the top
// level. Faces may have any number of corners.

#include "TempFolder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct XVec3 {
    float x = 0, y = 0, z = 0;
};
struct XVec2 {
    float u = 0, v = 0;
};

struct XMaterial {
    std::array<float, 4> diffuse{1, 1, 1, 1};   // red, green, blue, alpha
    float power = 0;
    std::array<float, 3> specular{0, 0, 0};
    std::array<float, 3> emissive{0, 0, 0};
    std::string textureFile;                    // empty: no TextureFilename; written as given inside quotes
};

struct XMesh {
    std::string name;                           // may be empty
    std::vector<XVec3> positions;
    std::vector<std::vector<uint32_t>> faces;   // corner indices into positions, any number of corners
    std::vector<XVec3> normals;                 // empty: no MeshNormals; else one per position, faces as above
    std::vector<XVec2> texCoords;               // empty: no MeshTextureCoords; else one per position
    std::vector<XMaterial> materials;           // empty: no MeshMaterialList
    std::vector<uint32_t> faceMaterials;        // one material index per face when there are materials
};

struct XFrame {
    std::string name;
    bool hasTransform = false;
    std::array<float, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};   // as stored: rows, with the
                                                                                        // translation in 12..14
    std::vector<XMesh> meshes;
    std::vector<XFrame> children;
};

struct XFile {
    bool header = true;                         // a Header { 1; 0; 1; } object first
    std::vector<XMesh> meshes;                  // top-level meshes
    std::vector<XFrame> frames;
};

// The text of the file. Numbers are written with six decimals, independent of the locale.
std::string XText(const XFile& file);
std::string WriteX(const TempFolder& folder, const std::string& relative, const XFile& file);
// A file holding just mesh, every face in material.
std::string WriteX(const TempFolder& folder, const std::string& relative, XMesh mesh, const XMaterial& material);
// A file (with the header) holding just mesh; with material, every face in it.
XFile XMeshFile(XMesh mesh);
XFile XMeshFile(XMesh mesh, const XMaterial& material);

// Ready-made meshes, all with normals and texture coordinates, no materials.
// A square of side size in the z = 0 plane, facing -z: 4 positions, one 4-corner face.
XMesh XQuad(float size = 1.0f);
// A cube of side size centred on the origin: 24 positions (4 per side), six 4-corner faces.
XMesh XCube(float size = 1.0f);
// A regular polygon of the given number of corners (at least 3) and radius in the z = 0 plane: one face.
XMesh XPolygon(int corners, float radius = 1.0f);

// A material of the given diffuse colour and texture file (empty: none).
XMaterial XColour(float r, float g, float b, float a = 1.0f, const std::string& textureFile = "");
// A frame translated by (x, y, z) holding the given meshes.
XFrame XTranslatedFrame(const std::string& name, float x, float y, float z, std::vector<XMesh> meshes = {});

}  // namespace fixture
