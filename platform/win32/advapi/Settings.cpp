// The settings model and its names.

#include "Settings.h"

#include "Cp932.h"

namespace w32 {
namespace {

constexpr size_t kMaxKeyPart = 255;

bool IsTrail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Length of the character at text[i]: 2 for a lead byte with its second byte, else 1.
size_t CharLength(std::string_view text, size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    return plat::IsCp932Lead(b) && i + 1 < text.size() && IsTrail(static_cast<unsigned char>(text[i + 1])) ? 2 : 1;
}

} // namespace

std::string FoldRegName(std::string_view cp932)
{
    std::string folded(cp932);
    for (size_t i = 0; i < folded.size(); i += CharLength(folded, i))
        if (folded[i] >= 'a' && folded[i] <= 'z') folded[i] = static_cast<char>(folded[i] - 'a' + 'A');
    return folded;
}

std::optional<std::vector<std::string>> SplitKeyPath(std::string_view cp932)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < cp932.size();) {
        const size_t n = CharLength(cp932, i);
        if (n == 1 && plat::IsCp932Lead(static_cast<unsigned char>(cp932[i]))) return std::nullopt; // cut in two
        if (n == 1 && cp932[i] == '\\')
            parts.emplace_back();
        else
            parts.back().append(cp932.substr(i, n));
        i += n;
    }
    for (const std::string& part : parts)
        if (part.empty() || part.size() > kMaxKeyPart) return std::nullopt;
    return parts;
}

bool HasKey(const Settings& settings, std::string_view path)
{
    const std::string wanted = FoldRegName(path);
    for (const RegKeyData& key : settings) {
        const std::string listed = FoldRegName(key.path);
        if (listed == wanted) return true;
        // Same bytes up to a whole path end at the same character boundary, so the '\' after them separates.
        if (listed.size() > wanted.size() && listed.compare(0, wanted.size(), wanted) == 0 &&
            listed[wanted.size()] == '\\')
            return true;
    }
    return false;
}

RegKeyData* FindKey(Settings& settings, std::string_view path)
{
    const std::string wanted = FoldRegName(path);
    for (RegKeyData& key : settings)
        if (FoldRegName(key.path) == wanted) return &key;
    return nullptr;
}

RegKeyData& FindOrAddKey(Settings& settings, std::string_view path)
{
    if (RegKeyData* key = FindKey(settings, path)) return *key;
    settings.push_back(RegKeyData{std::string(path), {}});
    return settings.back();
}

const RegValue* FindValue(const RegKeyData& key, std::string_view name)
{
    const std::string wanted = FoldRegName(name);
    for (const RegValue& value : key.values)
        if (FoldRegName(value.name) == wanted) return &value;
    return nullptr;
}

void SetValue(RegKeyData& key, RegValue value)
{
    const std::string wanted = FoldRegName(value.name);
    for (RegValue& old : key.values)
        if (FoldRegName(old.name) == wanted) {
            old = std::move(value);
            return;
        }
    key.values.push_back(std::move(value));
}

} // namespace w32
