/*
 * Round-trip and parsing tests for the settings text. A Settings holding keys and values is turned
 * into text by FormatSettings and read back by ParseSettings, which gives a false result and fills
 * its error string on failure. The first test checks that every byte of names, paths and data
 * survives the trip. The second feeds hand-written text with comments, loose spacing, CRLF
 * endings, numeric types and a repeated key.
 */
#include "Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsText, EveryByteOfNamesAndValuesComesBackExactly)
{
    // All 256 byte values, used as both a value name and REG_BINARY data.
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    std::string pairs; // every lead byte with a few second bytes, 0x5C among them
    // Leads 0x81–0x9F (31) and 0xE0–0xFC (29), each with five second bytes: 60 × 5 = 300 pairs,
    // 600 bytes.
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (const int trail : {0x40, 0x5C, 0x7E, 0x80, 0xFC})
            if (lead <= 0x9F || lead >= 0xE0) pairs += {static_cast<char>(lead), static_cast<char>(trail)};

    w32::Settings settings;
    // A key path holding brackets, quotes and a percent sign, the characters the file format uses
    // itself.
    w32::RegKeyData& key = settings.FindOrAddKey("HKEY_CURRENT_USER\\Software\\[表]\\\"%\"");
    key.SetValue({"", REG_SZ, std::string("default\0", 8)});
    key.SetValue({everyByte, REG_BINARY, everyByte});
    key.SetValue({"pairs", REG_SZ, pairs + '\0'});
    // REG_SZ without a terminator is kept exactly as stored.
    key.SetValue({"unterminated", REG_SZ, "abc"});
    // A type given only as a number, with empty data.
    key.SetValue({"empty", 7, ""});
    settings.FindOrAddKey("HKEY_CURRENT_USER\\Other");

    const std::string text = w32::FormatSettings(settings);
    std::string error;
    const auto parsed = w32::ParseSettings(text, error);
    ASSERT_TRUE(parsed) << error << "\n" << text;
    const auto& keys = settings.Keys();
    // Keys and values must come back in the same order, since they are compared index by index.
    ASSERT_EQ(parsed->Keys().size(), keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        const w32::RegKeyData& read = parsed->Keys()[k];
        EXPECT_EQ(read.Path(), keys[k].Path());
        ASSERT_EQ(read.Values().size(), keys[k].Values().size());
        for (size_t v = 0; v < keys[k].Values().size(); ++v) {
            const w32::RegValue& written = keys[k].Values()[v];
            SCOPED_TRACE(written.name);
            EXPECT_EQ(read.Values()[v].name, written.name);
            EXPECT_EQ(read.Values()[v].type, written.type);
            EXPECT_EQ(read.Values()[v].data, written.data);
        }
    }
    EXPECT_EQ(text.find('\r'), std::string::npos); // control bytes never reach the file as they are
    // A REG_SZ without its terminator is written with the type as the number 1 rather than by
    // name.
    EXPECT_NE(text.find("\"unterminated\" = 1 \"abc\"\n"), std::string::npos) << text;
}

TEST(SettingsText, HandWrittenLinesAreReadLikeWrittenOnes)
{
    // A comment line, CRLF endings, spaces and tabs around everything, none around "=", numeric
    // type 3 with %XX escapes, and the same key again in lower case.
    const std::string text = "; comment\r\n"
                             "  [HKEY_CURRENT_USER\\Software]  \r\n"
                             "\"A\"=REG_SZ\"one\"\n"
                             "\t\"a\" =  3   \"%41%42\" \n"
                             "[hkey_current_user\\software]\n"
                             "\"b\" = REG_SZ \"\"\n";
    std::string error;
    const auto parsed = w32::ParseSettings(text, error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->Keys().size(), 1u); // the same key twice, names compared without regard to case
    const auto& values = parsed->Keys().front().Values();
    ASSERT_EQ(values.size(), 2u); // "a" replaced "A"
    // The later line's spelling of the name is the one kept.
    EXPECT_EQ(values[0].name, "a");
    EXPECT_EQ(values[0].type, DWORD{REG_BINARY});
    EXPECT_EQ(values[0].data, "AB");
    // An empty quoted REG_SZ reads as a single zero byte.
    EXPECT_EQ(values[1].data, std::string(1, '\0'));
}

} // namespace
