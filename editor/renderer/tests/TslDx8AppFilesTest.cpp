// The file dialogs on the headless bench: the user answers the file choosers and message boxes.

#include "TslDx8App.h"

#include "Environment.h"
#include "MapFixture.h"
#include "TempFolder.h"
#include "win32/Headless.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using fixture::MapBuilder;
using w32::headless::SeenFileChooser;
using w32::headless::SeenMessageBox;

namespace {

// This is the size of returned_, the buffer the app writes the opened or saved path into.
constexpr size_t kPathSize = 1024;

// Each test gets a bench that answers the file choosers and message boxes, a temporary folder that
// is also the current folder, a fresh map and a visible owner window.
class FileDialogs : public ::testing::Test {
  protected:
    void SetUp() override
    {
        WNDCLASSA cls{};
        cls.lpfnWndProc = DefWindowProcA;
        cls.lpszClassName = "FileDialogsOwner";
        // The result is not checked: when the class is already registered from an earlier test,
        // registration fails but the class is still there for CreateWindowExA.
        RegisterClassA(&cls);
        owner_ = CreateWindowExA(0, "FileDialogsOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
        app_.TslDx8_Map_Init(&doc_);
        // The sentinel shows whether a call left the returned path alone.
        std::strcpy(returned_, "unchanged");
    }
    void TearDown() override
    {
        app_.TslDx8_Map_Delete(&doc_);
        DestroyWindow(owner_);
    }

    int Open(const char* given, const char* code = "")
    {
        return app_.TslDx8_File_Open(owner_, nullptr, &doc_, code, given, returned_);
    }
    int Save(const char* given) { return app_.TslDx8_File_Save(owner_, nullptr, &doc_, given, returned_); }
    std::string Native(const std::string& name) const { return temp_.File(name); }

    // The last chooser's title, first filter and kind.
    void ExpectChooser(bool save, const char* title, const char* description, const char* pattern) const
    {
        const std::vector<SeenFileChooser> choosers = bench_.FileChoosers();
        ASSERT_FALSE(choosers.empty());
        const SeenFileChooser& chooser = choosers.back();
        EXPECT_EQ(chooser.owner, owner_);
        EXPECT_EQ(chooser.save, save);
        EXPECT_EQ(chooser.title, title);
        ASSERT_EQ(chooser.filters.size(), 1u);
        EXPECT_EQ(chooser.filters[0].description, description);
        EXPECT_EQ(chooser.filters[0].patterns, std::vector<std::string>{pattern});
    }

    w32::headless::Bench bench_;
    fixture::TempFolder temp_;
    // This member is declared after temp_, so the folder exists before it is made current.
    fixture::CurrentFolder current_{temp_.Path()};
    TslDx8App app_;
    TslDx8MapRecord doc_{};
    HWND owner_ = nullptr;
    char returned_[kPathSize] = {};
};

TEST_F(FileDialogs, OpenLoadsTheChosenOrGivenFileAndReportsEachFailure)
{
    // The good map refers to a texture file that is never written, so loading it reports -4.
    const std::string good =
        MapBuilder().Size(3, 2).Add(1, 1, fixture::FloorQuad(0)).Texture("a.bmp").Write(temp_, "good.tsl");
    const std::string locked = MapBuilder().Size(1, 1).UserCode("secret").Write(temp_, "locked.tsl");
    const std::string noMesh = MapBuilder().Size(1, 1).Mesh("gone.x").Write(temp_, "nomesh.tsl");
    const std::string foreign = temp_.Write("foreign.tsl", std::string(4096, 'x'));
    std::vector<uint8_t> bytes = fixture::ReadBytes(good);
    bytes.resize(bytes.size() / 2);
    const std::string truncated = temp_.Write("truncated.tsl", bytes);

    // A cancelled chooser gives -1 and leaves returned_ as it was.
    bench_.ReplyToFileChooser(""); // cancelled
    EXPECT_EQ(Open(""), -1);
    ExpectChooser(false, "Tessalyファイル読込", ".Tessalyファイル (.tsl)", "*.tsl");
    EXPECT_STREQ(returned_, "unchanged");

    bench_.ReplyToFileChooser(good);
    // -4 still loads the map and returns its path: the size read back is 3.
    EXPECT_EQ(Open(""), -4); // the texture file is not there
    EXPECT_EQ(returned_, good);
    EXPECT_EQ(doc_.header.mapSize[0], 3);

    for (const std::string& bad : {foreign, truncated, Native("missing.tsl")}) {
        SCOPED_TRACE(bad);
        std::strcpy(returned_, "unchanged");
        // Unreadable, foreign and missing files all give -2 and leave returned_ untouched.
        EXPECT_EQ(Open(bad.c_str()), -2);
        EXPECT_STREQ(returned_, "unchanged");
    }

    // A wrong user code gives -3 but still returns the path. The right code gives 0 and marks the
    // map as loaded.
    EXPECT_EQ(Open(locked.c_str(), "wrong"), -3);
    EXPECT_EQ(returned_, locked);
    EXPECT_EQ(Open(locked.c_str(), "secret"), 0);
    EXPECT_EQ(doc_.loaded, 1);

    EXPECT_EQ(Open(noMesh.c_str()), -4);
    EXPECT_NE(std::string(app_.errorText), "");
    EXPECT_EQ(returned_, noMesh);

    std::strcpy(returned_, good.c_str()); // the same buffer given and returned, as the recent files pass it
    const char* given = returned_;
    // The given path and the returned buffer are the same array.
    EXPECT_EQ(app_.TslDx8_File_Open(owner_, nullptr, &doc_, "", given, returned_), -4);
    EXPECT_EQ(returned_, good);
    // Only the two opens with an empty path showed a chooser, and Open showed no message box at
    // all.
    EXPECT_EQ(bench_.FileChoosers().size(), 2u); // given paths show no chooser
    EXPECT_TRUE(bench_.MessageBoxes().empty());
}

TEST_F(FileDialogs, SaveAppendsTheExtensionUnlessTheNameEndsInIt)
{
    // The extension comparison is case-sensitive: "field.TSL" still gets ".tsl" appended.
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"field", "field.tsl"},
        {"field.TSL", "field.TSL.tsl"},
        {"field.tsl", "field.tsl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        bench_.ReplyToFileChooser(Native(c.chosen));
        EXPECT_EQ(Save(""), 1);
        EXPECT_EQ(returned_, Native(c.written));
        EXPECT_TRUE(fs::is_regular_file(Native(c.written)));
        fs::remove(Native(c.written));
    }
    ExpectChooser(true, "Tessalyファイル保存", ".Tessalyファイル (.tsl)", "*.tsl");

    // A name given: no chooser, the same rule.
    const std::string given = Native("given");
    EXPECT_EQ(Save(given.c_str()), 1);
    EXPECT_EQ(returned_, given + ".tsl");
    // "a.b" is relative, so it is written in the current folder, which is the temporary folder.
    EXPECT_EQ(Save("a.b"), 1); // four characters or fewer stay as they are
    EXPECT_STREQ(returned_, "a.b");
    EXPECT_TRUE(fs::is_regular_file(Native("a.b")));
    // There are three choosers, one per case; the given names showed none.
    EXPECT_EQ(bench_.FileChoosers().size(), std::size(cases));

    fixture::MapBytes written = fixture::MapBytes::FromFile(given + ".tsl");
    // Four bytes from offset 4 of the written file's plain content are compared with the text
    // "1.00".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.Plain().data()) + 4, 4), "1.00");
    EXPECT_TRUE(bench_.MessageBoxes().empty());
}

TEST_F(FileDialogs, SaveAsksBeforeTheExtensionRuleReplacesAnotherFileAndKeepsOldFilesOnFailure)
{
    // The chooser answer "field" becomes field.tsl, which already exists, so Save asks first. No
    // gives 0, leaves returned_ unchanged and keeps the other file's bytes.
    const std::string other = temp_.Write("field.tsl", std::string("someone else's map"));
    bench_.ReplyToFileChooser(Native("field"));
    bench_.Then([&] { bench_.AnswerMessageBox(IDNO); });
    EXPECT_EQ(Save(""), 0);
    EXPECT_STREQ(returned_, "unchanged");
    EXPECT_EQ(fixture::ReadBytes(other).size(), std::string("someone else's map").size());
    ASSERT_EQ(bench_.MessageBoxes().size(), 1u);
    const SeenMessageBox box = bench_.MessageBoxes()[0];
    EXPECT_EQ(box.text, other + " は既に存在します。置き換えますか？");
    EXPECT_EQ(box.caption, "Tessalyファイル保存");
    EXPECT_EQ(box.owner, owner_);
    EXPECT_EQ(box.type, UINT(MB_ICONWARNING | MB_YESNO));

    bench_.ReplyToFileChooser(Native("field"));
    bench_.Then([&] { bench_.AnswerMessageBox(IDYES); });
    // Yes overwrites the file: an empty map writes only its header.
    EXPECT_EQ(Save(""), 1);
    EXPECT_EQ(returned_, other);
    EXPECT_EQ(fixture::MapBytes::FromFile(other).Size(), sizeof(TslMapHeader));

    // Choosing the name itself asks nothing.
    bench_.ReplyToFileChooser(other);
    EXPECT_EQ(Save(""), 1);
    // The count stays at two, from the earlier No and Yes, because choosing the exact name asks
    // nothing.
    EXPECT_EQ(bench_.MessageBoxes().size(), 2u);

    // A write that falls short: -1, the old file whole, the returned path as it was.
    const std::vector<uint8_t> before = fixture::ReadBytes(other);
    std::strcpy(returned_, "unchanged");
    {
        fixture::OwnedMap big = MapBuilder().Size(32, 32).Fill(fixture::FloorQuad(0), 1).Build();
        ASSERT_TRUE(Tsl_Func_Copy(&doc_, big.get()));
        // The size limit lasts only for this block, and the 32 by 32 filled map goes past 4096
        // bytes, so the write falls short.
        fixture::FileSizeLimit limit(4096);
        EXPECT_EQ(Save(other.c_str()), -1);
    }
    EXPECT_EQ(fixture::ReadBytes(other), before);
    EXPECT_STREQ(returned_, "unchanged");

    // A name the rule would make longer than a path may be: not written.
    const std::string longName = Native(std::string(1020 - Native("").size(), 'n'));
    EXPECT_EQ(Save(longName.c_str()), -1);
    EXPECT_STREQ(returned_, "unchanged");
}

TEST_F(FileDialogs, ExportForcesItsExtensionAndSaysWhenWritingFails)
{
    // Export and import start from a copy of a built map rather than from the initialised one.
    app_.TslDx8_Map_Delete(&doc_);
    fixture::OwnedMap map = MapBuilder().Size(4, 4).Add(1, 1, fixture::FloorQuad(0)).Texture("a.bmp").Build();
    ASSERT_TRUE(Tsl_Func_Copy(&doc_, map.get()));
    fs::create_directories(temp_.Path() / "old.maps");
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"old.maps/part", "old.maps/part.tse"}, // a point in a folder name is no extension
        {"part.bak", "part.tse"},
        {"a.b.c", "a.tse"},
        {"done.tse", "done.tse"},
        // The second byte of 表 is '\\' in CP932: no separator.
        {reinterpret_cast<const char*>(u8"x.y表z"), "x.tse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        bench_.ReplyToFileChooser(Native(c.chosen));
        // For the arguments 1, 1, 2, 2, the file read back holds 2 in dispBlocks[0] and 1 in
        // mapOffset[0].
        EXPECT_TRUE(app_.TslDx8_File_Export(owner_, nullptr, &doc_, 1, 1, 2, 2));
        fixture::OwnedMap read;
        ASSERT_EQ(Tsl_Func_Load(read.get(), Native(c.written).c_str(), ""), 0);
        EXPECT_EQ(read->header.dispBlocks[0], 2);
        EXPECT_EQ(read->header.mapOffset[0], 1);
    }
    ExpectChooser(true, "Tessalyエクスポートファイル保存", "Tessalyエクスポートファイル(.tse)", "*.tse");
    EXPECT_TRUE(bench_.MessageBoxes().empty());

    bench_.ReplyToFileChooser(""); // cancelled: nothing to say
    EXPECT_FALSE(app_.TslDx8_File_Export(owner_, nullptr, &doc_, 1, 1, 2, 2));
    EXPECT_TRUE(bench_.MessageBoxes().empty());

    // The rule turns the name into a file that exists: No keeps it.
    const std::string other = temp_.Write("keep.tse", std::string("keep"));
    bench_.ReplyToFileChooser(Native("keep"));
    bench_.Then([&] { bench_.AnswerMessageBox(IDNO); });
    EXPECT_FALSE(app_.TslDx8_File_Export(owner_, nullptr, &doc_, 1, 1, 2, 2));
    EXPECT_EQ(fixture::ReadBytes(other).size(), 4u);
    ASSERT_EQ(bench_.MessageBoxes().size(), 1u);
    EXPECT_EQ(bench_.MessageBoxes()[0].caption, "Tessalyエクスポートファイル保存");

    // Writing fails (a folder stands where the file would go): the box has no owner and no icon.
    fs::create_directories(temp_.Path() / "taken.tse");
    bench_.ReplyToFileChooser(Native("taken"));
    // Two answers are queued: Yes for the overwrite question, then OK for the failure box.
    bench_.Then([&] { bench_.AnswerMessageBox(IDYES); }); // the folder counts as an existing name
    bench_.Then([&] { bench_.AnswerMessageBox(IDOK); });
    EXPECT_FALSE(app_.TslDx8_File_Export(owner_, nullptr, &doc_, 1, 1, 2, 2));
    const SeenMessageBox failed = bench_.MessageBoxes().back();
    EXPECT_EQ(failed.text, "エクスポートファイル書込に失敗しました。");
    EXPECT_EQ(failed.caption, "エクスポート");
    // The export failure box has no owner and type MB_OK, whereas the import failure boxes have an
    // owner and a warning icon.
    EXPECT_EQ(failed.owner, nullptr);
    EXPECT_EQ(failed.type, UINT(MB_OK));
}

TEST_F(FileDialogs, ImportPastesTheChosenFileAndSaysWhatWentWrong)
{
    app_.TslDx8_Map_Delete(&doc_);
    fixture::OwnedMap map = MapBuilder().Size(4, 4).Texture("a.bmp").Build();
    ASSERT_TRUE(Tsl_Func_Copy(&doc_, map.get()));

    // An export whose second object names texture 5, which this map lacks.
    const std::string exported = MapBuilder()
                                     .Size(2, 1)
                                     .Texture("a.bmp")
                                     .Add(0, 0, fixture::FloorQuad(0))
                                     .Add(0, 0, fixture::FloorQuad(5))
                                     .Add(1, 0, fixture::FloorQuad(0))
                                     .Header([](TslMapHeader& h) { h.dispBlocks[0] = 2, h.dispBlocks[2] = 1; })
                                     .Write(temp_, "part.tse");
    const std::string locked = MapBuilder().Size(1, 1).UserCode("other").Write(temp_, "locked.tse");
    const std::string foreign = temp_.Write("foreign.tse", std::string(4096, 'x'));
    const std::string empty = temp_.Write("empty.tse", std::string());

    bench_.ReplyToFileChooser(exported);
    bench_.Then([&] { bench_.AnswerMessageBox(IDOK); });
    // Pasting at column 2, row 3 moves export cell (0, 0) into grid[3][2]. Its object naming
    // texture 5 is dropped, which leaves one object there and gives the count of 1 in the message.
    EXPECT_TRUE(app_.TslDx8_File_Import(owner_, nullptr, &doc_, 2, 3));
    ExpectChooser(false, "Tessalyエクスポートファイル読込", "Tessalyエクスポートファイル(.tse)", "*.tse");
    EXPECT_EQ(doc_.grid[3][2].count, 1);
    EXPECT_EQ(doc_.grid[3][3].count, 1);
    ASSERT_EQ(bench_.MessageBoxes().size(), 1u);
    EXPECT_EQ(bench_.MessageBoxes()[0].text,
              "範囲外のブロックオブジェクトが 1 件ありました。これらは削除されています。");

    const struct {
        std::string file;
        const char* message;
    } failures[] = {
        {empty, "ファイルの読込に失敗しました。"},
        {foreign, "ファイルコードに誤りがあります。"},
        {locked, "バージョンコードに誤りがあります。"},
    };
    // The snapshot shows that each failed import leaves the map unchanged.
    const std::vector<uint8_t> before = fixture::MapContent(doc_);
    for (const auto& f : failures) {
        SCOPED_TRACE(f.message);
        bench_.ReplyToFileChooser(f.file);
        bench_.Then([&] { bench_.AnswerMessageBox(IDOK); });
        EXPECT_FALSE(app_.TslDx8_File_Import(owner_, nullptr, &doc_, 0, 0));
        const SeenMessageBox box = bench_.MessageBoxes().back();
        EXPECT_EQ(box.text, f.message);
        EXPECT_EQ(box.caption, "インポート");
        EXPECT_EQ(box.owner, owner_);
        EXPECT_EQ(box.type, UINT(MB_ICONWARNING));
    }
    EXPECT_EQ(fixture::MapContent(doc_), before);

    bench_.ReplyToFileChooser("");
    const size_t boxes = bench_.MessageBoxes().size();
    // A cancelled import returns false and shows no box.
    EXPECT_FALSE(app_.TslDx8_File_Import(owner_, nullptr, &doc_, 0, 0));
    EXPECT_EQ(bench_.MessageBoxes().size(), boxes);
}

} // namespace
