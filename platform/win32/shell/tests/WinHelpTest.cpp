/*
 * Tests WinHelpA through an opener set with SetUriOpener, so no desktop application starts. One
 * test checks which commands open the HTML twin of a help file, and with which anchor; the other
 * checks the message box shown when the file is missing or nothing opens it. The headless bench
 * records message boxes and answers them, so the calls that show a box return on their own.
 */
#include "TempFolder.h"
#include "win32/Headless.h"
#include "win32/Shell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the URIs WinHelpA hands to the desktop instead of opening them.
class RecordedOpens {
  public:
    RecordedOpens()
    {
        // The recorder keeps the opener it replaced, and the destructor puts that one back for
        // later tests.
        previous_ = w32::SetUriOpener([this](const std::string& uri, const std::string& type) {
            // Each entry is the content type and the URI, separated by a space.
            opened.push_back(type + " " + uri);
            return true;
        });
    }
    ~RecordedOpens() { w32::SetUriOpener(previous_); }

    std::vector<std::string> opened;

  private:
    w32::UriOpener previous_;
};

TEST(Help, TopicsOpenTheHtmlFileAtTheirAnchor)
{
    fixture::TempFolder temp;
    temp.Write(reinterpret_cast<const char*>(u8"表 100%/tsl.html"), "<html></html>");
    // The help file is named in CP932, while the folder was written from UTF-8; WinHelpA must find
    // tsl.html from tsl.hlp.
    const std::string helpFile = temp.Path().string() + "/表 100%/tsl.hlp"; // CP932: 表 ends in 0x5C
    // The URI is percent-encoded from the UTF-8 name: 表 as %E8%A1%A8, the space as %20 and the
    // percent sign as %25.
    const std::string uri = "file://" + temp.Path().string() + "/%E8%A1%A8%20100%25/tsl.html";
    RecordedOpens opens;

    // Context commands add the topic number as the anchor, HELP_KEY and HELP_FINDER open the page
    // with none, and HELP_QUIT succeeds without opening anything.
    const struct {
        UINT command;
        ULONG_PTR data;
        std::string opened; // "": nothing
    } cases[] = {
        {HELP_CONTEXT, 10000, "text/html " + uri + "#10000"},
        {HELP_CONTEXTPOPUP, 10101, "text/html " + uri + "#10101"},
        {HELP_KEY, reinterpret_cast<ULONG_PTR>("目次"), "text/html " + uri},
        {HELP_FINDER, 0, "text/html " + uri},
        {HELP_QUIT, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        opens.opened.clear();
        EXPECT_TRUE(WinHelpA(nullptr, helpFile.c_str(), c.command, c.data));
        EXPECT_EQ(opens.opened, c.opened.empty() ? std::vector<std::string>{} : std::vector{c.opened});
    }
    opens.opened.clear();
    // A command that is not offered returns FALSE before the help file is looked at.
    EXPECT_FALSE(WinHelpA(nullptr, helpFile.c_str(), 0x0003 /* HELP_INDEX: not offered */, 0));
    EXPECT_TRUE(opens.opened.empty());
}

// The help file missing, or no application on the desktop to show it: a box owned by the caller's window says
// which, and the result is FALSE.
TEST(Help, AHelpFileThatCannotBeShownIsSaidInAMessageBox)
{
    // The bench records each message box and runs the queued steps while one is shown.
    w32::headless::Bench bench;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "HelpOwner";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND owner = CreateWindowExA(0, "HelpOwner", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);

    const struct {
        const char* what;
        bool present; // the HTML file exists
        bool opens;   // the desktop's application starts
        const char* text;
        UINT type;
        size_t opened; // URIs handed to the desktop
    } cases[] = {
        {"missing", false, true, "ヘルプファイルが見つかりません。(", MB_OK | MB_ICONWARNING, 0},
        {"no application", true, false, "ヘルプを表示できませんでした。(", MB_OK | MB_ICONERROR, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempFolder temp;
        if (c.present) temp.Write("tsl.html", "<html></html>");
        std::vector<std::string> opened;
        // The opener returns c.opens, so in the second case the file is found and then refused.
        const w32::UriOpener previous = w32::SetUriOpener([&](const std::string& uri, const std::string&) {
            opened.push_back(uri);
            return c.opens;
        });
        // The boxes are counted before the call, since the bench keeps those of earlier cases.
        const size_t boxes = bench.MessageBoxes().size();
        // The queued OK answer closes the box, so WinHelpA can return.
        bench.Then([&] { bench.AnswerMessageBox(IDOK); });
        EXPECT_FALSE(WinHelpA(owner, (temp.Path().string() + "/tsl.hlp").c_str(), HELP_CONTEXT, 10000));
        // The opener is restored before the assertions, which may leave the loop early.
        w32::SetUriOpener(previous);
        ASSERT_EQ(bench.MessageBoxes().size(), boxes + 1);
        const auto box = bench.MessageBoxes().back();
        // The box names the HTML file, not the .hlp one.
        EXPECT_EQ(box.text, c.text + temp.Path().string() + "/tsl.html)");
        EXPECT_EQ(box.caption, "ヘルプ");
        EXPECT_EQ(box.owner, owner);
        EXPECT_EQ(box.type, c.type);
        // No box is still open after the answer.
        EXPECT_FALSE(box.open);
        // A missing file never reaches the opener, while a file the desktop refuses is tried once.
        EXPECT_EQ(opened.size(), c.opened);
        // The queued answer was used.
        EXPECT_EQ(bench.StepsLeft(), 0u);
    }
}

} // namespace
