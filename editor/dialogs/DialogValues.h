#pragma once
// How the editor's dialogs show values in their controls and read them back. Texts are CP932.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace DialogValue {

// A real box reads at most this many bytes of its text; its edit takes no more.
inline constexpr size_t kRealChars = 19;

std::string FormatReal(double value); // "%f": six decimals
std::string FormatInt(int64_t value); // decimal, '-' when negative

// The digits of the decimal number text holds, as a dialog reads a number box: spaces around it allowed, a leading
// '-' (*negative) only when isSigned. nullopt for text in any other form.
std::optional<std::string_view> WholeDigits(std::string_view text, bool isSigned, bool* negative);
// That number; text in no such form, or a number outside the 32-bit range, reads as 0.
uint32_t ReadWhole(std::string_view text, bool isSigned);
inline int16_t ReadInt16(std::string_view text)
{
    return static_cast<int16_t>(ReadWhole(text, true));
}
inline uint16_t ReadUint16(std::string_view text)
{
    return static_cast<uint16_t>(ReadWhole(text, false));
}
inline uint8_t ReadUint8(std::string_view text)
{
    return static_cast<uint8_t>(ReadWhole(text, false));
}

// A real number typed into a box: its first kRealChars bytes (cut between characters) through the utility's
// ParseNumberText, whose single-precision result is widened.
double ReadReal(std::string_view text);
// A real box read back over a stored value: *stored while text is still what FormatReal makes of it (six decimals
// cannot carry every double), else (and without stored) ReadReal(text).
double ReadReal(std::string_view text, const double* stored);

// A colour channel held as an offset (a Diffuse box: -0.5 for 0, 0.5 for 255) as a colour chooser's byte:
// (offset + 0.5) x 255, rounded, kept within 0..255 (NaN gives 0). ColourOffset is the way back: byte / 255 - 0.5.
uint8_t ColourByte(double offset);
double ColourOffset(uint8_t byte);

// The text of a fixed-size field that may lack its terminator.
std::string FieldString(const char* field, size_t size);
template <size_t N> std::string FieldString(const char (&field)[N])
{
    return FieldString(field, N);
}

// Stores text into field[size]: at most size - 1 bytes, cut between characters, then zeros to the end. False when
// text had to be cut.
bool StoreFieldText(char* field, size_t size, std::string_view text);
template <size_t N> bool StoreFieldText(char (&field)[N], std::string_view text)
{
    return StoreFieldText(field, N, text);
}

// A text box read back over a stored field: field becomes a copy of *stored, every byte, while text is still
// stored's text (a field without a terminator, longer than a box takes, stays whole); else (and without stored)
// StoreFieldText.
template <size_t N> void StoreFieldText(char (&field)[N], std::string_view text, const char (*stored)[N])
{
    if (stored && text == FieldString(*stored))
        std::copy(std::begin(*stored), std::end(*stored), std::begin(field));
    else
        StoreFieldText(field, text);
}

} // namespace DialogValue
