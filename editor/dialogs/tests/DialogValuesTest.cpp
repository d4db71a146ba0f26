// Value formats of the dialogs: whole numbers as a number box reads them, real numbers, fixed text fields.

#include "DialogValues.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace DialogValue;

TEST(DialogValues, WholeNumbersReadAsANumberBoxReadsThem)
{
    const struct {
        const char* text;
        bool isSigned;
        uint32_t expected;
    } cases[] = {
        {"42", true, 42},
        {"  -7 ", true, static_cast<uint32_t>(-7)},
        {"2147483647", true, 2147483647u},
        {"-2147483648", true, 0x80000000u},
        {"2147483648", true, 0}, // beyond a signed 32-bit number
        {"4294967295", false, 4294967295u},
        {"4294967296", false, 0},
        {"-1", false, 0}, // no sign in an unsigned box
        {"1.5", true, 0},
        {"12a", true, 0},
        {"- 3", true, 0},
        {"", true, 0},
        {"-", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadWhole(c.text, c.isSigned), c.expected);
    }
    EXPECT_EQ(ReadInt16("32768"), -32768);
    EXPECT_EQ(ReadInt16("-32769"), 32767);
    EXPECT_EQ(ReadUint8("300"), 44);
    EXPECT_EQ(ReadUint16("65536"), 0);
    EXPECT_EQ(ReadUint16("65535"), 65535);
}

TEST(DialogValues, RealNumbersShowSixDecimalsAndReadTheirFirst19Bytes)
{
    EXPECT_EQ(FormatReal(1.0), "1.000000");
    EXPECT_EQ(FormatReal(-0.25), "-0.250000");
    EXPECT_EQ(FormatReal(1e20), "100000000000000000000.000000");
    EXPECT_EQ(ReadReal("12.5"), 12.5);
    EXPECT_EQ(ReadReal("-0.250000"), -0.25);
    EXPECT_EQ(ReadReal("0.1"), static_cast<double>(0.1f)); // single precision, widened
    EXPECT_EQ(ReadReal(std::string(18, ' ') + "12"), 1.0); // the 20th byte is not read
}

TEST(DialogValues, FieldTextsAreCutBetweenCharactersAndZeroFilled)
{
    char field[6];
    std::memset(field, 'x', sizeof field);
    EXPECT_TRUE(StoreFieldText(field, "ab"));
    EXPECT_EQ(std::memcmp(field, "ab\0\0\0\0", 6), 0);
    EXPECT_FALSE(StoreFieldText(field, "abcdefg"));
    EXPECT_EQ(std::memcmp(field, "abcde\0", 6), 0);
    EXPECT_FALSE(StoreFieldText(field, "abcd床")); // the double-byte character would end past byte 5
    EXPECT_EQ(std::memcmp(field, "abcd\0\0", 6), 0);

    const char unterminated[4] = {'w', 'a', 'l', 'k'};
    EXPECT_EQ(FieldString(unterminated), "walk");
    EXPECT_EQ(FieldString("床\0xy"), "床");
}
