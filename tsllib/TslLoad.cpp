// The map file reader and the record scrambler.

#include "TslInternal.h"

#include "Cp932.h"
#include "Files.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace tsl {

void XorBytes(void* dst, const void* src, size_t len, uint8_t key)
{
    typedef uint8_t Block __attribute__((vector_size(16)));   // one SSE register; memcpy keeps it unaligned
    auto* out = static_cast<uint8_t*>(dst);
    const auto* in = static_cast<const uint8_t*>(src);
    Block wide;
    std::memset(&wide, key, sizeof wide);
    size_t i = 0;
    for (; i + 16 <= len; i += 16) {
        Block b;
        std::memcpy(&b, in + i, 16);
        b ^= wide;
        std::memcpy(out + i, &b, 16);
    }
    if (i + 8 <= len) {
        uint64_t word;
        std::memcpy(&word, in + i, 8);
        word ^= 0x0101010101010101ull * key;
        std::memcpy(out + i, &word, 8);
        i += 8;
    }
    for (; i < len; ++i) out[i] = static_cast<uint8_t>(in[i] ^ key);
}

namespace {

enum LoadResult { Loaded = 0, CannotRead = -1, NotAMap = -2, OtherUserCode = -3 };

// Reads a scrambled file front to back and hands out unscrambled bytes (unscrambled as they are copied out).
class ScrambledFile {
public:
    bool Open(const char* path)
    {
        file_ = plat::OpenRead(path);
        if (!file_) return false;
        struct stat st;
        if (::fstat(::fileno(file_.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        std::setvbuf(file_.get(), nullptr, _IONBF, 0);   // this class buffers
        size_ = static_cast<uint64_t>(st.st_size);
        capacity_ = static_cast<size_t>(std::min<uint64_t>(BufferSize, size_ + 1));
        buffer_ = std::make_unique_for_overwrite<uint8_t[]>(capacity_);
        return true;
    }

    // Bytes the file holds beyond what was read.
    uint64_t Remaining() const { return size_ > consumed_ ? size_ - consumed_ : 0; }

    // Copies the next n bytes, unscrambled, to dst. False when the file ends first.
    bool Read(void* dst, size_t n)
    {
        auto* out = static_cast<uint8_t*>(dst);
        while (n > 0) {
            if (pos_ == end_ && !Refill()) return false;
            const size_t take = std::min(n, end_ - pos_);
            XorBytes(out, buffer_.get() + pos_, take, static_cast<uint8_t>(TslMapKey[0]));
            pos_ += take;
            consumed_ += take;
            out += take;
            n -= take;
        }
        return true;
    }

private:
    static constexpr size_t BufferSize = 256 * 1024;

    bool Refill()
    {
        pos_ = 0;
        end_ = std::fread(buffer_.get(), 1, capacity_, file_.get());
        return end_ > 0;
    }

    plat::FilePtr file_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t capacity_ = 0, pos_ = 0, end_ = 0;
    uint64_t size_ = 0, consumed_ = 0;
};

// A map under construction; whatever it holds is freed unless it was handed over.
struct LocalMap {
    TslMap map;
    LocalMap() { Tsl_Func_ObjectInit(&map); }
    ~LocalMap() { Tsl_Func_Delete(&map); }
    LocalMap(const LocalMap&) = delete;
    LocalMap& operator=(const LocalMap&) = delete;
};

bool SameUserCode(const TslMapHeader& h, const char* userCode)
{
    const size_t fieldLength = plat::FieldLength(h.userCode, sizeof h.userCode);
    const size_t callerLength = strnlen(userCode, sizeof h.userCode + 1);
    return fieldLength == callerLength && std::memcmp(h.userCode, userCode, fieldLength) == 0;
}

// Bytes the tables and the cell records need at least; objects come on top.
uint64_t LeastBytesBehindHeader(const TslMapHeader& h)
{
    return uint64_t(RecordCount(h.textureCount)) * TslRecord::Texture +
           uint64_t(RecordCount(h.meshCount)) * TslRecord::Mesh +
           uint64_t(RecordCount(h.charaCount)) * TslRecord::Chara + uint64_t(CellCount(h)) * TslRecord::Cell;
}

template <typename Record>
bool ReadTable(ScrambledFile& in, int16_t count, Record*& table)
{
    const size_t n = RecordCount(count);
    if (n == 0) return true;
    table = static_cast<Record*>(std::malloc(n * sizeof(Record)));
    return table && in.Read(table, n * sizeof(Record));
}

// Reads one cell record and its objects. cellsAfter: cell records that must still follow in the file.
bool ReadCell(ScrambledFile& in, TslBlock& cell, uint64_t cellsAfter)
{
    uint8_t raw[TslRecord::Cell];
    if (!in.Read(raw, sizeof raw)) return false;
    std::memcpy(cell.reserved, raw, 4);              // bytes 4-7 are a pointer slot: never read
    std::memcpy(&cell.count, raw + 8, 2);
    std::memcpy(cell.reserved2, raw + 10, 2);
    cell.objects = nullptr;
    if (cell.count <= 0) return true;
    const uint64_t bytes = uint64_t(cell.count) * TslRecord::Object;
    if (bytes + cellsAfter * TslRecord::Cell > in.Remaining()) return false;   // refuse before allocating
    cell.objects = static_cast<TslBlockObject*>(std::malloc(bytes));
    if (!cell.objects) {
        cell.count = 0;
        return false;
    }
    return in.Read(cell.objects, bytes);
}

bool ReadGrid(ScrambledFile& in, TslMap& map)
{
    if (!Tsl_Func_MapCreate(&map)) return false;
    const uint64_t cells = CellCount(map.header);
    uint64_t done = 0;
    for (int r = 0; r < map.header.mapSize[2] && cells > 0; ++r)
        for (int c = 0; c < map.header.mapSize[0]; ++c)
            if (!ReadCell(in, map.grid[r][c], cells - ++done)) return false;
    return true;
}

int LoadMap(TslMap& target, const char* path, const char* userCode)
{
    ScrambledFile in;
    LocalMap local;
    TslMapHeader& h = local.map.header;
    if (!in.Open(path) || !in.Read(&h, TslRecord::Header)) return CannotRead;
    if (std::memcmp(h.magic, "TSL1", 4) != 0) return NotAMap;
    if (!SameUserCode(h, userCode)) return OtherUserCode;
    if (LeastBytesBehindHeader(h) > in.Remaining()) return CannotRead;     // counts claim more than the file holds
    if (!ReadTable(in, h.textureCount, local.map.textures) || !ReadTable(in, h.meshCount, local.map.meshes) ||
        !ReadTable(in, h.charaCount, local.map.charas) || !ReadGrid(in, local.map))
        return CannotRead;
    Tsl_Func_Delete(&target);
    target = local.map;
    Tsl_Func_ObjectInit(&local.map);   // handed over
    return Loaded;
}

}  // namespace
}  // namespace tsl

void Tsl_Func_Shuffle(void* dst, const void* src, int32_t len, const char* key)
{
    if (len <= 0 || !dst || !src || !key) return;
    tsl::XorBytes(dst, src, size_t(len), static_cast<uint8_t>(key[0]));
}

int Tsl_Func_Load(TslMap* map, const char* path, const char* userCode)
{
    if (!map || !path) return tsl::CannotRead;
    try {
        return tsl::LoadMap(*map, path, userCode ? userCode : "");
    } catch (...) {      // out of memory while opening or buffering: nothing was committed
        return tsl::CannotRead;
    }
}
