// The current folder, the program's file name and debugger output, all as CP932 text.

#include "Cp932.h"
#include "Files.h"
#include "win32/Backend.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Copies a CP932 text with its terminator into buffer[size]; false when it does not fit.
bool CopyOut(const std::string& text, LPSTR buffer, DWORD size)
{
    // The text needs its size plus one byte for the terminator: a 10-byte name fits a buffer of 11
    // but not of 10, and a null buffer never fits.
    if (!buffer || text.size() + 1 > size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// The native name as CP932, or nullopt with a message naming what could not be converted.
std::optional<std::string> ToCp932(const std::string& native, const char* what)
{
    // A failed conversion is reported here, so callers only return their failure value.
    auto cp932 = plat::Utf8ToCp932(native);
    if (!cp932) w32::Report(std::string(what) + " cannot be written in Shift-JIS (CP932): " + native);
    return cp932;
}

std::optional<std::string> CurrentFolder()
{
    std::vector<char> buffer(PATH_MAX);
    // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles and retries;
    // any other error ends with nullopt.
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::optional<std::string> ProgramFile()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        // readlink writes no terminator and cuts a long name without an error, so only a length
        // below the buffer size is taken as whole; a result that fills the buffer doubles it and
        // reads again.
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    const auto native = CurrentFolder();
    if (!native) return 0;
    const auto cp932 = ToCp932(*native, "The current folder's name");
    if (!cp932) return 0;
    // A buffer too small gets nothing and the result is the size needed with the terminator (a
    // 10-byte name answers 11); on success it is the length without it (10).
    if (!CopyOut(*cp932, buffer, bufferLength)) return static_cast<DWORD>(cp932->size() + 1);
    return static_cast<DWORD>(cp932->size());
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR path)
{
    if (!path || !*path) return FALSE;
    const auto native = plat::ResolveFolder(path);
    return native && ::chdir(native->c_str()) == 0;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    // Cleared first so that every failure below leaves an empty string.
    if (fileName && size > 0) fileName[0] = '\0';
    // Only NULL or the program's own instance names a module here.
    if (module && module != w32::ProgramInstance()) return 0;
    const auto native = ProgramFile();
    if (!native) return 0;
    const auto cp932 = ToCp932(*native, "The program's file name");
    // A buffer too small answers 0 here, not the size needed as GetCurrentDirectoryA does.
    if (!cp932 || !CopyOut(*cp932, fileName, size)) return 0;
    return static_cast<DWORD>(cp932->size());
}

void WINAPI OutputDebugStringA(LPCSTR text)
{
    if (!text) return;
    const auto utf8 = plat::Cp932ToUtf8(text);
    // Text that cannot be converted goes out as its raw bytes.
    std::fputs(utf8 ? utf8->c_str() : text, stderr);
}
