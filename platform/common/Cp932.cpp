/*
 * Provides the CP932 helpers that keep two-byte characters whole: cutting text to a byte limit,
 * copying with a terminator, comparing fixed-size fields, converting through iconv and splitting
 * paths. Each scan goes from the start of the text, since only there can a lead byte be told from
 * a second byte.
 */
#include "Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace plat {

// For example, with "A\x82\xA0B" and maxBytes 2, 'A' takes i to 1, but the two-byte character
// would end at 3 > 2, so the result is 1.
size_t Cp932Fit(const char* text, size_t maxBytes)
{
    size_t i = 0;
    while (i < maxBytes && text[i] != '\0') {
        const size_t width = IsCp932Lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
        // A lead byte followed by a zero is not counted as a character.
        if (width == 2 && (i + 2 > maxBytes || text[i + 1] == '\0')) break;
        i += width;
    }
    return i;
}

bool Cp932CopyTerminated(char* dst, size_t dstSize, const char* src)
{
    const size_t n = Cp932Fit(src, dstSize - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
    // True only when src ends exactly where the copy stopped.
    return src[n] == '\0';
}

bool SameFieldText(const char* field, size_t size, const char* text)
{
    if (!text) text = "";
    const size_t fieldLength = FieldLength(field, size);
    // strnlen stops at size + 1, enough to tell that a text is longer than the field without
    // scanning all of it.
    return ::strnlen(text, size + 1) == fieldLength && std::memcmp(field, text, fieldLength) == 0;
}

namespace {

std::optional<std::string> Convert(const char* to, const char* from, std::string_view in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    struct Closer {
        iconv_t cd;
        ~Closer() { iconv_close(cd); }
    } closer{cd};                                    // also when the string below cannot be allocated
    std::string out;
    // Four output bytes per input byte plus four spare for the final flush.
    out.resize(in.size() * 4 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // The call with null input flushes any pending shift state into the output.
    const bool ok = r != static_cast<size_t>(-1) && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
    if (!ok) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

std::optional<std::string> Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

std::vector<std::string> SplitCp932Path(std::string_view path)
{
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        // A lead byte always takes its next byte, so a second byte of 0x5C never splits the path;
        // a lone lead byte at the end stays an ordinary byte.
        if (IsCp932Lead(static_cast<unsigned char>(c)) && i + 1 < path.size()) {
            current += c;
            current += path[++i];
        } else if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

}  // namespace plat
