// The settings file's text: UTF-8 lines, readable in any editor, that keep every CP932 byte exactly.
//
//   [HKEY_CURRENT_USER\Software\Orvane\Tessaly]
//   "Ago_OpenFilne0" = REG_SZ "C:\maps\地図.tsl"
//   "Data" = 3 "%01%02"
//
// A text between quotes (and a key's path) is UTF-8 where the CP932 bytes convert there and back unchanged, and
// %XX for any other byte, for control characters, '%' and '"'. REG_SZ stands for type 1 with one terminating zero
// after the text; any other value gives its type as a number and all its bytes.

#include "Settings.h"

#include "Cp932.h"

#include <charconv>
#include <cstdio>

namespace w32 {
namespace {

// Written before the keys; ParseSettings skips it as comment lines.
constexpr char kHeader[] =
    "# Settings kept for the programs' registry calls. Each [key] is followed by its values, one a line:\n"
    "#   \"name\" = REG_SZ \"text\"    a text value (its terminating zero is not written)\n"
    "#   \"name\" = <type> \"bytes\"   any other value, with its type as a number\n"
    "# Texts are UTF-8; %XX stands for a byte that has no place in them, and for % and \".\n";

bool IsTrail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

void AppendEscaped(std::string& out, unsigned char b)
{
    char hex[4];
    // Each byte becomes '%' and two upper-case hex digits, so 0x22 gives "%22"; hex holds those
    // three and the terminating zero.
    std::snprintf(hex, sizeof hex, "%%%02X", b);
    out += hex;
}

// The UTF-8 form of one CP932 character when it converts back to the same bytes and holds no ASCII.
std::optional<std::string> ExactUtf8(std::string_view character)
{
    auto utf8 = plat::Cp932ToUtf8(character);
    if (!utf8 || utf8->empty()) return std::nullopt;
    // A result with any ASCII byte is refused, so a converted character never brings in a '%', a
    // quote or a control character that would be read as an escape, a quote or a line break.
    for (const char c : *utf8)
        if (static_cast<unsigned char>(c) < 0x80) return std::nullopt;
    const auto back = plat::Utf8ToCp932(*utf8);
    // The round trip must give the same bytes, or the text would not read back exactly.
    if (!back || *back != character) return std::nullopt;
    return utf8;
}

std::string Encode(std::string_view cp932)
{
    std::string out;
    for (size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        // '%' is escaped so Decode never takes a plain one for an escape, and '"' because
        // TakeQuoted ends a text at the first quote.
        if (b < 0x20 || b == 0x7F || b == '%' || b == '"') {
            AppendEscaped(out, b);
            ++i;
            continue;
        }
        // Other ASCII, the backslash included, is written as it is.
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const bool pair =
            plat::IsCp932Lead(b) && i + 1 < cp932.size() && IsTrail(static_cast<unsigned char>(cp932[i + 1]));
        const std::string_view character = cp932.substr(i, pair ? 2 : 1);
        if (const auto utf8 = ExactUtf8(character))
            out += *utf8;
        else
            for (const char c : character) AppendEscaped(out, static_cast<unsigned char>(c));
        i += character.size();
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '%') {
            // A '%' needs two more characters: "%4" at the end is refused.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 3;
            continue;
        }
        // Each run up to the next '%' converts from UTF-8 as a whole; a run that does not convert
        // makes the whole text unusable.
        const size_t end = std::min(text.find('%', i), text.size());
        const auto cp932 = plat::Utf8ToCp932(text.substr(i, end - i));
        if (!cp932) return std::nullopt;
        out += *cp932;
        i = end;
    }
    return out;
}

std::string_view Trim(std::string_view s)
{
    // '\r' is trimmed too, so files with CRLF line ends read the same.
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Takes a quoted text from the front of rest; nullopt when there is none.
std::optional<std::string_view> TakeQuoted(std::string_view& rest)
{
    rest = Trim(rest);
    if (rest.empty() || rest[0] != '"') return std::nullopt;
    // No escape is looked for between the quotes: the text ends at the first quote.
    const size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view quoted = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    return quoted;
}

struct ValueType {
    DWORD type = 0;
    bool text = false; // REG_SZ written as a text: its terminating zero is left out
};

std::optional<ValueType> TakeType(std::string_view& rest)
{
    rest = Trim(rest);
    // The type word ends at a blank or at the opening quote, so REG_SZ"text" reads too.
    const size_t end = std::min(rest.find_first_of(" \t\""), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    // Only REG_SZ in exactly this case names the text form; otherwise a decimal number is needed,
    // with nothing after it.
    if (word == "REG_SZ") return ValueType{REG_SZ, true};
    DWORD type = 0;
    const auto [stop, failure] = std::from_chars(word.data(), word.data() + word.size(), type);
    if (word.empty() || failure != std::errc() || stop != word.data() + word.size()) return std::nullopt;
    return ValueType{type, false};
}

// One value line; what is wrong with it in error.
std::optional<RegValue> ParseValue(std::string_view line, std::string& error)
{
    std::string_view rest = line;
    const auto name = TakeQuoted(rest);
    rest = Trim(rest);
    if (!name || rest.empty() || rest[0] != '=') {
        error = "not a key and not a value";
        return std::nullopt;
    }
    rest.remove_prefix(1);
    const auto type = TakeType(rest);
    const auto data = TakeQuoted(rest);
    if (!type || !data || !Trim(rest).empty()) {
        error = "a value needs a type and a quoted text";
        return std::nullopt;
    }
    auto nameBytes = Decode(*name);
    auto dataBytes = Decode(*data);
    if (!nameBytes || !dataBytes) {
        error = "a text with a bad %XX or with characters outside Shift-JIS (CP932)";
        return std::nullopt;
    }
    // Only the text form gets the zero back: "x" = REG_SZ "ab" stores three bytes, while "x" = 1
    // "ab" stores two.
    if (type->text) dataBytes->push_back('\0');
    return RegValue{std::move(*nameBytes), type->type, std::move(*dataBytes)};
}

} // namespace

std::string FormatSettings(const Settings& settings)
{
    std::string text = kHeader;
    for (const RegKeyData& key : settings.Keys()) {
        text += "\n[" + Encode(key.Path()) + "]\n";
        for (const RegValue& value : key.Values()) {
            // Only a REG_SZ ending in a zero is written as a text, and only its last zero is
            // dropped: "ab" with two zeros gives REG_SZ "ab%00". A REG_SZ without a zero is
            // written as type 1.
            const bool isText = value.type == REG_SZ && !value.data.empty() && value.data.back() == '\0';
            const std::string_view data(value.data.data(), value.data.size() - (isText ? 1 : 0));
            text += "\"" + Encode(value.name) +
                    "\" = " + (isText ? std::string("REG_SZ") : std::to_string(value.type)) + " \"" + Encode(data) +
                    "\"\n";
        }
    }
    return text;
}

std::optional<Settings> ParseSettings(std::string_view text, std::string& error)
{
    Settings settings;
    RegKeyData* key = nullptr;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // Lines end at '\n'; a last line without one still counts.
        const size_t newline = std::min(text.find('\n'), text.size());
        const std::string_view line = Trim(text.substr(0, newline));
        text.remove_prefix(std::min(newline + 1, text.size()));
        const auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // The line must end in ']'; "[]" decodes to an empty path, which SplitKeyPath refuses.
            const auto path = line.back() == ']' ? Decode(line.substr(1, line.size() - 2)) : std::nullopt;
            if (!path || !SplitKeyPath(*path)) return fail("a bad key name");
            // A key listed twice continues the same key, and its later values join the earlier
            // ones.
            key = &settings.FindOrAddKey(*path);
            continue;
        }
        std::string what;
        auto value = ParseValue(line, what);
        if (!value) return fail(what);
        if (!key) return fail("a value before the first key");
        // A value named twice keeps its first place and its last content.
        key->SetValue(std::move(*value));
    }
    return settings;
}

} // namespace w32
