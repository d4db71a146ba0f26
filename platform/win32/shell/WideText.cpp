// Wide text: MultiByteToWideChar and the UTF-8 / UTF-16 conversions under it.

#include "WideText.h"

#include "Cp932.h"

#include <winnls.h>

#include <cstring>

namespace w32 {

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: 1 for ASCII; 2, 3 or 4 for the 110, 1110 and 11110
        // prefixes; 0 for continuation bytes and for 0xF8 and above, which are refused.
        const size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > utf8.size()) return std::nullopt;
        // The lead byte's payload bits are kept: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The smallest value for each length rejects overlong forms, e.g. C0 80 decodes to 0,
        // which is below 0x80. Values above 0x10FFFF and surrogate code points are refused too.
        if (c < kSmallest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // A surrogate pair, e.g. for U+1F600: 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 &
            // 0x3FF = 0x200 gives DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        i += n;
    }
    return out;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A low surrogate met first has no high surrogate before it.
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) return std::nullopt;
            // The pair is joined, and the low half is skipped.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        }
        // The value is encoded in 1 to 4 bytes by range; a joined pair never exceeds 0x10FFFF, so
        // four bytes always suffice.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace w32

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int size, LPWSTR wide, int wideSize)
{
    // Only the ANSI code page and 932 are taken, both as CP932, and only the two listed flags. A
    // size of 0, a size below -1 and a buffer size with no buffer all give 0.
    if ((codePage != CP_ACP && codePage != 932) || (flags & ~DWORD{MB_PRECOMPOSED | MB_ERR_INVALID_CHARS}) != 0 ||
        !text || size == 0 || size < -1 || wideSize < 0 || (wideSize > 0 && !wide))
        return 0;
    // With -1 the terminator is part of the bytes, so it is converted and counted in the result.
    const std::string_view bytes(text, size == -1 ? std::strlen(text) + 1 : static_cast<size_t>(size));
    const auto utf8 = plat::Cp932ToUtf8(bytes);
    const auto utf16 = utf8 ? w32::Utf8ToUtf16(*utf8) : std::nullopt;
    // Invalid CP932 gives 0 whether or not MB_ERR_INVALID_CHARS is set.
    if (!utf16) return 0;
    const int needed = static_cast<int>(utf16->size());
    // A wideSize of 0 asks only for the length; nothing is written.
    if (wideSize == 0) return needed;
    // A buffer that is too small gets nothing written and 0, not a cut string.
    if (needed > wideSize) return 0;
    std::memcpy(wide, utf16->data(), utf16->size() * sizeof(char16_t));
    return needed;
}
