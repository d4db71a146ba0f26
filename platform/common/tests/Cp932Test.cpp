#include "Cp932.h"

#include <gtest/gtest.h>

#include <string>

using plat::Cp932Fit;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

TEST(Cp932, LiteralsAreCp932Bytes)
{
    // The system's code is built so that Japanese literals become CP932.
    EXPECT_EQ(std::string("表"), std::string("\x95\x5C"));
}

TEST(Cp932, ConvertsBothWaysKeepingBackslashAndSecondByte5C)
{
    const struct { std::string cp932; std::string utf8; } cases[] = {
        {"\x95\x5C", U8(u8"表")},
        {"\x83\x5C\\a", U8(u8"ソ\\a")},             // 0x5C stays a backslash, never a yen sign
        {"\x82\xA0\x81\x60", U8(u8"あ～")},          // CP932's own mapping of 0x8160 (full-width tilde)
        {"ABC", "ABC"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(plat::Cp932ToUtf8(c.cp932), c.utf8);
        EXPECT_EQ(plat::Utf8ToCp932(c.utf8), c.cp932);
    }
}

TEST(Cp932, TextWithoutAFormIsRefused)
{
    EXPECT_FALSE(plat::Utf8ToCp932("a\xF0\x9F\x98\x80" "b").has_value());
    EXPECT_FALSE(plat::Cp932ToUtf8("\x81").has_value());        // a lead byte with nothing after it
    EXPECT_FALSE(plat::Utf8ToCp932("\xC3").has_value());        // broken UTF-8
}

TEST(Cp932, FitCutsOnlyBetweenCharacters)
{
    const char* text = "a\x95\x5C\x83\x5C" "b";                   // a 表 ソ b
    EXPECT_EQ(Cp932Fit(text, 0), 0u);
    EXPECT_EQ(Cp932Fit(text, 1), 1u);
    EXPECT_EQ(Cp932Fit(text, 2), 1u);                            // would split 表
    EXPECT_EQ(Cp932Fit(text, 3), 3u);
    EXPECT_EQ(Cp932Fit(text, 4), 3u);
    EXPECT_EQ(Cp932Fit(text, 6), 6u);
    EXPECT_EQ(Cp932Fit(text, 100), 6u);                          // stops at the terminator
    EXPECT_EQ(Cp932Fit("\x95", 5), 0u);                          // a lead byte cut by the terminator
}

TEST(Cp932, CopyTerminatedCutsAndReports)
{
    char field[4];
    EXPECT_FALSE(plat::Cp932CopyTerminated(field, sizeof field, "a\x95\x5C\x83\x5C"));
    EXPECT_STREQ(field, "a\x95\x5C");
    EXPECT_FALSE(plat::Cp932CopyTerminated(field, sizeof field, "ab\x95\x5C"));
    EXPECT_STREQ(field, "ab");
    EXPECT_TRUE(plat::Cp932CopyTerminated(field, sizeof field, "abc"));
    EXPECT_STREQ(field, "abc");
}

TEST(Cp932, SplitsPathsNeverAtASecondByte)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(plat::SplitCp932Path("\x95\x5C\\\x83\x5C/x.bmp"), (V{"\x95\x5C", "\x83\x5C", "x.bmp"}));
    EXPECT_EQ(plat::SplitCp932Path("\\\\a\\\\b\\"), (V{"a", "b"}));
    EXPECT_EQ(plat::SplitCp932Path(""), V{});
}
