#include "TslMapWriter.h"

#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr size_t CellRecordSize = 12;

// Whether every count above zero has its array, so that the file will hold what its counts claim.
bool IsConsistent(const TslMap& map)
{
    const TslMapHeader& h = map.header;
    if ((h.textureCount > 0 && !map.textures) || (h.meshCount > 0 && !map.meshes) ||
        (h.charaCount > 0 && !map.charas))
        return false;
    if (h.mapSize[2] <= 0 || h.mapSize[0] <= 0) return true;
    if (!map.grid) return false;
    for (int r = 0; r < h.mapSize[2]; ++r) {
        if (!map.grid[r]) return false;
        for (int c = 0; c < h.mapSize[0]; ++c)
            if (map.grid[r][c].count > 0 && !map.grid[r][c].objects) return false;
    }
    return true;
}

// The file the save replaces: a symbolic link is followed, so the link stays and its target gets the new bytes.
std::string ReplacedFile(const std::string& native)
{
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(native.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : native;
}

// A new file beside target, with a name nothing else uses, created with the modes a new file gets (or the
// modes of the file it will replace).
class TemporaryFile {
public:
    bool Create(const std::string& target)
    {
        const size_t slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        // At most 200 bytes of the target's name, so that the temporary name stays within the 255 a name may take.
        const std::string leaf = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200);
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = folder + "." + leaf + "." + std::to_string(random() % 1000000000u) + ".tmp";
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) return false;
        struct stat st;
        if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
        return true;
    }

    ~TemporaryFile()
    {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty() && !kept_) ::unlink(path_.c_str());
    }

    bool Write(const uint8_t* bytes, size_t n)
    {
        while (n > 0) {
            const ssize_t written = ::write(fd_, bytes, n);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            bytes += written;
            n -= size_t(written);
        }
        return true;
    }

    // Flushes to disk, closes and renames the file over target.
    bool Commit(const std::string& target)
    {
        if (::fsync(fd_) != 0) return false;
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 || ::rename(path_.c_str(), target.c_str()) != 0) return false;
        kept_ = true;
        SyncFolder(target);
        return true;
    }

private:
    static void SyncFolder(const std::string& target)   // makes the rename itself durable
    {
        const size_t slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }

    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

// Scrambles records into a large buffer and writes it out whenever it fills.
class RecordWriter {
public:
    explicit RecordWriter(TemporaryFile& file) : file_(file), buffer_(std::make_unique<uint8_t[]>(BufferSize)) {}

    bool Put(const void* record, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(record);
        while (size > 0) {
            if (used_ == BufferSize && !Flush()) return false;
            const size_t take = std::min(size, BufferSize - used_);
            Tsl_Func_Shuffle(buffer_.get() + used_, bytes, int32_t(take), TslMapKey);
            used_ += take;
            bytes += take;
            size -= take;
        }
        return true;
    }

    bool Flush()
    {
        const bool ok = file_.Write(buffer_.get(), used_);
        used_ = 0;
        return ok;
    }

private:
    static constexpr size_t BufferSize = 256 * 1024;
    TemporaryFile& file_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t used_ = 0;
};

bool PutCell(RecordWriter& out, const TslBlock& cell)
{
    uint8_t record[CellRecordSize] = {};
    std::memcpy(record, cell.reserved, 4);           // bytes 4-7: the pointer slot, stored as zero
    std::memcpy(record + 8, &cell.count, 2);
    std::memcpy(record + 10, cell.reserved2, 2);
    if (!out.Put(record, sizeof record)) return false;
    return cell.count <= 0 || out.Put(cell.objects, size_t(cell.count) * sizeof(TslBlockObject));
}

bool PutMap(RecordWriter& out, const TslMap& map)
{
    const TslMapHeader& h = map.header;
    if (!out.Put(&h, sizeof h)) return false;
    for (int i = 0; i < h.textureCount; ++i)
        if (!out.Put(&map.textures[i], sizeof(TslTextureEntry))) return false;
    for (int i = 0; i < h.meshCount; ++i)
        if (!out.Put(&map.meshes[i], sizeof(TslMeshEntry))) return false;
    for (int i = 0; i < h.charaCount; ++i)
        if (!out.Put(&map.charas[i], sizeof(TslCharaEntry))) return false;
    for (int r = 0; r < h.mapSize[2]; ++r)
        for (int c = 0; c < h.mapSize[0]; ++c)
            if (!PutCell(out, map.grid[r][c])) return false;
    return out.Flush();
}

bool Save(TslMap& map, const char* path)
{
    if (!IsConsistent(map)) return false;
    const std::optional<std::string> native = plat::ResolveForWrite(path);
    if (!native) return false;
    const std::string target = ReplacedFile(*native);
    TemporaryFile file;
    if (!file.Create(target)) return false;
    RecordWriter out(file);
    return PutMap(out, map) && file.Commit(target);
}

}  // namespace

bool TslMapWriter_Save(TslMap* map, const char* path)
{
    if (!map) return false;
    std::memcpy(map->header.version, "1.00", 4);
    if (!path) return false;
    try {
        return Save(*map, path);
    } catch (...) {      // out of memory: the temporary file is gone, the target untouched
        return false;
    }
}
