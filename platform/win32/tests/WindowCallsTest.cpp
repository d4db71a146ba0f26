/*
 * Exercises window calls on a Bench with an 800 x 600 Recorder window. It checks how
 * GetWindowTextA truncates multibyte text, how SetWindowPos treats a child compared with a
 * top-level window, and how icons and cursors load. It also checks that the class icon reaches the
 * window's view and that a close-box click the program refuses leaves the window alive.
 * RegisterIcon builds a 2 x 2 .bmp in memory and registers it as an icon resource, which the
 * WindowIcons test then loads by name.
 */
#include "Recorder.h"

#include "BmpFile.h"
#include "Resources.h"

#include <gtest/gtest.h>

using testwin::Recorder;
using w32::headless::Bench;

namespace {

class WindowCalls : public ::testing::Test {
  protected:
    Bench bench;
    Recorder rec;
    HWND main = rec.Create(800, 600);
};

// A 2 x 2 icon: red, green / blue, white; registered as "IDI_APP_16_32" (a whole .bmp file).
void RegisterIcon()
{
    // The static initializer builds the bytes once per process. RegisterResource is still called
    // on each use of RegisterIcon, with the same buffer.
    static const std::vector<uint8_t> bmp = [] {
        fixture::BmpImage icon(2, 2);
        icon.At(0, 0) = {255, 0, 0};
        icon.At(1, 0) = {0, 255, 0};
        icon.At(0, 1) = {0, 0, 255};
        icon.At(1, 1) = {255, 255, 255};
        return fixture::BmpBytes(icon);
    }();
    plat::RegisterResource(RT_ICON, "IDI_APP_16_32", bmp.data(), bmp.size());
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

TEST_F(WindowCalls, GetWindowTextCopiesWhatFitsBetweenCharacters)
{
    SetWindowTextA(main, "Tessaly Version 2.01 [新規]");
    char text[64];
    // "Tessaly Version 2.01 [" is 22 single bytes, "新規" adds 2 × 2 bytes and "]" adds 1, giving
    // 27.
    EXPECT_EQ(GetWindowTextA(main, text, sizeof text), 27);
    EXPECT_STREQ(text, "Tessaly Version 2.01 [新規]");
    // A 24-byte buffer leaves room for 23 bytes. "新" would need bytes 23 and 24, so the copy stops
    // after the 22 single-byte characters.
    EXPECT_EQ(GetWindowTextA(main, text, 24), 22); // never half of "新"
    EXPECT_STREQ(text, "Tessaly Version 2.01 [");
    // A null window yields 0 and still leaves an empty string in the buffer.
    EXPECT_EQ(GetWindowTextA(nullptr, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // With no room even for the terminator, nothing is copied and 0 is returned.
    EXPECT_EQ(GetWindowTextA(main, text, 0), 0);
}

TEST_F(WindowCalls, SetWindowPosMovesAndSizesAChildAndLeavesATopLevelWindowToTheDesktop)
{
    const HWND child = rec.Create(100, 20, WS_CHILD | WS_VISIBLE, main);
    rec.Clear();
    EXPECT_TRUE(SetWindowPos(child, HWND_TOP, 0, 574, 800, 26, SWP_FRAMECHANGED));
    EXPECT_TRUE(SetWindowPos(child, HWND_TOP, 10, 500, 800, 26, SWP_FRAMECHANGED)); // moved only
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 26);
    // Only the first call changed the child's size, so exactly one WM_SIZE is expected, with the
    // 800 x 26 client size packed into lParam.
    const auto sizes = rec.Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].hwnd, child);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(800, 26));
    EXPECT_EQ(w32::GetWindowView(main).children.at(0).rect.left, 10);
    EXPECT_EQ(w32::GetWindowView(main).children.at(0).rect.top, 500);

    // A top-level window's position and size are left to the desktop. The call reports success,
    // but the client area stays 800 x 600.
    EXPECT_TRUE(SetWindowPos(main, HWND_TOP, 5, 5, 300, 200, SWP_FRAMECHANGED));
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_FALSE(SetWindowPos(nullptr, HWND_TOP, 0, 0, 1, 1, 0));
    EXPECT_TRUE(InvalidateRect(main, nullptr, TRUE));
    EXPECT_FALSE(InvalidateRect(nullptr, nullptr, TRUE));
}

TEST(WindowIcons, TheClassIconFromTheResourcesIsTheWindowIcon)
{
    Bench bench;
    RegisterIcon();
    const HICON icon = LoadIconA(w32::ProgramInstance(), "IDI_APP_16_32");
    ASSERT_NE(icon, nullptr);
    // Resource names match regardless of case, and the same icon handle comes back.
    EXPECT_EQ(LoadIconA(w32::ProgramInstance(), "idi_app_16_32"), icon);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadIconA(w32::ProgramInstance(), "IDI_NONE"), nullptr);
    // A missing icon gives null and writes a message naming it to stderr.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no icon IDI_NONE"), std::string::npos);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    // IDC_ARROW is found only through the null instance, which holds the system cursors. The
    // program instance has none.
    EXPECT_EQ(LoadCursorA(w32::ProgramInstance(), IDC_ARROW), nullptr);

    WNDCLASSEXA cls{};
    cls.cbSize = sizeof cls;
    cls.style = CS_CLASSDC;
    cls.lpfnWndProc = PlainProc;
    cls.hIcon = icon;
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.lpszClassName = "DX8 Main Window";
    ASSERT_NE(RegisterClassExA(&cls), 0);
    const HWND main = CreateWindowExA(0, "DX8 Main Window", "Tessaly", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                      CW_USEDEFAULT, 800, 600, nullptr, nullptr, w32::ProgramInstance(), nullptr);
    const w32::WindowView view = w32::GetWindowView(main);
    ASSERT_NE(view.icon, nullptr);
    EXPECT_EQ(view.icon->width, 2);
    EXPECT_EQ(view.icon->height, 2);
    // The pixels come back as RGBA in the order the image was built: (0,0), (1,0), (0,1), (1,1).
    // Each pixel has alpha 255.
    EXPECT_EQ(view.icon->rgba,
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
}

TEST_F(WindowCalls, TheCloseBoxAsksTheProgramWhichMayRefuse)
{
    rec.handler = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CLOSE) return 0; // "discard the changes?" answered No
        return std::nullopt;
    };
    bench.ClickClose(main);
    bench.DispatchPending();
    EXPECT_EQ(rec.Of(WM_CLOSE).size(), 1u);
    // Answering WM_CLOSE with 0, without DefWindowProc, keeps the window.
    EXPECT_TRUE(IsWindow(main));
}
