/*
 * Turns CP932 paths, possibly Windows-style, into native UTF-8 paths and reads files through them.
 * Resolve first tries the converted name as it stands. It then parses it as a Windows name and
 * walks its components one by one with LookUp, starting from "/" or the current folder. For
 * absolute names it finally retries ever shorter trailing parts under the current folder.
 * ResolveForWrite reuses Resolve without that last step and then resolves only the folder, keeping
 * the leaf as given. OpenRead and ReadWholeFile sit on top of ResolveFile.
 */
#include "Files.h"

#include "Cp932.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace plat {
namespace {

enum class Kind { File, Folder };

// stat follows symbolic links, so a link to a regular file counts as a file; any stat failure,
// missing or not permitted, reads as absent.
bool Is(const std::string& native, Kind kind)
{
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) return false;
    return kind == Kind::File ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
}

// Only A to Z are folded, so bytes of 0x80 and above must match exactly; "ReadMe.TXT" matches
// "readme.txt", but accented UTF-8 letters of differing case do not.
bool SameIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// An empty folder keeps the name relative to the current folder, and a trailing slash is not
// doubled: Join("/", "a") gives "/a", not "//a".
std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Finds name (UTF-8) inside folder ("" is the current folder): exactly, then ignoring ASCII case.
std::optional<std::string> LookUp(const std::string& folder, const std::string& name, Kind kind)
{
    // These never need a directory scan; they only ever name folders, so asking for them as a file
    // fails.
    if (name == "." || name == "..") {
        const std::string path = Join(folder, name);
        return Is(path, Kind::Folder) && kind == Kind::Folder ? std::optional(path) : std::nullopt;
    }
    const std::string exact = Join(folder, name);
    if (Is(exact, kind)) return exact;
    // The deleter closes the directory on every return below.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir) return std::nullopt;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string candidate = entry->d_name;
        if (SameIgnoringAsciiCase(candidate, name) && Is(Join(folder, candidate), kind)) matches.push_back(candidate);
    }
    if (matches.empty()) return std::nullopt;
    // Sorting makes the result independent of readdir order: with both "ABC" and "abc" present,
    // "ABC" wins because upper-case bytes sort first.
    std::sort(matches.begin(), matches.end());
    return Join(folder, matches.front());
}

// Walks components (UTF-8) from base; every component but the last is a folder.
std::optional<std::string> Walk(std::string base, const std::vector<std::string>& parts, size_t from, Kind kind)
{
    // With no components left, base itself is the answer, and only when a folder is wanted; an
    // empty base stands for ".".
    if (from >= parts.size()) return kind == Kind::Folder ? std::optional(base.empty() ? "." : base) : std::nullopt;
    for (size_t i = from; i < parts.size(); ++i) {
        // Every component before the last must be a folder, whatever kind the caller asked for.
        const Kind want = i + 1 == parts.size() ? kind : Kind::Folder;
        auto next = LookUp(base, parts[i], want);
        if (!next) return std::nullopt;
        base = std::move(*next);
    }
    return base;
}

struct WindowsName {
    std::vector<std::string> parts;   // UTF-8
    bool absolute = false;
};

// Any drive letter maps to "/" and is dropped: "C:\Data\a.bmp" becomes absolute with parts
// {"Data", "a.bmp"}. If any component has no UTF-8 form, the whole name fails.
std::optional<WindowsName> ParseWindowsName(const char* cp932Path)
{
    const std::string_view path(cp932Path);
    WindowsName name;
    std::string_view rest = path;
    // The cast keeps isalpha defined for bytes of 0x80 and above.
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        name.absolute = true;
        rest.remove_prefix(2);
    } else if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
        name.absolute = true;
    }
    for (const std::string& part : SplitCp932Path(rest)) {
        auto utf8 = Cp932ToUtf8(part);
        if (!utf8) return std::nullopt;
        name.parts.push_back(std::move(*utf8));
    }
    return name;
}

// fallBack: a Windows absolute name that does not exist may resolve to a trailing part under the current folder
// (never for a file about to be written, which would then replace an unrelated file).
std::optional<std::string> Resolve(const char* cp932Path, Kind kind, bool fallBack = true)
{
    // A null or empty path never resolves.
    if (!cp932Path || !*cp932Path) return std::nullopt;
    const auto native = Cp932ToUtf8(cp932Path);
    if (!native) return std::nullopt;
    if (Is(*native, kind)) return native;
    const auto name = ParseWindowsName(cp932Path);
    if (!name || name->parts.empty()) return std::nullopt;
    // The first attempt follows step 2 of the header, from "/" when the name is absolute and from
    // the current folder otherwise.
    if (auto found = Walk(name->absolute ? "/" : "", name->parts, 0, kind)) return found;
    if (!name->absolute || !fallBack) return std::nullopt;
    // For "C:\Game\Data\x.map" this tries "Game/Data/x.map", then "Data/x.map", then "x.map", each
    // under the current folder.
    for (size_t from = 0; from < name->parts.size(); ++from)    // longest trailing part first
        if (auto found = Walk("", name->parts, from, kind)) return found;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ResolveFile(const char* cp932Path) { return Resolve(cp932Path, Kind::File); }

std::optional<std::string> ResolveFolder(const char* cp932Path) { return Resolve(cp932Path, Kind::Folder); }

std::optional<std::string> ResolveForWrite(const char* cp932Path)
{
    if (!cp932Path || !*cp932Path) return std::nullopt;
    // An existing file is reused, but without the fallback, so a write never lands on an unrelated
    // file under the current folder.
    if (auto existing = Resolve(cp932Path, Kind::File, false)) return existing;
    const auto native = Cp932ToUtf8(cp932Path);
    if (!native) return std::nullopt;
    // Names with a backslash or a drive colon skip the native try and go straight to the Windows
    // parse.
    const bool windowsStyle = std::strchr(cp932Path, '\\') != nullptr ||
                              (std::strlen(cp932Path) >= 2 && cp932Path[1] == ':');
    if (!windowsStyle) {
        const size_t slash = native->rfind('/');
        // "a.txt" gives folder "." and "/x" gives "/"; a path ending in '/' has an empty leaf and
        // falls through to the Windows parse.
        const std::string folder = slash == std::string::npos ? "." : native->substr(0, slash == 0 ? 1 : slash);
        const std::string leaf = slash == std::string::npos ? *native : native->substr(slash + 1);
        if (!leaf.empty() && Is(folder, Kind::Folder)) return native;
    }
    auto name = ParseWindowsName(cp932Path);
    if (!name || name->parts.empty()) return std::nullopt;
    // The leaf is not looked up again: Resolve above already found no existing file matching it,
    // exactly or ignoring case.
    const std::string leaf = name->parts.back();
    name->parts.pop_back();
    std::optional<std::string> folder;
    if (name->parts.empty()) {
        // A single component sits in "/" when absolute, else in the current folder: "\a.txt" gives
        // "/a.txt" and "a.txt" gives "./a.txt".
        folder = name->absolute ? "/" : "";
    } else {
        folder = Walk(name->absolute ? "/" : "", name->parts, 0, Kind::Folder);
    }
    if (!folder) return std::nullopt;
    if (folder->empty()) folder = ".";
    return Join(*folder, leaf);
}

FilePtr OpenRead(const char* cp932Path)
{
    const auto native = ResolveFile(cp932Path);
    if (!native) return nullptr;
    return FilePtr(std::fopen(native->c_str(), "rb"));
}

ReadStatus ReadWholeFile(const char* cp932Path, std::vector<uint8_t>& out, uint64_t maxBytes)
{
    FilePtr file = OpenRead(cp932Path);
    if (!file) return ReadStatus::NotFound;
    struct stat st;
    // fstat checks the opened file itself, and its size alone decides the allocation; if the file
    // shrinks before fread, the short read reports ReadError.
    if (::fstat(::fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return ReadStatus::NotFound;
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return ReadStatus::TooLarge;
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    // An empty file skips fread and returns Ok with out emptied.
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return ReadStatus::ReadError;
    out = std::move(bytes);
    return ReadStatus::Ok;
}

}  // namespace plat
