#pragma once
// Maps for tests: library-owned map objects built in memory, map files written through the map file writer, and
// raw file bytes for hostile files.

#include "TempFolder.h"

#include "TslLib.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

// A library-owned map that frees itself. Copies are deep (Tsl_Func_Copy).
class OwnedMap {
public:
    OwnedMap();
    ~OwnedMap();
    OwnedMap(const OwnedMap& other);
    OwnedMap& operator=(const OwnedMap& other);

    TslMap* get() { return &map_; }
    const TslMap* get() const { return &map_; }
    TslMap* operator->() { return &map_; }
    const TslMap* operator->() const { return &map_; }
    TslMapHeader& header() { return map_.header; }
    const TslMapHeader& header() const { return map_.header; }
    // The cell of column col and row row (must exist).
    TslBlock& Cell(int col, int row);
    const TslBlock& Cell(int col, int row) const;

private:
    TslMap map_;
};

// Three 16-bit values (positions, box centres and sizes).
struct Xyz {
    int16_t x = 0, y = 0, z = 0;
};

// Objects as the editor's templates make them (every other byte zero); s is the block size.
// A floor quad: corners (-h,0,-h), (h,0,-h), (-h,0,h), (h,0,h) with h = s / 2; scale 1.
TslBlockObject FloorQuad(int16_t textureNo, int16_t s = 100, uint32_t flags = TslFlag::DEFAULT_INIT);
// A bottom-anchored billboard standing from height 0 to s: corners (-h,s,0), (h,s,0), (-h,0,0), (h,0,0).
TslBlockObject StandingQuad(int16_t textureNo, int16_t s = 100,
                            uint32_t flags = TslFlag::DEFAULT_INIT | TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM);
TslBlockObject MeshObject(int16_t meshNo, Xyz position = {}, Xyz boxCentre = {}, Xyz boxSize = {},
                          uint32_t flags = TslFlag::DEFAULT_INIT);
TslBlockObject CharaObject(int16_t charaNo, const char* motionName, Xyz position = {}, Xyz boxCentre = {},
                           Xyz boxSize = {}, uint32_t flags = TslFlag::DEFAULT_INIT);
TslBlockObject MessageObject(const char* text);   // flags 0, as the editor makes it

// Builds a map: header, tables and cells; Build() hands it to the library, Write() saves it as a map file.
class MapBuilder {
public:
    MapBuilder();                                                    // the default map
    MapBuilder& Size(int cols, int rows);                            // keeps the objects of cells that remain
    MapBuilder& BlockSize(int16_t size);
    MapBuilder& UserCode(const char* code);
    MapBuilder& Header(const std::function<void(TslMapHeader&)>& edit);    // sizes and counts: use the others
    MapBuilder& Texture(const char* fileName, double defaultScale = 1.0);
    MapBuilder& Mesh(const char* fileName, Xyz boxCentre = {}, Xyz boxSize = {});    // scale: meshScale
    MapBuilder& Chara(const char* fileName, const char* userCode = "");              // scale: charaScale
    MapBuilder& Add(int col, int row, const TslBlockObject& object);
    MapBuilder& CellReserved(int col, int row, const uint8_t (&head)[4], const uint8_t (&tail)[2]);
    // The same object (the template given) in every cell, count times each.
    MapBuilder& Fill(const TslBlockObject& object, int count);

    OwnedMap Build() const;
    // Writes the map through the map file writer, as WriteMap does.
    std::string Write(const TempFolder& folder, const std::string& name) const;

private:
    struct CellData {
        uint8_t head[4] = {}, tail[2] = {};
        std::vector<TslBlockObject> objects;
    };
    CellData& At(int col, int row);

    TslMapHeader header_;
    std::vector<TslTextureEntry> textures_;
    std::vector<TslMeshEntry> meshes_;
    std::vector<TslCharaEntry> charas_;
    std::vector<CellData> cells_;   // row-major
};

// Writes map through the map file writer into folder (name may hold folders, which are created); returns the
// native path. Throws when the writer fails.
std::string WriteMap(TslMap& map, const TempFolder& folder, const std::string& name);

// Everything a map holds, in file order and without pointers: header, tables, then per cell its 12-byte record
// (pointer slot zero) and its objects. Two maps hold the same content exactly when these bytes are equal.
std::vector<uint8_t> MapContent(const TslMap& map);

// Whether any array of a is also an array of b.
bool SharesArrays(const TslMap& a, const TslMap& b);

// Raw map file bytes, kept unscrambled while they are edited, for files no writer would make.
class MapBytes {
public:
    MapBytes();                                                      // a default header, nothing behind it
    static MapBytes FromFile(const std::string& nativePath);         // a map file's bytes, unscrambled

    MapBytes& Grid(int cols, int rows);                              // sets mapSize, appends empty cell records
    MapBytes& Set16(size_t offset, int16_t value);                   // forges a 16-bit value (counts, sizes)
    MapBytes& SetBytes(size_t offset, const std::string& bytes);     // forges bytes (magic, user code)
    MapBytes& Append(const void* bytes, size_t size);
    MapBytes& AppendZeros(size_t size);
    MapBytes& CutTail(size_t size);                                  // drops the last size bytes

    size_t Size() const { return plain_.size(); }
    const std::vector<uint8_t>& Plain() const { return plain_; }
    std::vector<uint8_t> Scrambled() const;                          // as a map file stores them
    std::string Write(const TempFolder& folder, const std::string& name) const;       // scrambled
    std::string WritePlain(const TempFolder& folder, const std::string& name) const;  // left unscrambled

private:
    std::vector<uint8_t> plain_;
};

}  // namespace fixture
