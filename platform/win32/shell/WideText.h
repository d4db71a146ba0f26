#pragma once
// UTF-8 and UTF-16 text, both ways.

#include <optional>
#include <string>
#include <string_view>

namespace w32 {

// nullopt for bytes that are not UTF-8 (overlong forms and surrogates included).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);
// nullopt for an unpaired surrogate.
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16);

} // namespace w32
