/*
 * Tests MultiByteToWideChar. Each case first asks for the length with no buffer, then converts
 * into a buffer filled with '#', and both results must match; refused input gives 0 and an empty
 * result. The last checks cover a buffer one unit too small, a code page that is not offered and
 * the accepted MB_ERR_INVALID_CHARS flag.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MultiByteToWideChar, ConvertsCp932ToUtf16AndRefusesWhatItCannotConvert)
{
    const struct {
        const char* what;
        std::string text;
        int size;
        std::u16string wide; // empty: refused
    } cases[] = {
        {"with its terminator", "C:\\a", -1, std::u16string(u"C:\\a\0", 5)},
        {"a counted part", "abc", 2, u"ab"},
        {"0x5C second bytes and additions", "表ソ①", -1, std::u16string(u"\u8868\u30BD\u2460\0", 4)},
        {"half-width katakana", "\xB1", 1, u"\uFF71"},
        {"a lone lead byte", "a\x81", -1, u""},
        {"a byte CP932 leaves unassigned", "\xFD", 1, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int needed = MultiByteToWideChar(CP_ACP, 0, c.text.c_str(), c.size, nullptr, 0);
        EXPECT_EQ(needed, static_cast<int>(c.wide.size()));
        WCHAR buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        const int written = MultiByteToWideChar(CP_ACP, 0, c.text.c_str(), c.size, buffer, 16);
        // A written count of 0 gives an empty string, which matches a refused case.
        EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(written)), c.wide);
    }

    WCHAR small[3] = {u'#', u'#', u'#'};
    // "abc" with -1 needs 4 units, so 3 do not fit and the buffer keeps its '#'s.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 3), 0); // the terminator does not fit
    EXPECT_EQ(std::u16string(small, 3), u"###");
    EXPECT_EQ(MultiByteToWideChar(65001, 0, "abc", -1, nullptr, 0), 0); // other code pages are not offered
    // The 4 counts a, b, c and the terminator.
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "abc", -1, nullptr, 0), 4);
}

} // namespace
