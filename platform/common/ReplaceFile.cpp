/*
 * Replaces a file by writing a temporary file in the same folder, syncing it and renaming it over
 * the target. Keeping the temporary file beside the target keeps the rename within one file
 * system.
 */
#include "ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace plat {
namespace {

// The file a replacement lands in: the target of a symbolic link, else the path itself.
std::string LandingFile(const std::string& native)
{
    struct stat st;
    // A path that is not a link, or that lstat cannot read, is the target itself; when realpath
    // fails, the link path is used.
    if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(native.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : native;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/x" gives "/" and a bare "x" gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // Interrupted writes are retried; a zero-byte write counts as failure so the loop cannot
        // spin forever.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

void SyncFolder(const std::string& folder) // makes the rename itself durable
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool ReplaceFile(const std::string& nativePath, std::string_view bytes, unsigned mode)
{
    const std::string target = LandingFile(nativePath);
    const std::string folder = FolderOf(target);
    std::string temporary = folder + "/.replace-XXXXXX";
    std::vector<char> pattern(temporary.begin(), temporary.end());
    pattern.push_back('\0');
    // mkostemp fills in the Xs in place, so it needs this writable, NUL-terminated copy; the new
    // file starts with mode 0600 until fchmod sets the requested bits.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    temporary = pattern.data();
    bool ok = ::fchmod(fd, mode & 07777) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close runs even after an earlier failure, and its own error also fails the replacement.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace plat
