#pragma once
// The path rules of the utility object, apart from the calls that fetch the paths. CP932 text; '/' and '\'
// separate (never a second byte), ':' only as the drive letter's colon at index 1.

#include <cstddef>
#include <string>
#include <string_view>

namespace utility {

// Length of the folder part of path: up to and with its last separator, else 2 for a drive "X:", else 0.
size_t FolderPartLength(std::string_view path);

// The folder part of programPath followed by fileName. The path is scanned from its end: a separator keeps
// everything up to and with it; DEBUG (RELEASE) two characters before the scan position cuts the path where those
// letters begin. Every other character is dropped.
std::string FileBesideProgram(std::string_view programPath, std::string_view fileName);

} // namespace utility
