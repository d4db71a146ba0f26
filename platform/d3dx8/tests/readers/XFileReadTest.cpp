/*
 * Exercises ReadXFile, which turns text or binary .x data into one XModel holding triangle
 * indices, vertices, materials and one attribute per triangle. Text inputs are string bodies given
 * the text header by XText; binary inputs are built token by token with BinaryX, whose header's
 * last four characters select 32- or 64-bit floats. Successful reads go through Read, which
 * expects an empty error string. The malformed cases expect an error containing a given phrase and
 * require that the model passed in is left unchanged.
 */
#include "readers/XFile.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3dx;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& body) { return Bytes(body.begin(), body.end()); }
Bytes XText(const std::string& body) { return Text("xof 0303txt 0032\n" + body); }

// A failed read only marks the test as failed; the model is still returned, so later checks report
// what was read.
XModel Read(const Bytes& bytes)
{
    XModel model;
    const std::string error = ReadXFile(bytes, model);
    EXPECT_EQ(error, "");
    return model;
}

// at() throws on a vertex index past the end instead of reading outside the vector.
std::vector<float> Position(const XModel& m, uint32_t v)
{
    const float* p = m.vertices.at(v).position;
    return {p[0], p[1], p[2]};
}

std::vector<float> Normal(const XModel& m, uint32_t v)
{
    const float* n = m.vertices.at(v).normal;
    return {n[0], n[1], n[2]};
}

// Each component must lie within 1e-5 of the expected value; the size ASSERT leaves only this
// helper, not the test.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << "component " << i;
}

// Template declarations and a Header object ahead of the mesh must be passed over without
// producing anything.
const char* const Templates = R"(
template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }
template MeshFace { <3D82AB5F-62DA-11cf-AB39-0020AF71E433> DWORD nFaceVertexIndices; array DWORD faceVertexIndices[nFaceVertexIndices]; }
Header { 1; 0; 1; }
)";

TEST(XFileRead, PolygonsBecomeFansKeepingTheWinding)
{
    const XModel m = Read(XText(std::string(Templates) + R"(
        // a quad and a pentagon sharing the edge 1-2
        Mesh Shape {
          6; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;1.0;0.0;, 1.0;0.0;0.0;, 2.0;1.0;0.0;, 2.0;0.0;0.0;;
          2; 4;0,1,2,3;, 5;3,2,4,5,3;;
        }
    )"));
    // Each polygon becomes a fan from its first index: quad 0,1,2,3 gives 0,1,2 and 0,2,3;
    // pentagon 3,2,4,5,3 gives 3,2,4 then 3,4,5 then 3,5,3, which is kept even though it repeats
    // vertex 3.
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5, 3, 5, 3}));
    EXPECT_EQ(m.vertices.size(), 6u);
    ExpectNear(Position(m, 4), {2, 1, 0});
    EXPECT_FALSE(m.hasNormals);
    EXPECT_FALSE(m.hasTexCoords);
    EXPECT_FALSE(m.hasColours);
}

TEST(XFileRead, AFileWithoutMaterialsGetsOneOpaqueGreyMaterial)
{
    const XModel m = Read(XText(R"(
        Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }
        Frame F { Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; } }
    )"));
    ASSERT_EQ(m.materials.size(), 1u);
    const XMaterial& grey = m.materials[0];
    EXPECT_EQ(grey.diffuse.r, 0.5f);
    EXPECT_EQ(grey.diffuse.g, 0.5f);
    EXPECT_EQ(grey.diffuse.b, 0.5f);
    EXPECT_EQ(grey.diffuse.a, 1.0f);
    EXPECT_FALSE(grey.hasTexture);
    // The top-level mesh and the mesh inside Frame F each have one face, and both point at the
    // single grey material.
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, 0}));
}

TEST(XFileRead, MaterialsOfAllMeshesInOrderWithTheirTextureNamesAsStored)
{
    // Texture names keep every byte: doubled backslashes, and CP932 text whose second byte is 0x5C (\x95\x5C).
    const XModel m = Read(XText(R"(
        Material Shared { 0.1;0.2;0.3;0.4;; 5.0; 0.6;0.7;0.8;; 0.9;1.0;0.0;; }
        Material Unused { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
        Frame Root {
          Mesh First {
            4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;;
            2; 3;0,1,2;, 3;0,2,3;;
            MeshMaterialList { 2; 2; 1, 0;;
              Material Red { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "tex\\red.bmp"; } }
              { Shared }
            }
          }
          Frame Child {
            Mesh Second {
              3; 0;0;0;, 0;1;0;, 1;0;0;;
              2; 3;0,1,2;, 3;2,1,0;;
              MeshMaterialList { 1; 1; 0;; Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { ")" "\x95\x5C"
                                                                                                 R"(.dds"; } } }
            }
          }
        }
    )"));
    // Red, Shared and Second's inline material; Unused is defined but never referenced, so it adds
    // nothing.
    ASSERT_EQ(m.materials.size(), 3u);
    // The file's two backslashes reach the name unchanged: escapes inside strings are not
    // interpreted.
    EXPECT_EQ(m.materials[0].textureName, "tex\\\\red.bmp");
    EXPECT_TRUE(m.materials[0].hasTexture);
    EXPECT_EQ(m.materials[0].diffuse.r, 1.0f);
    // The reference names Shared, not the first material of the file.
    EXPECT_FALSE(m.materials[1].hasTexture);
    EXPECT_EQ(m.materials[1].diffuse.a, 0.4f);
    EXPECT_EQ(m.materials[1].power, 5.0f);
    EXPECT_EQ(m.materials[1].specular.g, 0.7f);
    EXPECT_EQ(m.materials[1].emissive.r, 0.9f);
    EXPECT_EQ(m.materials[2].textureName, "\x95\x5C.dds");
    // Faces: First's two use materials 1 and 0; Second's two use its own material 0, which comes third.
    // Its single index applies to both faces.
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{1, 0, 2, 2}));
    // Four triangles of three indices each.
    EXPECT_EQ(m.indices.size(), 12u);
    // Index 6 is the first corner of Second's first face, vertex 0 there, shifted by First's four
    // vertices.
    EXPECT_EQ(m.indices[6], 4u);  // Second's vertices follow First's
}

TEST(XFileRead, MaterialIndexOutOfRangeBelongsToNoSubset)
{
    const XModel m = Read(XText(R"(
        Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 2; 3;0,1,2;, 3;0,2,1;;
          MeshMaterialList { 1; 2; 0, 7;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }
    )"));
    // The second face asks for material 7 when only one is listed; that face gets NoSubset instead
    // of the read failing.
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, NoSubset}));
}

TEST(XFileRead, FramesPlaceTheirMeshesWithTheirParentsTransforms)
{
    // Outer: translation (10, 0, 0). Inner: scaling by 2, then turning 90 degrees about Z (x -> y).
    const XModel m = Read(XText(R"(
        Frame Outer {
          FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
          Frame Inner {
            FrameTransformMatrix { 0,2,0,0, -2,0,0,0, 0,0,2,0, 0,0,0,1;; }
            Mesh { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;;
              MeshNormals { 1; 1;0;0;; 1; 3;0,0,0;; } }
          }
        }
    )"));
    // Row vectors times Inner then Outer: (1,0,0) becomes (0,2,0), then (10,2,0); (0,1,0) becomes
    // (-2,0,0), then (8,0,0); (0,0,1) becomes (0,0,2), then (10,0,2).
    ExpectNear(Position(m, 0), {10, 2, 0});
    ExpectNear(Position(m, 1), {8, 0, 0});
    ExpectNear(Position(m, 2), {10, 0, 2});
    ASSERT_TRUE(m.hasNormals);
    // The normal (1,0,0) goes through Inner's scale and turn to (0,2,0) and is normalised; Outer's
    // translation does not move it.
    ExpectNear(Normal(m, 0), {0, 1, 0});  // turned, and unit length again
}

TEST(XFileRead, VerticesSplitWhereAPositionHasTwoNormals)
{
    // Two triangles share positions 0 and 2; the second gives position 0 another normal.
    const XModel m = Read(XText(R"(
        Mesh { 4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;; 2; 3;0,1,2;, 3;0,2,3;;
          MeshNormals { 2; 0;0;-1;, 0;1;0;; 2; 3;0,0,0;, 3;1,0,0;; }
          MeshTextureCoords { 4; 0;0;, 0;1;, 1;1;, 1;0;; }
        }
    )"));
    // The first face gives positions 0, 1 and 2 normal 0. The second face gives position 0 normal
    // 1 but positions 2 and 3 normal 0, so only position 0 needs a copy, appended as vertex 4.
    ASSERT_EQ(m.vertices.size(), 5u);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 4, 2, 3}));
    ExpectNear(Position(m, 4), {0, 0, 0});
    ExpectNear(Normal(m, 4), {0, 1, 0});
    ExpectNear(Normal(m, 0), {0, 0, -1});
    // The copy keeps the texture coordinate of position 0.
    EXPECT_EQ(m.vertices[4].texCoord[1], 0.0f);
    EXPECT_EQ(m.vertices[1].texCoord[1], 1.0f);  // as stored: no flip
    EXPECT_TRUE(m.hasNormals);
    EXPECT_TRUE(m.hasTexCoords);
}

TEST(XFileRead, ComponentsAcrossMeshes)
{
    // Normals count only when every mesh has them; coordinates and colours when any has them.
    const XModel m = Read(XText(R"(
        Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;
          MeshNormals { 1; 0;0;-1;; 1; 3;0,0,0;; }
          MeshVertexColors { 1; 2; 1.0;0.5;0.0;0.25;; } }
        Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;
          MeshTextureCoords { 3; 0;0;, 0;1;, 1;1;; } }
    )"));
    EXPECT_FALSE(m.hasNormals);
    EXPECT_TRUE(m.hasTexCoords);
    EXPECT_TRUE(m.hasColours);
    // Vertex 2 has red 1.0, green 0.5, blue 0.0 and alpha 0.25, packed as alpha, red, green, blue
    // bytes: 0x40, 0xFF, 0x80, 0x00.
    EXPECT_EQ(m.vertices[2].colour, 0x40FF8000u);
    // Vertices given no colour read as opaque white.
    EXPECT_EQ(m.vertices[0].colour, 0xFFFFFFFFu);
    // Vertex 5 is the second mesh's vertex 2, whose coordinates are (1, 1).
    EXPECT_EQ(m.vertices[5].texCoord[0], 1.0f);
}

// Binary .x: tokens of 16-bit codes, names and strings with a 32-bit length, number lists with a 32-bit count.
struct BinaryX {
    // Whole file so far, header first; the tokens are appended to it in call order.
    Bytes bytes;
    // Chooses both the header's float width and how Floats writes each value.
    bool doubles;

    explicit BinaryX(bool doubles) : doubles(doubles)
    {
        const std::string header = doubles ? "xof 0303bin 0064" : "xof 0303bin 0032";
        bytes.assign(header.begin(), header.end());
    }
    // Little-endian 16 bits; Dword writes its low word first, so it is little-endian 32 bits as
    // well.
    void Word(uint32_t v) { bytes.push_back(uint8_t(v)), bytes.push_back(uint8_t(v >> 8)); }
    void Dword(uint32_t v) { Word(v & 0xFFFF), Word(v >> 16); }
    BinaryX& Name(const std::string& s)
    {
        Word(1), Dword(uint32_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Length, then the bytes with no terminator, then one more token word after them.
    BinaryX& String(const std::string& s)
    {
        Word(2), Dword(uint32_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        Word(0x14);
        return *this;
    }
    // Open and Close bracket an object body; every Open must meet a Close for the reader to accept
    // the file.
    BinaryX& Open() { return Word(0x0a), *this; }
    BinaryX& Close() { return Word(0x0b), *this; }
    // The count is the number of values, not of bytes; each value takes four bytes.
    BinaryX& Ints(std::initializer_list<uint32_t> values)
    {
        Word(6), Dword(uint32_t(values.size()));
        for (uint32_t v : values) Dword(v);
        return *this;
    }
    // With doubles each value takes eight bytes, low half first; otherwise it is rounded to a
    // float and stored as its four bytes.
    BinaryX& Floats(std::initializer_list<double> values)
    {
        Word(7), Dword(uint32_t(values.size()));
        for (double v : values) {
            if (doubles) {
                uint64_t bits;
                std::memcpy(&bits, &v, 8);
                Dword(uint32_t(bits)), Dword(uint32_t(bits >> 32));
            } else {
                const float f = float(v);
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                Dword(bits);
            }
        }
        return *this;
    }
};

Bytes BinaryTriangle(bool doubles, const char* textureTemplate = "TextureFilename")
{
    BinaryX x(doubles);
    x.Word(0x1f);
    x.Name("Unused").Open().Word(5);
    x.bytes.insert(x.bytes.end(), 16, 0);
    x.Name("DWORD").Close();  // a template body is skipped, whatever it holds
    x.Name("Mesh").Name("Tri").Open().Ints({3}).Floats({0, 0, 0, 0, 1.5, 0, 1, 0, 0}).Ints({1, 3, 0, 1, 2});
    x.Name("MeshMaterialList").Open().Ints({1, 1, 0});
    x.Name("Material").Open().Floats({1, 0, 0, 1, 8, 0, 0, 0, 0, 0, 0});
    x.Name(textureTemplate).Open().String("wall.bmp").Close();
    x.Close().Close().Close();
    return x.bytes;
}

TEST(XFileRead, BinaryFilesWith32And64BitFloats)
{
    for (bool doubles : {false, true}) {
        SCOPED_TRACE(doubles ? "64-bit" : "32-bit");
        const XModel m = Read(BinaryTriangle(doubles));
        ASSERT_EQ(m.vertices.size(), 3u);
        // 1.5 is exact in both float widths, so the check holds for both files.
        ExpectNear(Position(m, 1), {0, 1.5f, 0});
        EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2}));
        ASSERT_EQ(m.materials.size(), 1u);
        EXPECT_EQ(m.materials[0].textureName, "wall.bmp");
        EXPECT_EQ(m.materials[0].power, 8.0f);
    }
}

TEST(XFileRead, TextureNameUnderEitherSpellingOfItsTemplate)
{
    for (const char* spelling : {"TextureFilename", "TextureFileName"})
        for (bool binary : {false, true}) {
            SCOPED_TRACE(std::string(spelling) + (binary ? " binary" : " text"));
            const XModel m = Read(binary ? BinaryTriangle(false, spelling)
                                         : XText("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;\n"
                                                 "  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; "
                                                 "0;0;0;; " + std::string(spelling) + " { \"wall.bmp\"; } } } }"));
            ASSERT_EQ(m.materials.size(), 1u);
            EXPECT_TRUE(m.materials[0].hasTexture);
            EXPECT_EQ(m.materials[0].textureName, "wall.bmp");
        }
}

TEST(XFileRead, MalformedFilesAreRefusedAndLeaveTheModelAlone)
{
    const std::string tri = "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; ";
    std::string deep;
    // A hundred unclosed Frames; the read must stop on depth before it reaches the missing ends.
    for (int i = 0; i < 100; ++i) deep += "Frame {";
    // The complete binary triangle, cut short by the binary cases below.
    const Bytes binary = BinaryTriangle(false);
    // One material with a 1 MiB texture name, referenced 40 times: 40 MiB of names from a file of 1 MiB.
    std::string references = "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" +
                             std::string(1 << 20, 'a') + "\"; } }\n" + tri + "MeshMaterialList { 40; 1; 0;; ";
    for (int i = 0; i < 40; ++i) references += "{ M } ";
    const struct {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"not an .x file", Text("xyz 0303txt 0032 Mesh {}"), "not an .x file"},
        {"compressed", Text("xof 0303tzip0032\x01\x02"), "compressed"},
        {"no mesh", XText("Frame F { }"), "no mesh"},
        {"face index equals the vertex count", XText("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,3;; }"),
         "vertex index out of range"},
        {"huge vertex count in a small file", XText("Mesh { 4000000000; 0;0;0;; 0;; }"), "vertex count out of range"},
        {"huge face size", XText("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 300000000; 0,1,2;; }"), "face size"},
        {"negative count", XText("Mesh { -3; 0;0;0;; 0;; }"), "vertex count out of range"},
        {"missing numbers", XText("Mesh { 3; 0;0;0;, 0;1;0;; 1; 3;0,1,2;; }"), "face"},
        {"extra numbers", XText("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; 7; }"), "more numbers"},
        {"cut inside the mesh", XText(tri), "ends inside Mesh"},
        {"unclosed string", XText(tri + "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
                                        "TextureFilename { \"a.bmp; } } } }"),
         "string is not closed"},
        {"normals of other faces", XText(tri + "MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }"), "other faces"},
        {"normal index out of range", XText(tri + "MeshNormals { 1; 0;0;1;; 1; 3;0,1,0;; } }"), "vertex index"},
        {"texture coordinates short", XText(tri + "MeshTextureCoords { 2; 0;0;, 1;1;; } }"), "another vertex count"},
        {"colour index out of range", XText(tri + "MeshVertexColors { 1; 3; 1;1;1;1;; } }"), "colour vertex index"},
        {"fewer materials than declared", XText(tri + "MeshMaterialList { 2; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"),
         "fewer materials"},
        {"unknown reference", XText(tri + "MeshMaterialList { 1; 1; 0;; { Missing } } }"), "Missing is not defined"},
        {"repeated references to a long texture name", XText(references + "} }"), "beyond the file's size"},
        {"short matrix", XText("Frame { FrameTransformMatrix { 1,0,0,0; } " + tri + "} }"), "fewer numbers"},
        {"nested too deeply", XText(deep), "nested too deeply"},
        {"binary cut", Bytes(binary.begin(), binary.end() - 40), "ends inside"},
        {"binary list longer than the file", [&] {
             // Dropping the last 10 bytes removes the word after the string and all four Closes,
             // leaving the string's bytes complete.
             Bytes b = binary;
             b.resize(b.size() - 10);
             BinaryX x(false);
             x.bytes = b;
             // The appended float list claims 0x40000000 values and carries none, far more than
             // the remaining bytes.
             x.Word(7), x.Dword(0x40000000);
             return x.bytes;
         }(), "number list is truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XModel model;
        // A marker value: any write to the model during a refused read would replace it.
        model.indices = {7};
        const std::string error = ReadXFile(c.bytes, model);
        // Only a phrase of the message is checked, so the wording around it may change.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(model.indices, std::vector<uint32_t>{7});
    }
}

}  // namespace
