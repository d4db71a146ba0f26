#pragma once
// .x mesh files (text and binary, 32- or 64-bit floats) read into one merged mesh, the way the mesh loader hands
// them out: every Mesh of every Frame placed by the frame's transforms and those of its parents, polygons split into
// fans keeping the file's winding, the materials of all meshes concatenated in the order the meshes appear.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace d3dx {

struct XColor {
    float r = 0, g = 0, b = 0, a = 0;
};

struct XMaterial {
    XColor diffuse;
    XColor specular;
    XColor emissive;
    float power = 0;
    bool hasTexture = false;
    std::string textureName;  // the bytes stored in the file (CP932), unchanged
};

struct XVertex {
    float position[3] = {};
    float normal[3] = {};
    float texCoord[2] = {};
    uint32_t colour = 0xFFFFFFFF;  // ARGB
};

// Face attribute of faces that belong to no material (their material index was out of range): never drawn.
constexpr uint32_t NoSubset = 0xFFFFFFFF;

struct XModel {
    // Which vertex components the file gave: normals only when every mesh has them; texture coordinates and
    // colours when any mesh has them (the others get zeros and white).
    bool hasNormals = false;
    bool hasTexCoords = false;
    bool hasColours = false;
    std::vector<XVertex> vertices;
    std::vector<uint32_t> indices;     // three per triangle
    std::vector<uint32_t> attributes;  // one per triangle: its material, or NoSubset
    std::vector<XMaterial> materials;
};

// The grey given to meshes that name no material.
XMaterial DefaultMaterial();

// Reads an .x file. Empty string on success; otherwise why the file was refused, with model unchanged.
// The compressed forms (tzip, bzip) are refused.
std::string ReadXFile(std::span<const uint8_t> bytes, XModel& model);

}  // namespace d3dx
