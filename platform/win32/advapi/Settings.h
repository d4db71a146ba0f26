#pragma once
// The settings the registry calls keep: keys by their full CP932 path ("HKEY_CURRENT_USER\Software\..."), each
// with its values in the order they were first set. Names compare without regard to ASCII case.

#include <winreg.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w32 {

struct RegValue {
    std::string name; // CP932; "" is the key's default value
    DWORD type = 0;
    std::string data; // the bytes as stored
};

struct RegKeyData {
    std::string path;
    std::vector<RegValue> values;
};

using Settings = std::vector<RegKeyData>;

// The name with its single-byte ASCII letters in upper case; the second bytes of double-byte characters stay.
std::string FoldRegName(std::string_view cp932);

// The parts of a key path split at '\' (never at a second byte 0x5C); nullopt when a part is empty, longer than
// 255 bytes, or ends inside a double-byte character.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view cp932);

// Whether the key is listed or lies above a listed key.
bool HasKey(const Settings& settings, std::string_view path);
RegKeyData* FindKey(Settings& settings, std::string_view path);
RegKeyData& FindOrAddKey(Settings& settings, std::string_view path);
const RegValue* FindValue(const RegKeyData& key, std::string_view name);
// Replaces the value of that name, or adds it at the end.
void SetValue(RegKeyData& key, RegValue value);

// The settings file's text, and back. ParseSettings fills error with "line N: what" when the text is damaged.
std::string FormatSettings(const Settings& settings);
std::optional<Settings> ParseSettings(std::string_view text, std::string& error);

} // namespace w32
