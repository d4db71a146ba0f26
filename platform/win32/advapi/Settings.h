#pragma once
// The settings the registry calls keep: keys by their full CP932 path ("HKEY_CURRENT_USER\Software\..."), each
// with its values in the order they were first set. Names compare without regard to ASCII case; keys and values
// are found through hash indexes of their folded names.

#include <winreg.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace w32 {

struct RegValue {
    std::string name; // CP932; "" is the key's default value
    DWORD type = 0;
    std::string data; // the bytes as stored
};

class RegKeyData {
  public:
    explicit RegKeyData(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    const std::vector<RegValue>& Values() const { return values_; }
    const RegValue* FindValue(std::string_view name) const;
    // Replaces the value of that name (its spelling too), or adds it at the end.
    void SetValue(RegValue value);

  private:
    std::string path_;
    std::vector<RegValue> values_;
    std::unordered_map<std::string, size_t> byName_; // folded name -> index in values_
};

class Settings {
  public:
    // In the order they were first added.
    const std::deque<RegKeyData>& Keys() const { return keys_; }
    // Whether the key is listed or lies above a listed key.
    bool HasKey(std::string_view path) const;
    RegKeyData* FindKey(std::string_view path);
    // The key, added at the end with this spelling when it is not listed. References stay valid as keys are added.
    RegKeyData& FindOrAddKey(std::string_view path);

  private:
    std::deque<RegKeyData> keys_;
    std::unordered_map<std::string, size_t> byPath_; // folded path -> index in keys_
    std::unordered_set<std::string> above_;          // folded paths of the keys above listed ones
};

// The name with its single-byte ASCII letters in upper case; the second bytes of double-byte characters stay.
std::string FoldRegName(std::string_view cp932);

// The parts of a key path split at '\' (never at a second byte 0x5C); nullopt when a part is empty, longer than
// 255 bytes, or ends inside a double-byte character.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view cp932);

// The settings file's text, and back. ParseSettings fills error with "line N: what" when the text is damaged.
std::string FormatSettings(const Settings& settings);
std::optional<Settings> ParseSettings(std::string_view text, std::string& error);

} // namespace w32
