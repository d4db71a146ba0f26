#pragma once
// The one way the system opens files. Paths are CP932 and may be Windows-style. A path resolves as follows:
//  1. the name exactly as given (converted to UTF-8);
//  2. otherwise read as a Windows name: split on '\\' and '/' (never on a second byte 0x5C), a leading drive letter
//     or separator makes it absolute (from "/"), a relative name starts at the current folder; each component is
//     looked up exactly, then case-insensitively (ASCII letters; the first match in byte order);
//  3. a Windows absolute name that does not exist falls back to the longest trailing part of it that exists under
//     the current folder.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Native path of the existing regular file named by cp932Path, or nullopt.
std::optional<std::string> ResolveFile(const char* cp932Path);

// Native path of the existing folder named by cp932Path, or nullopt.
std::optional<std::string> ResolveFolder(const char* cp932Path);

// Native path at which to create or replace the file named by cp932Path: the folder resolved by steps 1 and 2
// (never by the fallback of step 3), the name matched to an existing regular file (exactly, then
// case-insensitively) or else taken as given.
// nullopt when the folder does not exist, the name is empty or has no UTF-8 form.
std::optional<std::string> ResolveForWrite(const char* cp932Path);

// Opens a regular file for binary reading; null when it does not resolve or cannot be opened.
FilePtr OpenRead(const char* cp932Path);

enum class ReadStatus { Ok, NotFound, TooLarge, ReadError };

// Reads the whole regular file into out, refusing files larger than maxBytes before allocating.
// out is changed only on Ok.
ReadStatus ReadWholeFile(const char* cp932Path, std::vector<uint8_t>& out, uint64_t maxBytes);

}  // namespace plat
