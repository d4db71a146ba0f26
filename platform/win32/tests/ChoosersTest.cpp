/*
 * Tests the headless open, save and colour choosers as a program calling the ANSI entry points
 * sees them. The fixture fills an OPENFILENAMEA with a two-filter list, an owner window and a
 * 1024-byte buffer holding "old". While GetOpenFileNameA or GetSaveFileNameA blocks, steps queued
 * with bench.Then act as the user, or ReplyToFileChooser gives a fixed answer ahead of time. The
 * bench records every chooser and message box, and the tests read those records after the call
 * returns; names go in as UTF-8 and the buffer receives CP932.
 */
#include "Recorder.h"

#include "Cp932.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using testwin::Recorder;
using w32::FileFilter;
using w32::headless::Bench;
using w32::headless::SeenMessageBox;

namespace {

// Native (UTF-8) text written in the source: string literals become CP932 in this build.
std::string Native(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

std::string Cp932(const std::string& native)
{
    // value() takes the conversion as given, so it is used only on names that CP932 can hold.
    return plat::Utf8ToCp932(native).value();
}

// Description and pattern fields alternate, each ending in NUL, and the literal's own terminator
// ends the list; "*.bmp; *.dds" is split into two patterns.
const char kFilter[] = ".Tessalyファイル (.tsl)\0*.tsl\0画像ファイル\0*.bmp; *.dds\0";

class Choosers : public ::testing::Test {
  protected:
    Choosers()
    {
        // The shorter record size, accepted alongside sizeof ofn, which the cancel test sets.
        ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400;
        ofn.hwndOwner = main;
        ofn.lpstrFilter = kFilter;
        ofn.lpstrFile = path;
        // Counts bytes, terminator included; the refusal test shrinks it to fit one name exactly.
        ofn.nMaxFile = sizeof path;
        ofn.lpstrTitle = "Tessalyファイル読込";
        ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    }

    // Steps: the user answers the chooser with a name it refuses, reads the message box that opens and closes it.
    void ThenRefused(const std::string& answer, const std::string& message)
    {
        bench.Then([this, answer] {
            EXPECT_FALSE(bench.AnswerFileChooser(answer)); // returns once the box below is closed
            EXPECT_TRUE(bench.FileChoosers().back().open);
        });
        bench.Then([this, message] {
            ASSERT_FALSE(bench.MessageBoxes().empty());
            const SeenMessageBox box = bench.MessageBoxes().back();
            EXPECT_TRUE(box.open);
            EXPECT_EQ(box.text, message);
            EXPECT_EQ(box.caption, "Tessalyファイル読込");
            EXPECT_EQ(box.owner, main);
            EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONWARNING));
            bench.AnswerMessageBox(IDOK);
        });
    }

    Bench bench;
    Recorder rec;
    HWND main = rec.Create();
    fixture::TempFolder folder;
    // "old" lets a cancelled or refused call be seen to leave the buffer untouched.
    char path[1024] = "old";
    OPENFILENAMEA ofn{};
};

} // namespace

TEST_F(Choosers, TheOpenChooserOffersTheCallersFiltersAndGivesTheChosenPathInCp932)
{
    const std::string map = folder.Write(Native(u8"地図/a.tsl"), std::string("TSL1"));
    // nFilterIndex counts from 1, while the chooser's record counts from 0, so 2 shows as
    // filterIndex 1 below.
    ofn.nFilterIndex = 2;
    // The relative answer resolves against this folder, which is also the folder the chooser opens
    // in, per seen[0].folder.
    fixture::CurrentFolder here(folder.Path());
    bench.Then([&] {
        // The owner is disabled while the chooser is up and enabled again once the call returns.
        EXPECT_FALSE(IsWindowEnabled(main));
        EXPECT_TRUE(bench.AnswerFileChooser(Native(u8"地図/a.tsl"))); // relative to the current folder
    });
    EXPECT_TRUE(GetOpenFileNameA(&ofn));
    // The buffer gets the full path in CP932, not the relative answer.
    EXPECT_EQ(std::string(path), Cp932(map));
    EXPECT_TRUE(IsWindowEnabled(main));

    const auto seen = bench.FileChoosers();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, main);
    EXPECT_FALSE(seen[0].save);
    EXPECT_EQ(seen[0].title, "Tessalyファイル読込");
    ASSERT_EQ(seen[0].filters.size(), 2u);
    EXPECT_EQ(seen[0].filters[0].description, ".Tessalyファイル (.tsl)");
    EXPECT_EQ(seen[0].filters[0].patterns, (std::vector<std::string>{"*.tsl"}));
    EXPECT_EQ(seen[0].filters[1].description, "画像ファイル");
    EXPECT_EQ(seen[0].filters[1].patterns, (std::vector<std::string>{"*.bmp", "*.dds"}));
    EXPECT_EQ(seen[0].filterIndex, 1);
    EXPECT_EQ(seen[0].folder, folder.Path().native());
    EXPECT_FALSE(seen[0].open);
    EXPECT_TRUE(bench.MessageBoxes().empty());
}

TEST_F(Choosers, CancellingLeavesTheBufferAsItWasAndABadRecordShowsNothing)
{
    // An empty reply stands for cancelling.
    bench.ReplyToFileChooser("");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(path, "old");
    EXPECT_EQ(bench.FileChoosers().back().path, "");

    // Bad records fail before any chooser opens, so the count below stays at the one from the
    // cancel.
    ofn.lStructSize = 76; // the 32-bit record's size
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    ofn.lStructSize = sizeof ofn;
    ofn.nMaxFile = 0;
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(bench.FileChoosers().size(), 1u);
}

TEST_F(Choosers, TheOpenChooserRefusesWhatTheCallerCannotTakeWithAMessageAndStaysOpen)
{
    const std::string good = folder.Write("good.tsl", std::string("TSL1"));
    const std::string emoji = folder.Write(Native(u8"map\U0001F600.tsl"), std::string("TSL1"));
    // "gone" and "good" have the same length, so only the missing file is refused, not the length.
    const std::string missing = folder.File("gone.tsl"); // as long as the good name
    const std::string longName = folder.Write(std::string(200, 'x') + ".tsl", std::string("TSL1"));
    // Room for the good name and its terminator; the 200-character name does not fit and is
    // refused with a message rather than cut.
    ofn.nMaxFile = static_cast<DWORD>(good.size() + 1); // the good name just fits

    // The emoji has no CP932 form.
    ThenRefused(emoji, "この名前は使えない文字を含んでいます。");
    ThenRefused(missing, "ファイルが見つかりません。(" + Cp932(missing) + ")");
    // A folder is not accepted as a file.
    ThenRefused(folder.Path().native(), "ファイルが見つかりません。(" + Cp932(folder.Path().native()) + ")");
    ThenRefused(longName, "ファイル名が長すぎます。(" + Cp932(longName) + ")");
    bench.Then([&] { EXPECT_TRUE(bench.AnswerFileChooser(good)); });
    EXPECT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(path), good); // never cut
    // Each refusal opened one box, while the one chooser stayed open throughout.
    EXPECT_EQ(bench.MessageBoxes().size(), 4u);
    EXPECT_EQ(bench.FileChoosers().size(), 1u);
}

TEST_F(Choosers, TheSaveChooserTakesANewNameInAnExistingFolderAndNeverAsksBeforeReplacing)
{
    const std::string existing = folder.Write("field.tsl", std::string("TSL1"));
    ofn.lpstrTitle = "Tessalyファイル読込";
    // Both a new name and an existing file come back at once, with no box asking before replacing.
    for (const std::string& name : {folder.File("new.tsl"), existing}) {
        SCOPED_TRACE(name);
        bench.ReplyToFileChooser(name);
        EXPECT_TRUE(GetSaveFileNameA(&ofn));
        EXPECT_EQ(std::string(path), name);
    }
    EXPECT_TRUE(bench.MessageBoxes().empty());
    EXPECT_TRUE(bench.FileChoosers().back().save);

    const std::string lost = folder.File("no/such/folder.tsl");
    // A missing folder is refused even when saving.
    ThenRefused(lost, "フォルダが見つかりません。(" + Cp932(lost) + ")");
    // Cancelling after a refusal returns false and leaves the buffer at the last accepted name.
    bench.Then([&] { EXPECT_TRUE(bench.CancelChooser()); });
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(path), existing);
}

TEST(ChooserFilters, PatternsMatchNamesWithoutRegardToCase)
{
    const FileFilter images{"", {"*.bmp", "*.dds"}};
    const FileFilter all{"", {"*.*"}};
    const FileFilter oneCharacter{"", {"?.x"}};
    const struct {
        const FileFilter* filter;
        std::string name;
        bool matches;
    } cases[] = {
        {&images, "A.BMP", true},      {&images, "tex.Dds", true},     {&images, "a.bmpx", false},
        {&images, "bmp", false},       {&images, "地図.BmP", true},    {&all, "noextension", true},
        {&oneCharacter, "地.x", true}, {&oneCharacter, "ab.x", false}, {&oneCharacter, "a.X", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w32::FilterMatches(*c.filter, c.name), c.matches);
    }
}

TEST(ColourChooser, StartsAtTheCallersColourAndGivesBackACOLORREFOrNothingOnCancel)
{
    Bench bench;
    Recorder rec;
    const HWND main = rec.Create();
    COLORREF custom[16];
    // Filled with 0xFF so the check at the end shows the custom colours are never written.
    std::memset(custom, 0xFF, sizeof custom);
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = main;
    cc.rgbResult = 0x00332211;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;

    // A fixed answer for the next call; std::nullopt stands for cancelling, which leaves rgbResult
    // as it was.
    bench.ReplyToColourChooser(0x00ABCDEF);
    EXPECT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, 0x00ABCDEFu);
    bench.ReplyToColourChooser(std::nullopt);
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, 0x00ABCDEFu);
    // Without CC_RGBINIT the chooser starts at black, even though rgbResult still holds
    // 0x00ABCDEF.
    cc.Flags = 0;
    bench.Then([&] { EXPECT_TRUE(bench.AnswerColourChooser(0x00010203)); });
    EXPECT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, 0x00010203u);

    const auto seen = bench.ColourChoosers();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].owner, main);
    EXPECT_EQ(seen[0].start, 0x00332211u);
    EXPECT_EQ(seen[0].chosen, std::optional<COLORREF>(0x00ABCDEF));
    EXPECT_EQ(seen[1].start, 0x00ABCDEFu);
    EXPECT_EQ(seen[1].chosen, std::nullopt);
    EXPECT_EQ(seen[2].start, 0u); // without CC_RGBINIT: black
    for (COLORREF c : custom) EXPECT_EQ(c, 0xFFFFFFFFu);

    // A record size of 4 is refused before a chooser opens, so no record is added.
    cc.lStructSize = 4;
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(bench.ColourChoosers().size(), 3u);
}
