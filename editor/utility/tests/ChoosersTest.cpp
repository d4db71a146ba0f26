// The utility's file and colour choosers, answered on the headless bench.

#include "UtilityHelper.h"

#include "TempFolder.h"
#include "win32/Headless.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using w32::headless::Bench;

namespace {

// Two description and pattern pairs; the literal's own terminator ends the list with an empty
// text.
const char kFilter[] = "ビットマップ (*.bmp)\0*.bmp\0すべて (*.*)\0*.*\0";

TEST(ChooseFile, TheChosenPathIsCopiedAndCancelOrAnUnknownModeLeaveTheBuffer)
{
    Bench bench;
    fixture::TempFolder folder;
    const std::string image = folder.Write("a.bmp", std::string("BM"));
    // File only forms the path and makes nothing, so the save case names a file that does not
    // exist yet.
    const std::string fresh = folder.File("new.bmp"); // saving takes a name that does not exist yet
    const struct {
        uint8_t mode;
        std::string answer; // "": cancel
        bool chosen;
        std::string result;
    } cases[] = {
        {0, image, true, image},
        {1, fresh, true, fresh},
        {0, "", false, "old"},
        {1, "", false, "old"},
        {2, image, false, "old"}, // no chooser opens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.answer);
        // The count before the call, so each case checks for exactly one new chooser, or none for
        // mode 2.
        const size_t seen = bench.FileChoosers().size();
        const bool opens = c.mode <= 1;
        // The reply is queued before ChooseFile opens the chooser that consumes it.
        if (opens) bench.ReplyToFileChooser(c.answer);
        // "old" marks the buffer, so a cancel or a refused mode can be checked to leave it as it
        // was.
        char dest[1024] = "old";
        EXPECT_EQ(g_Utility.ChooseFile(c.mode, nullptr, nullptr, dest, sizeof dest, kFilter, "画像ファイル"), c.chosen);
        EXPECT_EQ(dest, c.result);
        const std::vector<w32::headless::SeenFileChooser> choosers = bench.FileChoosers();
        ASSERT_EQ(choosers.size(), seen + (opens ? 1 : 0));
        if (!opens) continue;
        const auto& shown = choosers.back();
        EXPECT_EQ(shown.save, c.mode == 1);
        EXPECT_EQ(shown.title, "画像ファイル");
        ASSERT_EQ(shown.filters.size(), 2u);
        EXPECT_EQ(shown.filters[0].description, "ビットマップ (*.bmp)");
        EXPECT_EQ(shown.filters[1].patterns, std::vector<std::string>{"*.*"});
        // The nFilterIndex of 1 that ChooseFile sets shows up on the bench as filterIndex 0.
        EXPECT_EQ(shown.filterIndex, 0);
    }
}

// A name the caller cannot take is refused in the chooser with a message; the buffer keeps what it held.
TEST(ChooseFile, NamesThatCannotBeTakenAreRefusedInTheChooser)
{
    Bench bench;
    fixture::TempFolder folder;
    const std::string image = folder.Write("a.bmp", std::string("BM"));
    const std::string missing = folder.File("none.bmp");
    const std::string noFolder = folder.File("nowhere/b.bmp");
    const struct {
        uint8_t mode;
        size_t destSize;
        std::string answer;
        std::string message;
    } cases[] = {
        {0, 8, image, "ファイル名が長すぎます。(" + image + ")"}, // too long for dest: never cut
        {0, 1024, missing, "ファイルが見つかりません。(" + missing + ")"},
        {1, 1024, noFolder, "フォルダが見つかりません。(" + noFolder + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const size_t boxes = bench.MessageBoxes().size();
        // The steps run in order while ChooseFile's chooser is open: the answer is refused, the
        // message box is checked and closed, and then the chooser is cancelled.
        bench.Then([&] { EXPECT_FALSE(bench.AnswerFileChooser(c.answer)); }); // returns once the box is answered
        bench.Then([&] {
            ASSERT_EQ(bench.MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(bench.MessageBoxes().back().text, c.message);
            bench.AnswerMessageBox(IDOK);
        });
        // The chooser stays open after the refusal; only the cancel ends it, so ChooseFile returns
        // false.
        bench.Then([&] { EXPECT_TRUE(bench.CancelChooser()); }); // still open after the refusal
        std::vector<char> dest(c.destSize, '\0');
        dest[0] = 'x';
        EXPECT_FALSE(g_Utility.ChooseFile(c.mode, nullptr, nullptr, dest.data(), dest.size(), kFilter, "t"));
        EXPECT_STREQ(dest.data(), "x");
        // All three queued steps must have run before ChooseFile returned.
        EXPECT_EQ(bench.StepsLeft(), 0u);
    }
}

TEST(ChooseColor, TheChooserStartsAtTheColourAndAChosenColourComesBack)
{
    Bench bench;
    const struct {
        DWORD flags;
        std::optional<COLORREF> answer; // nullopt: cancel
        int result;
        COLORREF start;
        COLORREF after;
    } cases[] = {
        {CC_RGBINIT, 0x00204080, 1, 0x00C0FFEE, 0x00204080},
        {CC_RGBINIT, std::nullopt, 0, 0x00C0FFEE, 0x00C0FFEE},
        {0, 0x000000FF, 1, 0x00000000, 0x000000FF}, // without CC_RGBINIT it starts at black
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Queued before the call, as with the file chooser; nullopt answers with a cancel.
        bench.ReplyToColourChooser(c.answer);
        // Reset in every case, so the cancel case can check that ChooseColor left it unchanged.
        COLORREF colour = 0x00C0FFEE;
        EXPECT_EQ(g_Utility.ChooseColor(nullptr, c.flags, &colour), c.result);
        EXPECT_EQ(colour, c.after);
        ASSERT_FALSE(bench.ColourChoosers().empty());
        EXPECT_EQ(bench.ColourChoosers().back().start, c.start);
    }
}

} // namespace
