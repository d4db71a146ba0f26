#pragma once
// Replacing a file's contents all at once: readers see the old file or the whole new one, never a part.

#include <string>
#include <string_view>

namespace plat {

// Writes bytes to a new file beside nativePath, flushes it to disk and renames it over nativePath (a symbolic
// link is followed: the link stays and its target gets the bytes). mode gives the file's permission bits exactly
// (the umask does not apply). False when any step fails; nativePath is then as it was and no temporary file is left.
bool ReplaceFile(const std::string& nativePath, std::string_view bytes, unsigned mode);

} // namespace plat
