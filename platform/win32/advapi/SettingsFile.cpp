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

enum class ReadResult { Ok, Missing, TooLarge, Failed };

// Reads the whole file; why says what failed.
ReadResult ReadFile(const std::string& path, std::string& text, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = SystemError();
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st;
    ReadResult result = ReadResult::Ok;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        result = ReadResult::Failed;
    } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
        result = ReadResult::TooLarge;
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

} // namespace

std::string SettingsFilePath()
{
    return SettingsFolder() + "/settings.ini";
}

bool LoadSettings(Settings& settings)
{
    const std::string path = SettingsFilePath();
    std::string text;
    std::string why;
    switch (ReadFile(path, text, why)) {
    case ReadResult::Missing:
        settings.clear();
        return true;
    case ReadResult::Failed:
        Report("the settings file " + path + " cannot be read: " + why);
        return false;
    case ReadResult::TooLarge:
        why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        break;
    case ReadResult::Ok:
        if (auto parsed = ParseSettings(text, why)) {
            settings = std::move(*parsed);
            return true;
        }
        break;
    }
    if (!SetAside(path, why)) return false;
    settings.clear();
    return true;
}

bool SaveSettings(const Settings& settings)
{
    const std::string path = SettingsFilePath();
    const std::string text = FormatSettings(settings);
    if (text.size() > kMaxFileBytes) {
        Report("the settings would grow larger than " + std::to_string(kMaxFileBytes) + " bytes; " + path +
               " is left as it was");
        return false;
    }
    if (!MakeFolders(SettingsFolder(), 0700) || !plat::ReplaceFile(path, text, 0600)) {
        Report("the settings file " + path + " cannot be written: " + SystemError());
        return false;
    }
    return true;
}

} // namespace w32
