// Number texts as typed into edit boxes.

#include "UtilityHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(ParseNumberText, ReadsDecimalTextsAtFloatPrecision)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"12.5", 12.5},
        {"-.5", -0.5},
        {"0.1", 0.10000000149011612}, // the float nearest to 0.1
        {"2.01", 2.009999990463257},  // 2 + 0.01f, rounded to a float
        {"0.500000", 0.5},
        {"16777217", 16777216.0}, // above 2^24: the nearest float
        {"99999999999999999999", 1.0000000200408773e+20},
        {"1.23456789", 1.2345677614212036}, // digits after the seventh are ignored
        {"0.9999999", 0.9999999403953552},
        {"1a2", 12.0}, // other characters are skipped
        {"1/2", 12.0},
        {"1 000", 1000.0},
        {"\x82\x50"
         "5",
         5.0}, // a double-byte character (full-width 1) is skipped too
        {"1.", 1.0},
        {".5", 0.0},    // a point first
        {"3-", 0.0},    // a minus sign not first
        {" -1", 0.0},   // skipped characters still count as positions
        {"1.2.3", 0.0}, // a second point
        {"", 0.0},
        {"abc", 0.0},
    };
    UtilityHelper utility;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<double>(utility.ParseNumberText(c.text)), c.expected);
    }
}

TEST(ParseNumberText, ALoneMinusSignGivesNegativeZero)
{
    UtilityHelper utility;
    const float value = utility.ParseNumberText("-");
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(std::signbit(value));
    EXPECT_FALSE(std::signbit(utility.ParseNumberText("0")));
}

TEST(ParseNumberText, AnyLengthOfTextIsRead)
{
    UtilityHelper utility;
    EXPECT_EQ(utility.ParseNumberText(("7." + std::string(5000, '0') + "1").c_str()), 7.0f);
    const float huge = utility.ParseNumberText(std::string(5000, '9').c_str());
    EXPECT_TRUE(std::isfinite(huge)); // beyond the float range: the largest float
    EXPECT_EQ(huge, 3.40282347e+38f);
}

TEST(FilterNumberText, KeepsSignsPointsAndDigitsOfEachCallOnly)
{
    UtilityHelper utility;
    EXPECT_STREQ(utility.FilterNumberText("a-1/2.5"), "-12.5");
    EXPECT_STREQ(utility.FilterNumberText("x7"), "7"); // nothing of the longer result before
    EXPECT_STREQ(utility.FilterNumberText("\x82\x50 \x81\x7C"), "");
    EXPECT_EQ(utility.FilterNumberText(std::string(3000, '5').c_str()), std::string(3000, '5'));
}

} // namespace
