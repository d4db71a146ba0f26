// Open and Save As in the real program on the software device: the sample map opened in the Open chooser and saved
// under a new name is the source byte for byte; the next run offers it among the recent files and opens it.

#include "ProgramFixture.h"

#include "CommandSteps.h"

#include "MapFixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class OpenSave : public programtest::ProgramFixture {};

TEST_F(OpenSave, TheSampleMapSavedUnderANewNameIsItsSourceAndReopensFromTheRecentFiles)
{
    const fs::path data = folder.Path() / "data";
    fs::copy(TSL_SAMPLE_DATA, data, fs::copy_options::recursive);
    const std::string source = (data / "TslSmpl.tsl").string(), saved = (data / "copy.tsl").string();

    Then([&] {
        bench.ReplyToFileChooser(source);
        EXPECT_TRUE(bench.ChooseMenu(g_hWndMain, Command::kOpen));
    });
    Then([&] {
        EXPECT_TRUE(bench.MessageBoxes().empty()); // every asset loaded
        EXPECT_EQ(Main().text, "Tessaly Version 2.01 [" + source + "]");
        bench.ReplyToFileChooser((data / "copy").string());
        EXPECT_TRUE(bench.ChooseMenu(g_hWndMain, Command::kSaveAs));
    });
    Then([&] {
        EXPECT_EQ(Main().text, "Tessaly Version 2.01 [" + saved + "]");
        g_FilePath[0] = 0; // nothing to discard at the close
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(fixture::ReadBytes(saved), fixture::ReadBytes(source));

    std::vector<uint8_t> opened;
    Then([&] {
        const std::vector<std::string> menu = FileMenuTexts();
        ASSERT_GE(menu.size(), 7u);
        EXPECT_EQ(menu[5], saved);
        EXPECT_EQ(menu[6], source);
        EXPECT_TRUE(bench.ChooseMenu(g_hWndMain, Command::kFirstRecent));
    });
    Then([&] {
        EXPECT_EQ(Main().text, "Tessaly Version 2.01 [" + saved + "]");
        EXPECT_EQ(g_Map.loaded, 1);
        fixture::OwnedMap read;
        ASSERT_EQ(Tsl_Func_Load(read.get(), source.c_str(), ""), 0);
        EXPECT_EQ(fixture::MapContent(g_Map), fixture::MapContent(*read.get()));
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(bench.FileChoosers().size(), 2u);
    EXPECT_TRUE(bench.MessageBoxes().empty());
}

} // namespace
