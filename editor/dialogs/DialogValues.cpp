// Value formats of the editor's dialogs.

#include "DialogValues.h"

#include "Cp932.h"
#include "UtilityHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace DialogValue {

std::string FormatReal(double value)
{
    // Measuring pass: with a null buffer and size 0, snprintf writes nothing and returns the
    // length the text needs, without its terminator.
    const int length = std::snprintf(nullptr, 0, "%f", value);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    // size() + 1 lets snprintf put its terminator in the string's own trailing zero. For example,
    // 1.5 gives "1.500000": 8 characters written into a 9-byte space.
    std::snprintf(text.data(), text.size() + 1, "%f", value);
    return text;
}

std::string FormatInt(int64_t value)
{
    return std::to_string(value);
}

std::optional<std::string_view> WholeDigits(std::string_view text, bool isSigned, bool* negative)
{
    // Only spaces are trimmed, and only at the ends. "  -12 " leaves "-12"; a tab stays and then
    // fails the digit test.
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    *negative = begin < end && text[begin] == '-';
    // A '-' in an unsigned box is refused, not ignored.
    if (*negative && !isSigned) return std::nullopt;
    const std::string_view digits = text.substr(begin, end - begin).substr(*negative ? 1 : 0);
    // "", "-" alone and "1.5" all end here as nullopt.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return digits;
}

uint32_t ReadWhole(std::string_view text, bool isSigned)
{
    bool negative = false;
    const auto digits = WholeDigits(text, isSigned, &negative);
    if (!digits) return 0;
    uint64_t value = 0;
    for (const char digit : *digits) {
        value = value * 10 + static_cast<unsigned>(digit - '0');
        // The check after each digit keeps value below 10 × 0xFFFFFFFF + 10, so the 64-bit sum
        // cannot wrap.
        if (value > 0xFFFFFFFFull) return 0;
    }
    // Signed reads allow "-2147483648" (0x80000000) but refuse "2147483648".
    if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    // A negative value wraps to its two's-complement bits: "-1" gives 0xFFFFFFFF, which ReadInt16
    // turns back into -1.
    return static_cast<uint32_t>(negative ? 0 - value : value);
}

double ReadReal(std::string_view text)
{
    const std::string whole(text);
    const std::string head = whole.substr(0, plat::Cp932Fit(whole.c_str(), kRealChars));
    return static_cast<double>(g_Utility.ParseNumberText(head.c_str()));
}

double ReadReal(std::string_view text, const double* stored)
{
    return stored && text == FormatReal(*stored) ? *stored : ReadReal(text);
}

uint8_t ColourByte(double offset)
{
    // Offset 0 gives 127.5, rounded to 128. Offset 0.6 gives 280.5, which is clamped to 255.
    const double value = (offset + 0.5) * 255.0;
    return std::isnan(value) ? 0 : static_cast<uint8_t>(std::clamp(std::round(value), 0.0, 255.0));
}

double ColourOffset(uint8_t byte)
{
    return byte / 255.0 - 0.5;
}

std::string FieldString(const char* field, size_t size)
{
    return std::string(field, plat::FieldLength(field, size));
}

bool StoreFieldText(char* field, size_t size, std::string_view text)
{
    if (size == 0) return text.empty();
    const std::string whole(text);
    std::memset(field, 0, size);
    return plat::Cp932CopyTerminated(field, size, whole.c_str());
}

} // namespace DialogValue
