/*
 * Checks Tsl_Func_Load against map files built by the fixture. Written maps must read back with
 * equal content, and cell records and their objects must be read row by row. Each bad file must
 * give its result code: -1 for a file that cannot be read or ends early, -2 for a wrong magic, -3
 * for a user code that differs, and 0 otherwise. Every failing load is given a fully built map and
 * compared with a Snapshot taken before the call, so a failure must leave the caller's content and
 * array pointers as they were. Headers with odd counts are loaded as stored and then passed
 * through position move, blocking judge and copy.
 */
#include "MapFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using fixture::MapBuilder;
using fixture::MapBytes;
using fixture::MapContent;
using fixture::OwnedMap;
using fixture::TempFolder;

namespace {

// In a file without tables the first cell record starts at HeaderSize; ObjectSize is one stored
// object and is used to place byte offsets inside forged files.
constexpr size_t HeaderSize = sizeof(TslMapHeader);
constexpr size_t ObjectSize = sizeof(TslBlockObject);
// Columns are the int16 at MapSizeAt and rows the int16 four bytes further on (mapSize[2]); the
// tests below set grid sizes this way.
constexpr size_t MapSizeAt = offsetof(TslMapHeader, mapSize);

// A map with every kind of record, reserved bytes set throughout.
MapBuilder EveryRecord()
{
    // Every table gets an entry and cells get objects of each kind, so one round trip covers every
    // record layout.
    MapBuilder b;
    b.Size(2, 3).Texture("a.bmp").Mesh("m.x", {1, 2, 3}, {4, 5, 6}).Chara("c.mrl", "cc").Chara("d.mrl");
    // Reserved header bytes and mapPos are set to non-default values, so a read back is checked on
    // these bytes too and not only on the named fields.
    b.Header([](TslMapHeader& h) {
        std::memset(h.reserved224, 0x77, sizeof h.reserved224);
        h.reserved68[3] = 0xEE;
        h.mapPos[2] = 2;
    });
    TslBlockObject quad = fixture::FloorQuad(0);
    // Reserved bytes inside the quad's texture record are filled for the same reason.
    std::memset(quad.texture.reserved158, 0x42, sizeof quad.texture.reserved158);
    // Cell (1, 2) gets two objects, so the order of objects within a cell is part of the
    // comparison.
    b.Add(0, 0, quad).Add(1, 2, fixture::MeshObject(0)).Add(1, 2, fixture::CharaObject(1, "run"));
    b.Add(0, 1, fixture::MessageObject("note"));
    // Cell (1, 1) holds no objects, so this checks that an empty cell carries its two reserved
    // fields as well.
    b.CellReserved(1, 1, {0xA1, 0xA2, 0xA3, 0xA4}, {0xB1, 0xB2});
    return b;
}

// What the caller's map held, to check it is unchanged after a failed load.
struct Snapshot {
    // Keeps the array pointers next to the content bytes, so equality also shows that a failed
    // load left the same textures and grid arrays in place.
    explicit Snapshot(const TslMap& map) : content(MapContent(map)), textures(map.textures), grid(map.grid) {}
    bool operator==(const Snapshot&) const = default;
    std::vector<uint8_t> content;
    const void* textures;
    const void* grid;
};

}  // namespace

TEST(TslLoad, WrittenMapsReadBackEqual)
{
    TempFolder folder;
    // A default map, the full map and a coded 1 x 1 map cover the header alone, every record kind
    // and a non-empty user code.
    const MapBuilder builders[] = {MapBuilder(), EveryRecord(), MapBuilder().UserCode("Key").Size(1, 1)};
    for (size_t i = 0; i < std::size(builders); ++i) {
        SCOPED_TRACE(i);
        const OwnedMap written = builders[i].Build();
        const std::string path = builders[i].Write(folder, "m" + std::to_string(i) + ".tsl");
        // The target already holds a grid and a texture, so the load has to replace them rather
        // than fill an empty map.
        OwnedMap read = MapBuilder().Size(2, 2).Texture("previous.bmp").Build();   // its arrays get freed
        // The written map's own user code is passed, so the code check matches in every iteration.
        EXPECT_EQ(Tsl_Func_Load(read.get(), path.c_str(), written->header.userCode), 0);
        EXPECT_EQ(MapContent(*read.get()), MapContent(*written.get()));
    }
    // m0 is the default map, with no tables and no rows, so its file is exactly the header.
    EXPECT_EQ(fixture::ReadBytes(folder.File("m0.tsl")).size(), HeaderSize);   // a default map: the header alone
}

TEST(TslLoad, CellsAreStoredRowByRowWithTheirObjectsBehindThem)
{
    // 2 columns, 3 rows: cell (c, r) holds r * 2 + c + 1 message objects numbered "r,c,i".
    MapBytes bytes;
    // Two columns and three rows, with no tables, so the cell records start right after the
    // header.
    bytes.Set16(MapSizeAt, 2).Set16(MapSizeAt + 4, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            const int16_t count = static_cast<int16_t>(r * 2 + c + 1);
            // A stored cell is 12 bytes: four reserved bytes (here r and c, read back as
            // reserved[0] and [1]), four bytes where the pointer sits in memory, then the int16
            // object count at byte 8.
            uint8_t cell[12] = {uint8_t(r), uint8_t(c), 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};   // pointer slot not read
            std::memcpy(cell + 8, &count, 2);
            bytes.Append(cell, sizeof cell);
            // A cell's objects follow its record directly, before the next cell's record.
            for (int i = 0; i < count; ++i) {
                const TslBlockObject o = fixture::MessageObject(
                    (std::to_string(r) + "," + std::to_string(c) + "," + std::to_string(i)).c_str());
                bytes.Append(&o, sizeof o);
            }
        }
    TempFolder folder;
    OwnedMap map;
    ASSERT_EQ(Tsl_Func_Load(map.get(), bytes.Write(folder, "order.tsl").c_str(), ""), 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            const TslBlock& cell = map.Cell(c, r);
            EXPECT_EQ(cell.reserved[0], r);
            EXPECT_EQ(cell.reserved[1], c);
            // Worked example: cell (1, 2) holds 2 * 2 + 1 + 1 = 6 objects, and its last message is
            // "2,1,5". ASSERT stops the loop before a wrong count is used as an index.
            ASSERT_EQ(cell.count, r * 2 + c + 1);
            const std::string last = std::to_string(r) + "," + std::to_string(c) + "," + std::to_string(cell.count - 1);
            EXPECT_STREQ(cell.objects[cell.count - 1].message.message, last.c_str());
        }
}

TEST(TslLoad, ResultCodesAndTheCallersMapOnFailure)
{
    TempFolder folder;
    const std::string full = EveryRecord().Write(folder, "full.tsl");
    const MapBytes coded = MapBytes::FromFile(MapBuilder().UserCode("Abc").Write(folder, "coded.tsl"));
    std::string eighteen(18, 'k');
    // Fills all 18 bytes of the userCode field with 'k', leaving no terminator inside the field.
    const MapBytes unterminated = MapBytes().SetBytes(offsetof(TslMapHeader, userCode), eighteen);
    // A map whose cell (1, 1) holds ten objects; the file ends inside the tenth.
    const std::string tenth =
        MapBytes::FromFile(MapBuilder().Size(2, 2).Add(0, 0, fixture::FloorQuad(0)).Write(folder, "t.tsl"))
            .Set16(HeaderSize + 12 + ObjectSize + 12 + 12 + 8, 10)   // cell (1, 1)'s count
            .AppendZeros(9 * ObjectSize + 100)
            .Write(folder, "tenth.tsl");

    // Each case pairs a file with the user code passed to the load and the expected result. The
    // tenth file has one object in cell (0, 0), so cell (1, 1)'s count lies past the header, 12 +
    // ObjectSize bytes for cell (0, 0), two more 12-byte records and 8 bytes. Setting that count
    // to 10 and appending nine objects and 100 bytes ends the file inside the tenth object.
    const struct {
        const char* what;
        std::string path;
        const char* userCode;
        int expected;
    } cases[] = {
        {"missing file", folder.File("none.tsl"), "", -1},
        {"a folder", folder.Path().string(), "", -1},
        {"shorter than a header", MapBytes().CutTail(1).Write(folder, "short.tsl"), "", -1},
        {"empty file", MapBytes().CutTail(HeaderSize).Write(folder, "empty.tsl"), "", -1},
        {"ends inside the tenth object", tenth, "", -1},
        {"ends inside a table", MapBytes::FromFile(full).CutTail(MapBytes::FromFile(full).Size() - 700)
                                    .Write(folder, "table.tsl"), "", -1},
        {"fourth magic byte differs, code matches", MapBytes(coded).SetBytes(3, "2").Write(folder, "magic.tsl"),
         "Abc", -2},
        {"stored unscrambled", MapBytes().WritePlain(folder, "plain.tsl"), "", -2},
        {"code missing", coded.Write(folder, "c1.tsl"), "", -3},
        {"code in other case", coded.Write(folder, "c2.tsl"), "abc", -3},
        {"code longer", coded.Write(folder, "c3.tsl"), "Abcd", -3},
        {"code prefix", coded.Write(folder, "c4.tsl"), "Ab", -3},
        {"code equal", coded.Write(folder, "c5.tsl"), "Abc", 0},
        {"unterminated code, same 18 bytes", unterminated.Write(folder, "u1.tsl"), eighteen.c_str(), 0},
        {"unterminated code, 17 bytes", unterminated.Write(folder, "u2.tsl"), eighteen.c_str() + 1, -3},
        {"unterminated code, 19 bytes", unterminated.Write(folder, "u3.tsl"), "kkkkkkkkkkkkkkkkkkk", -3},
        {"empty code given as null", MapBytes().Write(folder, "n.tsl"), nullptr, 0},
        {"bytes after the last record", MapBytes::FromFile(full).AppendZeros(50).Write(folder, "extra.tsl"), "", 0},
        {"other version text", MapBytes().SetBytes(4, "0.99").Write(folder, "v.tsl"), "", 0},
    };
    // The table shows these rules. The magic is the first four bytes: changing byte 3 gives -2,
    // while other text at byte 4 still loads. A file not stored scrambled fails as a wrong magic.
    // The code must match exactly, case and length included, and null counts as an empty code.
    // Bytes after the last record are ignored. Cutting the full file to 700 bytes leaves 36 bytes
    // past the 664-byte header.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh full map, so a failure has content and arrays that it must
        // keep.
        OwnedMap map = EveryRecord().Build();
        const Snapshot before(*map.get());
        EXPECT_EQ(Tsl_Func_Load(map.get(), c.path.c_str(), c.userCode), c.expected);
        // Only failed loads must leave the map untouched; a successful load replaces it.
        if (c.expected != 0) {
            EXPECT_TRUE(Snapshot(*map.get()) == before);
        }
    }
}

TEST(TslLoad, ReadsAWindowsStylePath)
{
    TempFolder folder;
    MapBuilder().UserCode("w").Write(folder, "Maps/Field.tsl");
    // Loads relative to this folder. The path given differs from the stored one in case and
    // separator and must still be found.
    fixture::CurrentFolder here(folder.Path());
    OwnedMap map;
    EXPECT_EQ(Tsl_Func_Load(map.get(), "maps\\FIELD.TSL", "w"), 0);
}

TEST(TslLoad, CountsClaimingMoreThanTheFileHoldsGiveMinusOne)
{
    TempFolder folder;
    // In a file without tables the first cell record starts at HeaderSize, and its count is 8
    // bytes into that record.
    const size_t cellCountAt = HeaderSize + 8;
    // Each header or cell count claims more records than the remaining bytes hold. For example,
    // the 36 zeros after the 664-byte header make the first file 700 bytes.
    const struct { const char* what; MapBytes bytes; } cases[] = {
        {"32767 x 32767 cells in 700 bytes", MapBytes().Set16(MapSizeAt, 32767).Set16(MapSizeAt + 4, 32767)
                                                  .AppendZeros(36)},
        {"32767 textures", MapBytes().Set16(offsetof(TslMapHeader, textureCount), 32767).AppendZeros(400)},
        {"32767 characters", MapBytes().Set16(offsetof(TslMapHeader, charaCount), 32767).AppendZeros(400)},
        {"a cell claiming 32767 objects", MapBytes().Grid(1, 1).Set16(cellCountAt, 32767).AppendZeros(208 * 3)},
        {"a first cell eating the records of the others", MapBytes().Grid(3, 3).Set16(cellCountAt, 1)
                                                              .AppendZeros(100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.bytes.Write(folder, "forged.tsl");
        OwnedMap map = EveryRecord().Build();
        const Snapshot before(*map.get());
        // Every forged file must fail with -1 and leave the caller's map as the snapshot recorded
        // it.
        EXPECT_EQ(Tsl_Func_Load(map.get(), path.c_str(), ""), -1);
        EXPECT_TRUE(Snapshot(*map.get()) == before);
    }
}

TEST(TslLoad, HeadersBreakingTheInvariantsAreReadAsTheyAre)
{
    // Counts and sizes of zero or below stand for no records; blockSize 0 is kept. Every operation copes.
    TempFolder folder;
    // Negative and zero values in each count and size field of the header, and in a cell count.
    const struct { const char* what; MapBytes bytes; } cases[] = {
        {"negative table counts", MapBytes().Set16(offsetof(TslMapHeader, textureCount), -1)
                                      .Set16(offsetof(TslMapHeader, meshCount), -32768)
                                      .Set16(offsetof(TslMapHeader, charaCount), -7)},
        {"negative columns", MapBytes().Set16(MapSizeAt, -5).Set16(MapSizeAt + 4, 3)},
        {"negative rows", MapBytes().Set16(MapSizeAt, 4).Set16(MapSizeAt + 4, -2)},
        {"no columns", MapBytes().Set16(MapSizeAt, 0).Set16(MapSizeAt + 4, 3)},
        {"negative cell count", MapBytes().Grid(2, 1).Set16(HeaderSize + 8, -3)},
        {"block size 0", MapBytes().Grid(2, 2).Set16(offsetof(TslMapHeader, blockSize), 0)},
        {"negative block size", MapBytes().Grid(2, 2).Set16(offsetof(TslMapHeader, blockSize), -100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedMap map;
        ASSERT_EQ(Tsl_Func_Load(map.get(), c.bytes.Write(folder, "odd.tsl").c_str(), ""), 0);
        // The header is kept byte for byte as the unscrambled file holds it, odd values included.
        EXPECT_EQ(std::vector<uint8_t>(c.bytes.Plain().begin(), c.bytes.Plain().begin() + HeaderSize),
                  std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&map->header),
                                       reinterpret_cast<uint8_t*>(&map->header) + HeaderSize));
        const TslMapHeader header = map->header;
        // MapPositionMove must return 0 exactly when blockSize is below one, and report clamped
        // axes otherwise.
        EXPECT_EQ(Tsl_Func_MapPositionMove(map.get(), 0, 250, 0, 250) == 0, header.blockSize < 1);
        TslBox box{};
        TslPos cell{};
        TslBlockObject* object = nullptr;
        // No case holds objects, so nothing can block the mover.
        EXPECT_FALSE(Tsl_Func_BlockingJudge(map.get(), {0, 0, 0, 1000, 1000, 1000}, 2, &box, &cell, &object));
        // The copy must reproduce the odd header and the grid content unchanged.
        OwnedMap copy(map);
        EXPECT_EQ(MapContent(*copy.get()), MapContent(*map.get()));
    }
}
