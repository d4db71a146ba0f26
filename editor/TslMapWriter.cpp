#include "TslMapWriter.h"

#include "Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

TslMapWriterHooks g_TslMapWriterHooks;

namespace {

constexpr size_t CellRecordSize = 12;
constexpr int MaxLinkHops = 40;     // as the kernel allows when it resolves a path
constexpr int MaxAttempts = 100;    // rounds lost to other saves of the same target before giving up

void Reached(TslMapWriterStage stage)
{
    if (g_TslMapWriterHooks.reached) g_TslMapWriterHooks.reached(stage);
}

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

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Every later call names files relative to the open folder, so that a target whose path is near the length limit
// saves as well as any other.
struct Target {
    Fd folder;
    std::string name;
};

bool SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name.empty() && name != "." && name != "..";
}

Fd OpenFolder(int base, const std::string& folder)
{
    return Fd(::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The file a save replaces. Symbolic links are followed, each relative to the folder of the link, so that the link
// stays and the file it names gets the new bytes.
std::optional<Target> OpenTarget(const std::string& native)
{
    Target target;
    std::string folder;
    if (!SplitPath(native, folder, target.name)) return std::nullopt;
    target.folder = OpenFolder(AT_FDCWD, folder);
    for (int hop = 0; target.folder && hop <= MaxLinkHops; ++hop) {
        char link[PATH_MAX];
        const ssize_t length = ::readlinkat(target.folder.get(), target.name.c_str(), link, sizeof link);
        if (length < 0) {
            if (errno == EINVAL || errno == ENOENT) return target;  // a file, or nothing yet
            return std::nullopt;
        }
        if (size_t(length) == sizeof link || !SplitPath(std::string(link, size_t(length)), folder, target.name))
            return std::nullopt;
        target.folder = OpenFolder(target.folder.get(), folder);   // an absolute folder ignores the base
    }
    return std::nullopt;
}

// The one name under which a save of target stages its file before it replaces the target, so that an
// interrupted save leaves at most this file, and the next save of the target clears it.
std::string StagingName(const Target& target)
{
    static constexpr char Prefix[] = ".", Suffix[] = ".saving";
    long nameMax = ::fpathconf(target.folder.get(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    const size_t added = sizeof Prefix + sizeof Suffix - 2;
    const size_t room = size_t(nameMax) > added ? size_t(nameMax) - added : 0;
    size_t keep = std::min(target.name.size(), room);
    while (keep > 0 && keep < target.name.size() && (uint8_t(target.name[keep]) & 0xC0) == 0x80)
        --keep;   // whole UTF-8 characters
    return Prefix + target.name.substr(0, keep) + Suffix;
}

bool Lock(int fd)
{
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return false;
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether name in folder is still the file open as fd.
bool StillNamed(int folder, const std::string& name, int fd)
{
    struct stat named, open;
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           SameFile(named, open);
}

// Every save holds the lock on its staging file from before the file has the staging name until the name is gone
// (renamed over the target or removed). So once the lock on a file under that name is granted and the name still
// holds it, its writer is gone and the file is stale. Blocks while another save of the same target runs. True when
// the name is free.
bool ClearStale(int folder, const std::string& staging)
{
    int fd = ::openat(folder, staging.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)   // a file that took the modes of a read-only target
        fd = ::openat(folder, staging.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const Fd stale(fd);
    if (!stale) return errno == ENOENT;
    struct stat st;
    if (::fstat(stale.get(), &st) != 0 || !S_ISREG(st.st_mode) || !Lock(stale.get())) return false;
    if (StillNamed(folder, staging, stale.get()) && ::unlinkat(folder, staging.c_str(), 0) != 0) return errno == ENOENT;
    return true;
}

// The new file takes the modes of the file it replaces.
void KeepModes(const Target& target, int fd)
{
    struct stat st;
    if (::fstatat(target.folder.get(), target.name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777);
}

// Makes the rename itself durable.
void SyncFolder(const Target& target)
{
    const Fd folder(::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.get());
}

bool WriteAll(int fd, const uint8_t* bytes, size_t n)
{
    while (n > 0) {
        const ssize_t written = ::write(fd, bytes, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        n -= size_t(written);
    }
    return true;
}

// Scrambles records into a large buffer and writes it out whenever it fills.
class RecordWriter {
public:
    explicit RecordWriter(int fd) : fd_(fd), buffer_(std::make_unique<uint8_t[]>(BufferSize)) {}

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
        const bool ok = WriteAll(fd_, buffer_.get(), used_);
        used_ = 0;
        if (ok) Reached(TslMapWriterStage::Writing);
        return ok;
    }

private:
    static constexpr size_t BufferSize = 256 * 1024;
    int fd_;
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

// The whole file into fd, flushed to disk.
bool PutMap(int fd, const TslMap& map)
{
    RecordWriter out(fd);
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
    return out.Flush() && ::fsync(fd) == 0;
}

enum class Outcome { Saved, Failed, Unsupported };
enum class Link { Done, NameTaken, Unsupported, Failed };

// Gives the unnamed file fd the name staging in folder.
Link LinkIn(int fd, int folder, const std::string& staging)
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, folder, staging.c_str(), AT_SYMLINK_FOLLOW) == 0) return Link::Done;
    if (errno == ENOENT)   // no /proc: the direct form, which older kernels allow only to privileged callers
        if (::linkat(fd, "", folder, staging.c_str(), AT_EMPTY_PATH) == 0) return Link::Done;
    if (errno == EEXIST) return Link::NameTaken;
    return errno == ENOENT || errno == EPERM ? Link::Unsupported : Link::Failed;
}

// Writes the file without a name, so that the system discards it if the program dies, and links it in under the
// staging name only once it is complete and on disk, then renames it over the target. Unsupported where the file
// system has no unnamed files or they cannot be linked in.
Outcome SaveUnnamed(const Target& target, const std::string& staging, const TslMap& map)
{
    if (g_TslMapWriterHooks.namedTemporary) return Outcome::Unsupported;
    const int folder = target.folder.get();
    const Fd file(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (!file) return Outcome::Unsupported;
    if (!Lock(file.get())) return Outcome::Failed;
    KeepModes(target, file.get());
    if (!PutMap(file.get(), map)) return Outcome::Failed;
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        const Link linked = LinkIn(file.get(), folder, staging);
        if (linked == Link::NameTaken) {
            if (!ClearStale(folder, staging)) return Outcome::Failed;
            continue;
        }
        if (linked != Link::Done) return linked == Link::Unsupported ? Outcome::Unsupported : Outcome::Failed;
        Reached(TslMapWriterStage::Linked);
        if (::renameat(folder, staging.c_str(), folder, target.name.c_str()) == 0) return Outcome::Saved;
        ::unlinkat(folder, staging.c_str(), 0);   // still ours: the lock kept every other save away from it
        return Outcome::Failed;
    }
    return Outcome::Failed;
}

// The staging file created and locked, or nothing.
Fd CreateStaging(const Target& target, const std::string& staging)
{
    const int folder = target.folder.get();
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        Fd file(::openat(folder, staging.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file) {
            if (errno != EEXIST || !ClearStale(folder, staging)) return Fd();
            continue;
        }
        if (!Lock(file.get())) {
            ::unlinkat(folder, staging.c_str(), 0);
            return Fd();
        }
        if (StillNamed(folder, staging, file.get())) return file;   // else taken for stale before it was locked
    }
    return Fd();
}

// Where files cannot be made without a name: the staging file is written under its name and renamed over the
// target once complete.
bool SaveNamed(const Target& target, const std::string& staging, const TslMap& map)
{
    const Fd file = CreateStaging(target, staging);
    if (!file) return false;
    KeepModes(target, file.get());
    const int folder = target.folder.get();
    bool written = false;
    try {
        written = PutMap(file.get(), map);
    } catch (...) {
        ::unlinkat(folder, staging.c_str(), 0);
        throw;
    }
    if (written && ::renameat(folder, staging.c_str(), folder, target.name.c_str()) == 0) return true;
    ::unlinkat(folder, staging.c_str(), 0);
    return false;
}

bool Save(const TslMap& map, const char* path)
{
    if (!IsConsistent(map)) return false;
    const std::optional<std::string> native = plat::ResolveForWrite(path);
    if (!native) return false;
    const std::optional<Target> target = OpenTarget(*native);
    if (!target) return false;
    const std::string staging = StagingName(*target);
    Outcome outcome = SaveUnnamed(*target, staging, map);
    if (outcome == Outcome::Unsupported) outcome = SaveNamed(*target, staging, map) ? Outcome::Saved : Outcome::Failed;
    if (outcome != Outcome::Saved) return false;
    SyncFolder(*target);
    return true;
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
