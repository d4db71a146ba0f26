// The help file beside the program and the folder part of a path.

#include "UtilityHelper.h"
#include "UtilityPaths.h"

#include "Cp932.h"

#include <cstring>
#include <vector>

namespace utility {
namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool HasDrive(std::string_view path)
{
    // path[0] is read only when the path is not empty; the size check below then turns an empty or
    // one-byte path into false.
    const unsigned char c = path.empty() ? 0 : static_cast<unsigned char>(path[0]);
    return path.size() >= 2 && path[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// starts[i]: byte i begins a character (scanned from the start: a second byte can look like anything).
std::vector<bool> CharacterStarts(std::string_view text)
{
    // One entry more than the text, set at 416, so an index equal to the size can be looked up as
    // well.
    std::vector<bool> starts(text.size() + 1, false);
    for (size_t i = 0; i < text.size(); ++i) {
        starts[i] = true;
        // A lead byte takes the byte after it along, so that byte stays false even when it equals
        // '\' or a letter.
        if (plat::IsCp932Lead(static_cast<unsigned char>(text[i]))) ++i;
    }
    starts[text.size()] = true;
    return starts;
}

} // namespace

size_t FolderPartLength(std::string_view path)
{
    // A drive alone gives 2: "C:a.txt" keeps "C:", while "C:\x\a.txt" ends at 5, after the last
    // separator.
    size_t length = HasDrive(path) ? 2 : 0;
    for (size_t i = 0; i < path.size(); ++i) {
        // The second byte of a double-byte character is stepped over, so a 0x5C in that place
        // never counts as a separator.
        if (plat::IsCp932Lead(static_cast<unsigned char>(path[i]))) {
            ++i;
            continue;
        }
        if (IsSeparator(path[i])) length = i + 1;
    }
    return length;
}

std::string FileBesideProgram(std::string_view programPath, std::string_view fileName)
{
    const std::vector<bool> starts = CharacterStarts(programPath);
    // A match counts only at the start of a character and never before index 0, so a DEBUG within
    // double-byte text is not taken.
    const auto wordAt = [&](std::ptrdiff_t from, std::string_view word) {
        return from >= 0 && starts[static_cast<size_t>(from)] &&
               programPath.substr(static_cast<size_t>(from)).starts_with(word);
    };
    size_t kept = programPath.size();
    // The scan starts one past the last byte, so a DEBUG or RELEASE that ends just before the
    // final character is still seen.
    for (std::ptrdiff_t p = static_cast<std::ptrdiff_t>(programPath.size()); p >= 0; --p) {
        const size_t at = static_cast<size_t>(p);
        if (at < programPath.size() && starts[at] && IsSeparator(programPath[at])) {
            kept = at + 1;
            break;
        }
        // Trace "C:\X\DEBUG\p.exe" (size 16): at p = 11, index 5 begins "DEBUG", so kept = 5 and
        // the result is "C:\X\" followed by fileName.
        if (wordAt(p - 6, "DEBUG")) {
            kept = at - 6;
            break;
        }
        if (wordAt(p - 8, "RELEASE")) {
            kept = at - 8;
            break;
        }
        // When the scan reaches 0 with no match, kept is 0 and the result is fileName alone, as
        // for "p.exe".
        kept = at; // the character at p goes
    }
    std::string path(programPath.substr(0, kept));
    path += fileName;
    return path;
}

} // namespace utility

namespace {

// dest[destSize] := text with its terminator; false, leaving dest empty, when it does not fit.
bool CopyOut(const std::string& text, char* dest, size_t destSize)
{
    if (!dest || destSize == 0) return false;
    // The terminator needs a byte too: a text of 5 bytes needs a destSize of at least 6.
    if (text.size() + 1 > destSize) {
        dest[0] = '\0';
        return false;
    }
    std::memcpy(dest, text.c_str(), text.size() + 1);
    return true;
}

constexpr DWORD kProgramPathSize = 4096;

} // namespace

bool UtilityHelper::MakeHelpFilePath(HINSTANCE instance, const char* fileName, char* dest, size_t destSize)
{
    // dest is cleared before anything can fail, so a failed lookup of the program path also leaves
    // it empty.
    if (dest && destSize > 0) dest[0] = '\0';
    std::vector<char> program(kProgramPathSize);
    if (GetModuleFileNameA(instance, program.data(), kProgramPathSize) == 0) return false;
    return CopyOut(utility::FileBesideProgram(program.data(), fileName ? fileName : ""), dest, destSize);
}

bool UtilityHelper::GetFolderOfPath(const char* path, char* dest, size_t destSize)
{
    if (!dest || destSize == 0) return false;
    // The whole of dest is zeroed, not only its first byte.
    std::memset(dest, 0, destSize);
    const std::string_view text = path ? path : "";
    const size_t folder = utility::FolderPartLength(text);
    // With no folder part the whole text is copied, and the call still gives false: "a.txt" yields
    // "a.txt" and false.
    const std::string kept(folder > 0 ? text.substr(0, folder) : text);
    return CopyOut(kept, dest, destSize) && folder > 0;
}
