// Number texts of edit boxes: the parser of real numbers and the character filter.

#include "UtilityHelper.h"

#include <cfloat>
#include <cstdlib>
#include <string>

namespace {

// 10^-n as the nearest 32-bit floats, n = 0..7.
constexpr float kFractionFactor[8] = {1.0f, 0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f, 0.000001f, 0.0000001f};
constexpr size_t kFractionDigits = 7;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The 32-bit float nearest to the whole number written by digits (the largest float beyond the range).
float NearestFloat(const std::string& digits)
{
    if (digits.empty()) return 0.0f;
    const float value = std::strtof(digits.c_str(), nullptr); // digits only: no locale in play
    return value > FLT_MAX ? FLT_MAX : value;
}

} // namespace

float UtilityHelper::ParseNumberText(const char* text)
{
    if (!text) return 0.0f;
    bool negative = false;
    bool point = false;
    std::string whole;    // digits before the point
    std::string fraction; // the first seven digits after it
    for (size_t i = 0; text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '-') {
            if (i != 0 || point) return 0.0f;
            negative = true;
        } else if (c == '.') {
            if (i == 0 || point) return 0.0f;
            point = true;
        } else if (IsDigit(c)) {
            if (!point)
                whole.push_back(c);
            else if (fraction.size() < kFractionDigits)
                fraction.push_back(c);
        }
    }
    const float scaled = NearestFloat(fraction) * kFractionFactor[fraction.size()]; // seven digits: exact
    const float sum = scaled + NearestFloat(whole);
    return negative ? -sum : sum;
}

const char* UtilityHelper::FilterNumberText(const char* text)
{
    filtered_.clear();
    for (const char* p = text; p && *p; ++p)
        if (*p == '-' || *p == '.' || IsDigit(*p)) filtered_.push_back(*p);
    return filtered_.c_str();
}
