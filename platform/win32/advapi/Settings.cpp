// The settings model and its names.

#include "Settings.h"

#include "Cp932.h"

namespace w32 {
namespace {

constexpr size_t kMaxKeyPart = 255;

bool IsTrail(unsigned char b)
{
    // The byte range that may follow a CP932 lead byte.
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Length of the character at text[i]: 2 for a lead byte with its second byte, else 1.
size_t CharLength(std::string_view text, size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    // A lead byte at the end, or before a byte outside that range, counts as one byte.
    return plat::IsCp932Lead(b) && i + 1 < text.size() && IsTrail(static_cast<unsigned char>(text[i + 1])) ? 2 : 1;
}

} // namespace

std::string FoldRegName(std::string_view cp932)
{
    std::string folded(cp932);
    // Stepping a whole character at a time leaves second bytes in 'a'..'z' as they are.
    for (size_t i = 0; i < folded.size(); i += CharLength(folded, i))
        if (folded[i] >= 'a' && folded[i] <= 'z') folded[i] = static_cast<char>(folded[i] - 'a' + 'A');
    return folded;
}

std::optional<std::vector<std::string>> SplitKeyPath(std::string_view cp932)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < cp932.size();) {
        const size_t n = CharLength(cp932, i);
        // A lead byte with no valid second byte makes the path unusable.
        if (n == 1 && plat::IsCp932Lead(static_cast<unsigned char>(cp932[i]))) return std::nullopt; // cut in two
        if (n == 1 && cp932[i] == '\\')
            parts.emplace_back();
        else
            parts.back().append(cp932.substr(i, n));
        i += n;
    }
    // An empty path, or a leading, trailing or doubled backslash, gives an empty part.
    for (const std::string& part : parts)
        if (part.empty() || part.size() > kMaxKeyPart) return std::nullopt;
    return parts;
}

const RegValue* RegKeyData::FindValue(std::string_view name) const
{
    const auto it = byName_.find(FoldRegName(name));
    return it == byName_.end() ? nullptr : &values_[it->second];
}

void RegKeyData::SetValue(RegValue value)
{
    // A name already listed keeps its place and index; only the value, with its new spelling,
    // replaces it.
    const auto [it, added] = byName_.try_emplace(FoldRegName(value.name), values_.size());
    if (added)
        values_.push_back(std::move(value));
    else
        values_[it->second] = std::move(value);
}

bool Settings::HasKey(std::string_view path) const
{
    const std::string wanted = FoldRegName(path);
    return byPath_.count(wanted) > 0 || above_.count(wanted) > 0;
}

RegKeyData* Settings::FindKey(std::string_view path)
{
    const auto it = byPath_.find(FoldRegName(path));
    return it == byPath_.end() ? nullptr : &keys_[it->second];
}

RegKeyData& Settings::FindOrAddKey(std::string_view path)
{
    std::string folded = FoldRegName(path);
    const auto [it, added] = byPath_.try_emplace(folded, keys_.size());
    if (!added) return keys_[it->second];
    // Each prefix before a backslash is marked as lying above: "A\B\C" adds "A" and "A\B". This
    // runs only when the key is new.
    for (size_t i = 0; i < folded.size(); i += CharLength(folded, i))
        if (folded[i] == '\\') above_.insert(folded.substr(0, i));
    return keys_.emplace_back(std::string(path));
}

} // namespace w32
