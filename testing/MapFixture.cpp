/*
 * Makes test maps three ways. MapBuilder keeps a header, texture, mesh and chara tables and
 * row-major cells in its own vectors, and Build() deep-copies a pointer view of them into an
 * OwnedMap through Tsl_Func_Copy. WriteMap saves any map through the map writer. MapBytes edits
 * unscrambled file bytes directly. MapContent flattens a map into pointer-free bytes for
 * comparison, and SharesArrays tells whether two maps alias any array. The builder keeps the
 * header counts equal to its table sizes, and Size keeps mapSize equal to the cell vector.
 */
#include "MapFixture.h"

#include "TslMapWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fixture {
namespace {

// Zeroes the whole field and copies at most size - 1 bytes, so a terminator always remains; with
// size 4, "abcdef" becomes "abc" followed by a zero.
void CopyText(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

void SetXyz(int16_t out[3], Xyz v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Zeroing the whole object first makes every byte the caller does not set zero, so objects built
// the same way compare equal in MapContent.
TslBlockObject NewObject(int16_t kind, uint32_t flags)
{
    TslBlockObject o;
    std::memset(&o, 0, sizeof o);
    o.kind = kind;
    o.flags = flags;
    return o;
}

TslBlockObject Quad(int16_t textureNo, uint32_t flags, const int16_t (&corners)[4][3])
{
    TslBlockObject o = NewObject(TslKind::TEXTURE, flags);
    o.texture.textureNo = textureNo;
    // All 4 corners of 3 values each are copied in the order the caller lists them.
    std::memcpy(o.texture.corners, corners, sizeof corners);
    o.texture.scale[0] = o.texture.scale[1] = o.texture.scale[2] = 1.0;
    return o;
}

void Append(std::vector<uint8_t>& out, const void* bytes, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), p, p + size);
}

}  // namespace

// ---- OwnedMap ----

OwnedMap::OwnedMap() { Tsl_Func_ObjectInit(&map_); }

OwnedMap::~OwnedMap() { Tsl_Func_Delete(&map_); }

// map_ is initialised before the copy, so Tsl_Func_Copy always writes into an initialised object,
// here as in operator=.
OwnedMap::OwnedMap(const OwnedMap& other)
{
    Tsl_Func_ObjectInit(&map_);
    Tsl_Func_Copy(&map_, &other.map_);
}

OwnedMap& OwnedMap::operator=(const OwnedMap& other)
{
    Tsl_Func_Copy(&map_, &other.map_);
    return *this;
}

// Columns are bounded by mapSize[0] and rows by mapSize[2], and grid is indexed row first: in a
// 3x2 map Cell(2, 1) is grid[1][2], and Cell(3, 0) throws.
TslBlock& OwnedMap::Cell(int col, int row)
{
    if (!map_.grid || col < 0 || row < 0 || col >= map_.header.mapSize[0] || row >= map_.header.mapSize[2])
        throw std::out_of_range("no such cell");
    return map_.grid[row][col];
}

// Reuses the checked non-const overload; the cast only shares the bounds check and nothing is
// written.
const TslBlock& OwnedMap::Cell(int col, int row) const { return const_cast<OwnedMap*>(this)->Cell(col, row); }

// ---- Objects ----

TslBlockObject FloorQuad(int16_t textureNo, int16_t s, uint32_t flags)
{
    // Integer halving: s = 100 gives h = 50 and corners at plus or minus 50, while an odd s = 7
    // gives h = 3, so the quad spans 6 rather than 7.
    const int16_t h = static_cast<int16_t>(s / 2);
    const int16_t corners[4][3] = {{int16_t(-h), 0, int16_t(-h)}, {h, 0, int16_t(-h)}, {int16_t(-h), 0, h}, {h, 0, h}};
    return Quad(textureNo, flags, corners);
}

TslBlockObject StandingQuad(int16_t textureNo, int16_t s, uint32_t flags)
{
    const int16_t h = static_cast<int16_t>(s / 2);
    // The top edge is at height s, not h: for s = 100 the quad spans x from -50 to 50 and y from 0
    // to 100 at z 0, top corners first.
    const int16_t corners[4][3] = {{int16_t(-h), s, 0}, {h, s, 0}, {int16_t(-h), 0, 0}, {h, 0, 0}};
    return Quad(textureNo, flags, corners);
}

TslBlockObject MeshObject(int16_t meshNo, Xyz position, Xyz boxCentre, Xyz boxSize, uint32_t flags)
{
    TslBlockObject o = NewObject(TslKind::MESH, flags);
    o.mesh.meshNo = meshNo;
    SetXyz(o.mesh.position, position);
    SetXyz(o.mesh.blockingCentre, boxCentre);
    SetXyz(o.mesh.blockingSize, boxSize);
    o.mesh.scale[0] = o.mesh.scale[1] = o.mesh.scale[2] = 100.0;
    return o;
}

TslBlockObject CharaObject(int16_t charaNo, const char* motionName, Xyz position, Xyz boxCentre, Xyz boxSize,
                           uint32_t flags)
{
    TslBlockObject o = NewObject(TslKind::CHARA, flags);
    o.chara.charaNo = charaNo;
    // A motion name longer than the field is cut so that a terminator still fits.
    CopyText(o.chara.motionName, sizeof o.chara.motionName, motionName);
    SetXyz(o.chara.position, position);
    SetXyz(o.chara.blockingCentre, boxCentre);
    SetXyz(o.chara.blockingSize, boxSize);
    o.chara.scale[0] = o.chara.scale[1] = o.chara.scale[2] = 1.0;
    return o;
}

TslBlockObject MessageObject(const char* text)
{
    TslBlockObject o = NewObject(TslKind::MESSAGE, 0);
    CopyText(o.message.message, sizeof o.message.message, text);
    return o;
}

// ---- MapBuilder ----

MapBuilder::MapBuilder()
{
    // The default header comes from a freshly initialised map, so the builder starts from the
    // library's own defaults; only the header is kept.
    TslMap map;
    Tsl_Func_ObjectInit(&map);
    header_ = map.header;
}

// Cells inside both the old and the new grid keep their data and the rest start empty. For
// example, going from 3x2 to 2x4 copies the cells with r and c in 0..1 from index r*3+c to r*2+c,
// and rows 2 and 3 stay empty. Negative sizes give no cells.
MapBuilder& MapBuilder::Size(int cols, int rows)
{
    std::vector<CellData> cells(size_t(std::max(cols, 0)) * size_t(std::max(rows, 0)));
    const int oldCols = std::max<int>(header_.mapSize[0], 0), oldRows = std::max<int>(header_.mapSize[2], 0);
    for (int r = 0; r < std::min(rows, oldRows); ++r)
        for (int c = 0; c < std::min(cols, oldCols); ++c) cells[size_t(r) * cols + c] = cells_[size_t(r) * oldCols + c];
    cells_ = std::move(cells);
    // mapSize[1] is left unchanged; only index 0 (columns) and index 2 (rows) describe the grid.
    header_.mapSize[0] = static_cast<int16_t>(cols);
    header_.mapSize[2] = static_cast<int16_t>(rows);
    return *this;
}

MapBuilder& MapBuilder::BlockSize(int16_t size)
{
    header_.blockSize = size;
    return *this;
}

MapBuilder& MapBuilder::UserCode(const char* code)
{
    CopyText(header_.userCode, sizeof header_.userCode, code);
    return *this;
}

// Edits go straight into header_; At and Build index cells_ by mapSize, so mapSize and the counts
// should only change through Size and the table methods.
MapBuilder& MapBuilder::Header(const std::function<void(TslMapHeader&)>& edit)
{
    edit(header_);
    return *this;
}

MapBuilder& MapBuilder::Texture(const char* fileName, double defaultScale)
{
    TslTextureEntry e;
    std::memset(&e, 0, sizeof e);
    CopyText(e.fileName, sizeof e.fileName, fileName);
    e.defaultScale[0] = e.defaultScale[1] = e.defaultScale[2] = defaultScale;
    textures_.push_back(e);
    // The count is set from the vector on every call, so the header matches the table after each
    // Texture, Mesh or Chara call.
    header_.textureCount = static_cast<int16_t>(textures_.size());
    return *this;
}

MapBuilder& MapBuilder::Mesh(const char* fileName, Xyz boxCentre, Xyz boxSize)
{
    TslMeshEntry e;
    std::memset(&e, 0, sizeof e);
    CopyText(e.fileName, sizeof e.fileName, fileName);
    // The default scale is taken from meshScale at the time of the call, so a later Header edit to
    // meshScale only reaches meshes added after it.
    std::memcpy(e.defaultScale, header_.meshScale, sizeof e.defaultScale);
    SetXyz(e.defaultBlockingCentre, boxCentre);
    SetXyz(e.defaultBlockingSize, boxSize);
    meshes_.push_back(e);
    header_.meshCount = static_cast<int16_t>(meshes_.size());
    return *this;
}

MapBuilder& MapBuilder::Chara(const char* fileName, const char* userCode)
{
    TslCharaEntry e;
    std::memset(&e, 0, sizeof e);
    CopyText(e.fileName, sizeof e.fileName, fileName);
    CopyText(e.userCode, sizeof e.userCode, userCode);
    // As with meshes, charaScale is read now, so later edits to it only reach charas added
    // afterwards.
    std::memcpy(e.defaultScale, header_.charaScale, sizeof e.defaultScale);
    charas_.push_back(e);
    header_.charaCount = static_cast<int16_t>(charas_.size());
    return *this;
}

MapBuilder::CellData& MapBuilder::At(int col, int row)
{
    if (col < 0 || row < 0 || col >= header_.mapSize[0] || row >= header_.mapSize[2])
        throw std::out_of_range("no such cell");
    // Row-major index row * cols + col: in a 4-column grid, cell (1, 2) is index 9.
    return cells_[size_t(row) * header_.mapSize[0] + col];
}

MapBuilder& MapBuilder::Add(int col, int row, const TslBlockObject& object)
{
    At(col, row).objects.push_back(object);
    return *this;
}

// head and tail become bytes 0 to 3 and 10 to 11 of the cell's 12-byte record, the layout
// MapContent reproduces.
MapBuilder& MapBuilder::CellReserved(int col, int row, const uint8_t (&head)[4], const uint8_t (&tail)[2])
{
    CellData& cell = At(col, row);
    std::memcpy(cell.head, head, 4);
    std::memcpy(cell.tail, tail, 2);
    return *this;
}

MapBuilder& MapBuilder::Fill(const TslBlockObject& object, int count)
{
    // assign replaces every cell's objects; a count of 0 empties every cell.
    for (CellData& cell : cells_) cell.objects.assign(size_t(count), object);
    return *this;
}

// Builds a TslBlock per cell and an array of row pointers, both local, plus raw pointers into the
// builder's vectors. All of these end when Build returns, so only the deep copy made by
// Tsl_Func_Copy outlives the call.
OwnedMap MapBuilder::Build() const
{
    // A map over this builder's own arrays, handed to the library by a deep copy.
    const int cols = std::max<int>(header_.mapSize[0], 0), rows = std::max<int>(header_.mapSize[2], 0);
    std::vector<TslBlock> cells(cells_.size());
    std::vector<TslBlock*> grid(static_cast<size_t>(rows));
    for (size_t i = 0; i < cells.size(); ++i) {
        // The cast only gives objects the non-const pointer type that TslBlock holds.
        CellData& data = const_cast<CellData&>(cells_[i]);
        std::memcpy(cells[i].reserved, data.head, 4);
        std::memcpy(cells[i].reserved2, data.tail, 2);
        cells[i].count = static_cast<int16_t>(data.objects.size());
        // An empty cell gets nullptr rather than the data() of an empty vector, whose value is
        // unspecified.
        cells[i].objects = data.objects.empty() ? nullptr : data.objects.data();
    }
    // With zero columns there are still rows, but each row pointer is null.
    for (int r = 0; r < rows; ++r) grid[r] = cols > 0 ? &cells[size_t(r) * cols] : nullptr;
    TslMap view;
    view.header = header_;
    view.textures = const_cast<TslTextureEntry*>(textures_.data());
    view.meshes = const_cast<TslMeshEntry*>(meshes_.data());
    view.charas = const_cast<TslCharaEntry*>(charas_.data());
    // An empty map gets a null grid, the case MapContent and SharesArrays test for.
    view.grid = rows > 0 ? grid.data() : nullptr;
    OwnedMap owned;
    if (!Tsl_Func_Copy(owned.get(), &view)) throw std::runtime_error("out of memory building a map");
    return owned;
}

std::string MapBuilder::Write(const TempFolder& folder, const std::string& name) const
{
    OwnedMap map = Build();
    return WriteMap(*map.get(), folder, name);
}

std::string WriteMap(TslMap& map, const TempFolder& folder, const std::string& name)
{
    const std::string path = folder.File(name);
    // Folders named in name are created first, so a name such as "a/b.map" can be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!TslMapWriter_Save(&map, path.c_str())) throw std::runtime_error("the map writer failed on " + path);
    return path;
}

// ---- Content ----

std::vector<uint8_t> MapContent(const TslMap& map)
{
    const TslMapHeader& h = map.header;
    std::vector<uint8_t> out;
    Append(out, &h, sizeof h);
    if (h.textureCount > 0) Append(out, map.textures, size_t(h.textureCount) * sizeof(TslTextureEntry));
    if (h.meshCount > 0) Append(out, map.meshes, size_t(h.meshCount) * sizeof(TslMeshEntry));
    if (h.charaCount > 0) Append(out, map.charas, size_t(h.charaCount) * sizeof(TslCharaEntry));
    // A null grid contributes no cell records, whatever mapSize says.
    for (int r = 0; r < h.mapSize[2] && map.grid; ++r) {
        for (int c = 0; c < h.mapSize[0]; ++c) {
            const TslBlock& cell = map.grid[r][c];
            // Each 12-byte record holds reserved (4 bytes), a pointer slot left zero (4), count
            // (2) and reserved2 (2), so maps at different addresses yield the same bytes. A 2x1
            // map with one object in cell (0,0) gives header, tables, 12 bytes, one object, then
            // 12 bytes.
            uint8_t record[12] = {};
            std::memcpy(record, cell.reserved, 4);
            std::memcpy(record + 8, &cell.count, 2);
            std::memcpy(record + 10, cell.reserved2, 2);
            Append(out, record, sizeof record);
            if (cell.count > 0) Append(out, cell.objects, size_t(cell.count) * sizeof(TslBlockObject));
        }
    }
    return out;
}

bool SharesArrays(const TslMap& a, const TslMap& b)
{
    // Two null pointers do not count as shared; only an equal non-null address does.
    auto same = [](const void* x, const void* y) { return x && x == y; };
    if (same(a.textures, b.textures) || same(a.meshes, b.meshes) || same(a.charas, b.charas) ||
        same(a.grid, b.grid))
        return true;
    if (!a.grid || !b.grid) return false;
    // Rows and columns run to the smaller of the two sizes, so neither grid is read past its
    // bounds; object arrays are only compared where a's cell holds objects.
    for (int r = 0; r < std::min(a.header.mapSize[2], b.header.mapSize[2]); ++r) {
        if (same(a.grid[r], b.grid[r])) return true;
        for (int c = 0; c < std::min(a.header.mapSize[0], b.header.mapSize[0]); ++c)
            if (a.grid[r][c].count > 0 && same(a.grid[r][c].objects, b.grid[r][c].objects)) return true;
    }
    return false;
}

// ---- MapBytes ----

MapBytes::MapBytes()
{
    TslMap map;
    Tsl_Func_ObjectInit(&map);
    // The header of a freshly initialised map is taken as raw bytes.
    Append(&map.header, sizeof map.header);
}

MapBytes MapBytes::FromFile(const std::string& nativePath)
{
    MapBytes bytes;
    bytes.plain_ = ReadBytes(nativePath);
    // XOR with TslMapKey[0] unscrambles the bytes, and Scrambled applies the same XOR to scramble
    // them again.
    for (uint8_t& b : bytes.plain_) b ^= static_cast<uint8_t>(TslMapKey[0]);
    return bytes;
}

MapBytes& MapBytes::Grid(int cols, int rows)
{
    Set16(offsetof(TslMapHeader, mapSize), static_cast<int16_t>(cols));
    // mapSize is three 16-bit values, so + 4 skips two of them to reach mapSize[2], the row count.
    Set16(offsetof(TslMapHeader, mapSize) + 4, static_cast<int16_t>(rows));
    // Each cell record is 12 bytes: 3 columns by 2 rows appends 72 zero bytes, each cell with
    // count 0. They land at the current end, so any table bytes must already be appended.
    return AppendZeros(size_t(std::max(cols, 0)) * size_t(std::max(rows, 0)) * 12);
}

MapBytes& MapBytes::Set16(size_t offset, int16_t value)
{
    // A write past the end throws instead of growing the bytes.
    if (offset + 2 > plain_.size()) throw std::out_of_range("Set16 beyond the bytes");
    std::memcpy(&plain_[offset], &value, 2);
    return *this;
}

MapBytes& MapBytes::SetBytes(size_t offset, const std::string& bytes)
{
    if (offset + bytes.size() > plain_.size()) throw std::out_of_range("SetBytes beyond the bytes");
    std::memcpy(&plain_[offset], bytes.data(), bytes.size());
    return *this;
}

MapBytes& MapBytes::Append(const void* bytes, size_t size)
{
    fixture::Append(plain_, bytes, size);
    return *this;
}

MapBytes& MapBytes::AppendZeros(size_t size)
{
    plain_.resize(plain_.size() + size, 0);
    return *this;
}

MapBytes& MapBytes::CutTail(size_t size)
{
    // Cutting more bytes than there are leaves an empty image instead of failing.
    plain_.resize(size < plain_.size() ? plain_.size() - size : 0);
    return *this;
}

std::vector<uint8_t> MapBytes::Scrambled() const
{
    std::vector<uint8_t> out(plain_);
    for (uint8_t& b : out) b ^= static_cast<uint8_t>(TslMapKey[0]);
    return out;
}

std::string MapBytes::Write(const TempFolder& folder, const std::string& name) const
{
    return folder.Write(name, Scrambled());
}

std::string MapBytes::WritePlain(const TempFolder& folder, const std::string& name) const
{
    return folder.Write(name, plain_);
}

}  // namespace fixture
