#pragma once
// CP932 (Shift-JIS as Windows code page 932 sees it) text helpers. Every string the system's code handles is CP932;
// these convert only where text meets UTF-8 (GTK, the file system).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Longest prefix of text (at most maxBytes, stopping at a zero byte) that ends between characters. Scans from the
// start, because a second byte can look like a lead byte.
size_t Cp932Fit(const char* text, size_t maxBytes);

// Copies src into dst[dstSize] cut between characters and zero-terminated (dstSize >= 1).
// Returns false when src had to be cut.
bool Cp932CopyTerminated(char* dst, size_t dstSize, const char* src);

// Length of a fixed-size text field: bytes before the first zero, or the whole field.
inline size_t FieldLength(const char* field, size_t size)
{
    size_t n = 0;
    while (n < size && field[n] != '\0') ++n;
    return n;
}

// True when text is exactly the field's text (its bytes before the first zero, or all size bytes). A text longer
// than the field never matches; null counts as "".
bool SameFieldText(const char* field, size_t size, const char* text);

// Conversions through iconv's "CP932" (never SHIFT_JIS, which maps 0x5C to the yen sign).
// nullopt when the input holds a sequence with no form in the other encoding.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// Splits a CP932 path into its components at '\\' and '/', never at a second byte 0x5C.
// Empty components (doubled separators) are dropped.
std::vector<std::string> SplitCp932Path(std::string_view path);

}  // namespace plat
