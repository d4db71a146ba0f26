/*
 * Builds the sample and still data folders in memory, as lists of relative paths and bytes.
 * SampleFiles sets up a MapBuilder in three steps: header, then texture, mesh and character
 * tables, then objects cell by cell. It then names the table entries, puts the built map through
 * the map file writer and adds the character files and every texture and mesh file the tables
 * name. StillFiles does the same for a small colour-coded floor with one wall mesh. The enum
 * numbers below are table indices, so they must follow the order of the Texture and Mesh calls.
 */
#include "SampleData.h"

#include "Figure.h"
#include "Images.h"
#include "MapFixture.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace sampledata {
namespace {

using fixture::Xyz;

// Shown objects are enabled, drawn and colour-effected; Solid adds BLOCKING so the object also
// stops movement.
constexpr uint32_t Shown = TslFlag::ENABLE | TslFlag::DISPLAY | TslFlag::COLOR_EFFECT;
constexpr uint32_t Solid = Shown | TslFlag::BLOCKING;

// Fills the whole field with zeros and then copies the text, so the text must leave at least one
// zero byte: a 16-byte field takes at most 15 bytes. strlen counts bytes, not characters, and text
// that is too long throws instead of being cut.
void SetText(char* field, size_t size, const char* text)
{
    if (std::strlen(text) >= size) throw std::logic_error(std::string("text too long for its field: ") + text);
    std::memset(field, 0, size);
    std::memcpy(field, text, std::strlen(text));
}

// N is deduced from the array itself, so callers cannot pass a size that does not match the field.
template <size_t N> void SetText(char (&field)[N], const char* text)
{
    SetText(field, N, text);
}

// Takes and returns the object by value, so it can wrap a builder call directly and be chained
// with Scaled.
TslBlockObject Titled(TslBlockObject object, const char* title)
{
    SetText(object.title, title);
    return object;
}

// Writes only mesh.scale, so it has an effect only on mesh objects.
TslBlockObject Scaled(TslBlockObject mesh, double x, double y, double z)
{
    mesh.mesh.scale[0] = x;
    mesh.mesh.scale[1] = y;
    mesh.mesh.scale[2] = z;
    return mesh;
}

// A flat quad on the block; with a height and colour offsets.
TslBlockObject Floor(int16_t texture, uint32_t flags = Shown)
{
    return fixture::FloorQuad(texture, 100, flags);
}

// An upright quad in the block's x-y plane, w wide, from height y0 to y1, seen from -Z (facingMinusZ) or +Z.
TslBlockObject Pane(int16_t texture, int16_t w, int16_t y0, int16_t y1, bool facingMinusZ, uint32_t flags)
{
    TslBlockObject quad = fixture::StandingQuad(texture, 100, flags);
    // h is half the width, truncated for odd w. Facing -Z puts left on +x, so the corner order
    // mirrors with the facing. For w 80: facing -Z gives left 40 and right -40; facing +Z gives
    // left -40 and right 40.
    const int16_t h = int16_t(w / 2), left = facingMinusZ ? h : int16_t(-h), right = int16_t(-left);
    // Corners in the order top-left, top-right, bottom-left, bottom-right, all at z 0.
    const int16_t corners[4][3] = {{left, y1, 0}, {right, y1, 0}, {left, y0, 0}, {right, y0, 0}};
    std::memcpy(quad.texture.corners, corners, sizeof corners);
    return quad;
}

// The map file's bytes as the map file writer makes them.
std::vector<uint8_t> MapFileBytes(fixture::OwnedMap& map)
{
    // The map goes through a real file so the bytes are exactly what the writer produces; an empty
    // read-back is treated as failure.
    fixture::TempFolder folder;
    const std::string path = fixture::WriteMap(*map.get(), folder, "map.tsl");
    std::vector<uint8_t> bytes = fixture::ReadBytes(path);
    if (bytes.empty()) throw std::runtime_error("cannot read back " + path);
    return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

void AddFigure(std::vector<DataFile>& files)
{
    // FigureFiles returns a fresh vector, so its elements can be moved rather than copied.
    for (DataFile& file : FigureFiles()) files.push_back(std::move(file));
}

// ---- The sample map ----

// Texture table numbers.
enum : int16_t { TexGrass, TexPaving, TexSand, TexWater, TexGlass, TexTree, TexSky0 };
// The sky textures take SkyParts entries from TexSky0 on, so TexSky0 must stay last in the enum.
// The texture table then holds 6 + 4 = 10 entries, matching the ten names in NameTables.
constexpr int SkyParts = 4;
// Mesh table numbers.
enum : int16_t { MeshWall, MeshCrystal };

constexpr int SampleColumns = 16, SampleRows = 20;
// The path runs along row 7 from column 1 to 14 and down all of column 8. The wall on row 16
// leaves its gate at column 8, so the path passes through it.
constexpr int PathRow = 7, PathColumn = 8, WallRow = 16;

bool InPond(int col, int row)
{
    return col >= 3 && col <= 5 && row >= 10 && row <= 12;
}
// One cell wider than InPond on every side (5 x 5 around the 3 x 3 pond), so the water gets a
// one-cell rim of sand.
bool NearPond(int col, int row)
{
    return col >= 2 && col <= 6 && row >= 9 && row <= 13;
}
bool OnPath(int col, int row)
{
    return (row == PathRow && col >= 1 && col <= 14) || col == PathColumn;
}

// A unit octahedron with flat sides (each side its own three corners), wound clockwise as seen from outside.
fixture::XMesh Octahedron()
{
    // Each of the 8 faces gets its own three vertices, so every vertex carries its face's normal
    // and the faces shade flat.
    fixture::XMesh mesh;
    mesh.name = "Crystal";
    mesh.materials = {fixture::XColour(0.45f, 0.85f, 0.95f)};
    const fixture::XVec3 tips[2] = {{0, 1, 0}, {0, -1, 0}};
    const fixture::XVec3 ring[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    for (const auto& tip : tips) {
        for (int i = 0; i < 4; ++i) {
            fixture::XVec3 a = tip, b = ring[i], c = ring[(i + 1) % 4];
            // Outward normal (b - a) x (c - a) must point away from the centre; else swap b and c.
            const fixture::XVec3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
            fixture::XVec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            // The sum of the corners is three times the face centre, so a negative dot product
            // means n points toward the origin. Example: tip (0,1,0), b (1,0,0), c (0,0,1) gives n
            // (-1,-1,-1); the dot with (1,1,1) is -3, so b and c swap and n becomes (1,1,1).
            if (n.x * (a.x + b.x + c.x) + n.y * (a.y + b.y + c.y) + n.z * (a.z + b.z + c.z) < 0) {
                std::swap(b, c);
                n = {-n.x, -n.y, -n.z};
            }
            // Every face's n here has components of plus or minus 1, so len is the square root of
            // 3.
            const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            // Index of this face's first vertex, taken before the three pushes below.
            const uint32_t first = uint32_t(mesh.positions.size());
            for (const auto& p : {a, b, c}) {
                mesh.positions.push_back(p);
                mesh.normals.push_back({n.x / len, n.y / len, n.z / len});
                // Maps x and y from -1..1 to 0..1 with v flipped so +y is the top: the upper tip
                // (0,1) gets (0.5, 0).
                mesh.texCoords.push_back({0.5f + p.x / 2, 0.5f - p.y / 2});
            }
            mesh.faces.push_back({first, first + 1, first + 2});
            mesh.faceMaterials.push_back(0);
        }
    }
    return mesh;
}

fixture::MapBuilder SampleMapBuilder()
{
    fixture::MapBuilder map;
    map.Size(SampleColumns, SampleRows).Header([](TslMapHeader& h) {
        h.focusAngleV = 22;
        h.focusAngleH = 180;
        h.focusDistance = 650;
        h.dispBlocks[0] = 10;
        h.dispBlocks[1] = 2;
        h.dispBlocks[2] = 10;
        // The player starts on the path column (8) at row 4; the test checks that this start
        // overlaps no BLOCKING object.
        h.mapPos[0] = PathColumn;
        h.mapPos[2] = 4;
        const uint8_t sky[4] = {150, 190, 228, 200};
        std::memcpy(h.bgColor, sky, 4);
        h.waterLevel = 3;
        h.waterDelay = 6;
        h.bgTexEnable = 0xFF;
        // Slots 0-3 and 4-7 each hold sky parts 0 to 3 in order: slot 5 gets TexSky0 + 1.
        for (int slot = 0; slot < 8; ++slot) h.bgTexNo[slot] = int16_t(TexSky0 + slot % SkyParts);
        h.bgFlags = 0; // nearest texels: a linear filter would blend each panel's edges into a seam
        h.bgPosY = -30;
    });
    // The order must match the enum: grass 0, paving 1, sand 2, water 3, glass 4, tree 5, sky 6 to
    // 9. Names use backslashes as stored in the map; SampleFiles writes the same files under '/'
    // paths.
    map.Texture("texture\\grass.bmp").Texture("texture\\paving.png").Texture("texture\\sand.bmp");
    map.Texture("texture\\water.bmp").Texture("texture\\glass.bmp").Texture("texture\\tree.dds");
    for (int part = 0; part < SkyParts; ++part) map.Texture(("texture\\sky" + std::to_string(part) + ".png").c_str());
    // The mesh order matches MeshWall 0 and MeshCrystal 1.
    map.Mesh("mesh\\wall.x", {0, 0, 0}, {100, 100, 100}).Mesh("mesh\\crystal.x");
    // Character table entry 0, which CharaObject(0, ...) and NameTables refer to.
    map.Chara(".\\MrlSmpl.mrl");

    // The ground, the pond and the path.
    for (int row = 0; row < SampleRows; ++row) {
        for (int col = 0; col < SampleColumns; ++col) {
            // Paving is tested first, so a path cell is paving even where it would also count as
            // near the pond.
            const int16_t ground = OnPath(col, row) ? TexPaving : NearPond(col, row) ? TexSand : TexGrass;
            map.Add(col, row, Floor(ground, Shown | TslFlag::FILTER_LINEAR));
            if (!InPond(col, row)) continue;
            // Water a little above the sand, rising and falling with the wave; it blocks the way in.
            TslBlockObject water = Floor(TexWater, Solid | TslFlag::WATER | TslFlag::FILTER_LINEAR);
            water.texture.offset[1] = 4;
            water.texture.diffuse[3] = -0.35;
            map.Add(col, row, Titled(water, "池"));
        }
    }

    // A brick wall across the map with a gate where the path goes through, and a pillar on each side of it.
    for (int col = 1; col < SampleColumns - 1; ++col) {
        // Walls run from column 1 to 14, except the gate at column 8; columns 0 and 15 stay open.
        if (col == PathColumn) continue;
        // In each wall mesh the y position is half the y scale (30 of 60, 55 of 110, 20 of 40).
        const TslBlockObject wall = fixture::MeshObject(MeshWall, {0, 30, 0}, {0, 0, 0}, {100, 60, 24}, Solid);
        map.Add(col, WallRow, Titled(Scaled(wall, 100, 60, 24), "石壁"));
    }
    for (int side : {-1, 1}) {
        const TslBlockObject pillar =
            fixture::MeshObject(MeshWall, {int16_t(-40 * side), 55, 0}, {0, 0, 0}, {24, 110, 36}, Solid);
        map.Add(PathColumn + side, WallRow, Titled(Scaled(pillar, 24, 110, 36), "門柱"));
    }

    // Trees: bottom-anchored billboards with a DDS picture that has alpha (drawn sorted by distance).
    const int trees[][2] = {{2, 2}, {4, 1},   {12, 2}, {14, 6},  {13, 12}, {2, 15}, {6, 14}, {10, 14},
                            {1, 8}, {15, 18}, {3, 18}, {12, 18}, {15, 1},  {6, 19}, {9, 19}, {14, 10}};
    for (const auto& t : trees)
        map.Add(t[0], t[1],
                Titled(Pane(TexTree, 80, 0, 120, false, Solid | TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM), "木"));

    // A glass pane, half transparent, one quad for each side.
    for (bool front : {true, false}) {
        // front true and false give mirrored corner orders, so one quad faces each side of the
        // pane in block (11,12).
        TslBlockObject glass = Pane(TexGlass, 90, 4, 84, front, Solid | TslFlag::FILTER_LINEAR);
        glass.texture.diffuse[3] = -0.5;
        map.Add(11, 12, Titled(glass, "ガラス"));
    }

    // A crystal turning on a pedestal, with a faint flash.
    map.Add(
        11, 9,
        Titled(Scaled(fixture::MeshObject(MeshWall, {0, 20, 0}, {0, 0, 0}, {40, 40, 40}, Solid), 40, 40, 40), "台座"));
    TslBlockObject crystal =
        Scaled(fixture::MeshObject(MeshCrystal, {0, 72, 0}, {}, {}, Shown | TslFlag::ROTATION), 14, 24, 14);
    crystal.mesh.angle[1] = 4;
    crystal.shines = 0.12;
    map.Add(11, 9, Titled(crystal, "水晶"));

    // The guide waves at the start; a message object stands beside it.
    TslBlockObject guide = fixture::CharaObject(0, WaveMotion, {0, 0, 0}, {0, 50, 0}, {40, 100, 40},
                                                Solid | TslFlag::MOTION | TslFlag::ENDLESS);
    guide.chara.slow = 1;
    guide.chara.diffuse[0] = 0.12;
    guide.chara.diffuse[1] = -0.04;
    guide.chara.diffuse[2] = -0.22;
    map.Add(6, 6, Titled(guide, "案内人"));
    map.Add(6, 6, Titled(fixture::MessageObject("ようこそ。矢印キーで歩けます。"), "案内"));
    return map;
}

void NameTables(fixture::OwnedMap& map)
{
    const char* textures[] = {"草地", "石畳", "砂地", "水面", "ガラス", "木", "空1", "空2", "空3", "空4"};
    // textureCount is 10 here, the same as the number of names; more entries would read past the
    // array.
    for (int i = 0; i < map->header.textureCount; ++i) SetText(map->textures[i].comment, textures[i]);
    SetText(map->meshes[MeshWall].comment, "レンガ");
    SetText(map->meshes[MeshCrystal].comment, "水晶");
    SetText(map->charas[0].comment, "案内人");
}

// ---- The still map ----

constexpr int StillSize = 12;

double Level(int n)
{
    // n % 3 of 0, 1 or 2 gives -0.5, 0 or 0.5: column 7 gives 7 % 3 = 1, so 0.
    return (n % 3 - 1) * 0.5;
} // colour byte 1, 128 or 255

} // namespace

std::vector<DataFile> SampleFiles()
{
    fixture::OwnedMap map = SampleMapBuilder().Build();
    NameTables(map);
    std::vector<DataFile> files = {{"TslSmpl.tsl", MapFileBytes(map)}};
    AddFigure(files);
    files.push_back({"texture/grass.bmp", fixture::BmpBytes(GrassImage())});
    files.push_back({"texture/paving.png", PngBytes(PavingImage(), false)});
    files.push_back({"texture/sand.bmp", fixture::BmpBytes(SandImage())});
    files.push_back({"texture/water.bmp", fixture::BmpBytes(WaterImage())});
    files.push_back({"texture/glass.bmp", fixture::BmpBytes(GlassImage())});
    files.push_back({"texture/tree.dds", DdsBytes(TreeImage())});
    for (int part = 0; part < SkyParts; ++part)
        files.push_back({"texture/sky" + std::to_string(part) + ".png", PngBytes(SkyImage(part, SkyParts), false)});
    // The wall mesh names brick.bmp as its texture, which is written beside it in mesh/.
    const fixture::XFile wall = fixture::XMeshFile(fixture::XCube(1), fixture::XColour(1, 1, 1, 1, "brick.bmp"));
    files.push_back({"mesh/wall.x", Bytes(fixture::XText(wall))});
    files.push_back({"mesh/brick.bmp", fixture::BmpBytes(BrickImage())});
    files.push_back({"mesh/crystal.x", Bytes(fixture::XText(fixture::XMeshFile(Octahedron())))});
    return files;
}

std::vector<DataFile> StillFiles()
{
    fixture::MapBuilder builder;
    builder.Size(StillSize, StillSize).Header([](TslMapHeader& h) {
        h.focusAngleV = 60;
        h.focusAngleH = 180;
        h.focusDistance = 400;
        h.dispBlocks[0] = 6;
        h.dispBlocks[1] = 2;
        h.dispBlocks[2] = 6;
        // The start is two columns short of the wall at column 6.
        h.mapPos[0] = StillStartColumn;
        h.mapPos[2] = StillStartRow;
        const uint8_t background[4] = {30, 30, 30, 200};
        std::memcpy(h.bgColor, background, 4);
    });
    // Mesh 0, matching MeshObject(0, ...) below and the root-level file "wall.x".
    builder.Mesh("wall.x");
    for (int row = 0; row < StillSize; ++row) {
        for (int col = 0; col < StillSize; ++col) {
            TslBlockObject floor = Floor(-2, TslFlag::ENABLE | TslFlag::DISPLAY | TslFlag::COLOR_ONLY);
            floor.texture.diffuse[0] = Level(col);
            floor.texture.diffuse[1] = Level(row);
            builder.Add(col, row, floor);
        }
        const TslBlockObject wall = fixture::MeshObject(0, {0, 50, 0}, {0, 0, 0}, {20, 100, 100},
                                                        TslFlag::ENABLE | TslFlag::DISPLAY | TslFlag::BLOCKING);
        // One wall per row at the same column gives an unbroken line across all 12 rows.
        builder.Add(StillWallColumn, row, Scaled(wall, 20, 100, 100));
    }
    fixture::OwnedMap map = builder.Build();
    std::vector<DataFile> files = {{"TslSmpl.tsl", MapFileBytes(map)}};
    AddFigure(files);
    // Yellow: no floor colour.
    const fixture::XFile wall = fixture::XMeshFile(fixture::XCube(1), fixture::XColour(0.9f, 0.75f, 0.1f));
    files.push_back({"wall.x", Bytes(fixture::XText(wall))});
    return files;
}

std::vector<DataFile> FigureFiles()
{
    std::vector<DataFile> files = {{"MrlSmpl.mrl", fixture::CharaScramble(fixture::CharaPlainBytes(FigureChara()))}};
    for (const FigureMesh& mesh : FigureMeshes()) {
        std::string path = mesh.name;
        // Part mesh names are stored with backslashes; DataFile paths need '/'.
        for (char& c : path)
            if (c == '\\') c = '/';
        files.push_back({path, Bytes(fixture::XText(mesh.file))});
    }
    files.push_back({"chara/face.bmp", fixture::BmpBytes(FaceImage())});
    return files;
}

void WriteFiles(const std::filesystem::path& folder, const std::vector<DataFile>& files)
{
    // The path uses '/' separators and is joined onto folder.
    for (const DataFile& file : files) fixture::WriteBytes(folder / file.path, file.bytes);
}

} // namespace sampledata
