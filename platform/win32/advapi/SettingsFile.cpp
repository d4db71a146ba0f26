// Reading, setting aside and replacing the settings file.

#include "SettingsFile.h"

#include "ReplaceFile.h"
#include "UserFolders.h"
#include "win32/Backend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace w32 {
namespace {

constexpr size_t kMaxFileBytes = 1 << 20; // far above what the programs keep; bounds what a read allocates
// File systems keep time stamps as coarse as 2 s: a file changed less than this before it was read may change again
// without a new time stamp. Its identity cannot tell, its bytes can.
constexpr time_t kStampSeconds = 2;

std::string SettingsFolder()
{
    return ConfigHome() + "/tessaly";
}

std::string SystemError()
{
    return std::strerror(errno);
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

timespec Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

enum class ReadResult { Ok, Missing, TooLarge, Failed };

// Reads the whole file; st gets the file as it was opened, why what failed. Anything but a regular file is refused
// without waiting for it (a FIFO would wait for a writer).
ReadResult ReadFile(const std::string& path, std::string& text, struct stat& st, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = SystemError();
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    ReadResult result = ReadResult::Ok;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        result = ReadResult::Failed;
    } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
        result = ReadResult::TooLarge;
    else if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK); // reads of the file itself may wait
    std::string bytes;
    char chunk[16384];
    while (result == ReadResult::Ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = SystemError();
            result = ReadResult::Failed;
        } else if (bytes.size() + size_t(n) > kMaxFileBytes)
            result = ReadResult::TooLarge; // grew while read
        else
            bytes.append(chunk, size_t(n));
    }
    ::close(fd);
    if (result == ReadResult::Ok) text = std::move(bytes);
    return result;
}

// Moves the damaged file to a name nothing uses yet and says so.
bool SetAside(const std::string& path, const std::string& why)
{
    std::string aside = path + ".damaged";
    for (int n = 2; Exists(aside); ++n) aside = path + ".damaged." + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        Report("the settings file " + path + " is damaged (" + why + ") and cannot be moved aside (" + SystemError() +
               "); it is left as it is and the settings cannot be used");
        return false;
    }
    Report("the settings file " + path + " is damaged (" + why + "); it was moved to " + aside +
           " and the settings start anew");
    return true;
}

SettingsFile::Identity IdentityOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool Same(const SettingsFile::Identity& identity, const struct stat& st)
{
    return identity.device == st.st_dev && identity.inode == st.st_ino && identity.size == st.st_size &&
           identity.modified.tv_sec == st.st_mtim.tv_sec && identity.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// Whether a file with that time stamp, looked at when given, may yet change without a new time stamp.
bool Recent(const timespec& modified, const timespec& when)
{
    const time_t since = when.tv_sec - kStampSeconds;
    return modified.tv_sec > since || (modified.tv_sec == since && modified.tv_nsec > when.tv_nsec);
}

} // namespace

std::string SettingsFilePath()
{
    return SettingsFolder() + "/settings.ini";
}

Settings* SettingsFile::Load()
{
    const std::string path = SettingsFilePath();
    const timespec readAt = Now(); // taken first: whatever changes the file later stamps it no earlier
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return Refuse(path, SystemError());
        settings_ = Settings();
        return Keep(path, std::nullopt, {}, readAt);
    }
    if (!S_ISREG(st.st_mode)) return Refuse(path, "not a regular file");
    if (valid_ && path == path_ && identity_ && Same(*identity_, st) && !recent_) return &settings_;

    std::string text;
    std::string why;
    switch (ReadFile(path, text, st, why)) {
    case ReadResult::Missing:
        settings_ = Settings();
        return Keep(path, std::nullopt, {}, readAt);
    case ReadResult::Failed:
        return Refuse(path, why);
    case ReadResult::TooLarge:
        why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        break;
    case ReadResult::Ok:
        if (valid_ && path == path_ && text == text_) return Keep(path, IdentityOf(st), std::move(text), readAt);
        if (auto parsed = ParseSettings(text, why)) {
            settings_ = std::move(*parsed);
            return Keep(path, IdentityOf(st), std::move(text), readAt);
        }
        break;
    }
    valid_ = false;
    if (!SetAside(path, why)) return nullptr;
    settings_ = Settings();
    return Keep(path, std::nullopt, {}, readAt);
}

bool SettingsFile::Save()
{
    std::string text = FormatSettings(settings_);
    valid_ = false; // until the file is known to hold the settings
    if (text.size() > kMaxFileBytes) {
        Report("the settings would grow larger than " + std::to_string(kMaxFileBytes) + " bytes; " + path_ +
               " is left as it was");
        return false;
    }
    if (!MakeFolders(path_.substr(0, path_.rfind('/')), 0700) || !plat::ReplaceFile(path_, text, 0600)) {
        Report("the settings file " + path_ + " cannot be written: " + SystemError());
        return false;
    }
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) {
        Keep(path_, IdentityOf(st), std::move(text), Now());
        recent_ = true; // just written: another writer may follow within the same time stamp
    }
    return true;
}

Settings* SettingsFile::Keep(const std::string& path, std::optional<Identity> identity, std::string text,
                             const timespec& readAt)
{
    valid_ = true;
    path_ = path;
    identity_ = identity;
    text_ = std::move(text);
    recent_ = identity && Recent(identity->modified, readAt);
    return &settings_;
}

Settings* SettingsFile::Refuse(const std::string& path, const std::string& why)
{
    valid_ = false;
    Report("the settings file " + path + " cannot be read: " + why);
    return nullptr;
}

} // namespace w32
