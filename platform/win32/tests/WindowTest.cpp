/*
 * Checks the lifecycle of a window on a Bench. Classes register by name regardless of case, and
 * creation sends WM_CREATE then WM_SIZE, with the client size that AdjustWindowRectEx was given
 * and a surface of the same size. Destroying a parent reaches its children, releases capture and
 * forgets both handles, and a window refused in WM_CREATE is never returned. Recorder windows log
 * the messages they receive and let a test answer some of them through handler.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

using testwin::Recorder;
using w32::headless::Bench;

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

TEST(Window, ClassesRegisterOnceByNameRegardlessOfCase)
{
    Bench bench;
    WNDCLASSEXA cls{};
    cls.cbSize = sizeof(cls);
    cls.style = CS_CLASSDC;
    cls.lpfnWndProc = PlainProc;
    cls.lpszMenuName = MAKEINTRESOURCEA(101);
    cls.lpszClassName = "DX8 Main Window";
    EXPECT_NE(RegisterClassExA(&cls), 0);
    cls.lpszClassName = "dx8 MAIN window";
    // A name that differs from a registered class only in case counts as the same class, so
    // registration is refused with 0.
    EXPECT_EQ(RegisterClassExA(&cls), 0);
    cls.lpszClassName = "Other";
    // A cbSize short of the structure's size makes registration fail, even for a new name.
    cls.cbSize = sizeof(cls) - 4;
    EXPECT_EQ(RegisterClassExA(&cls), 0);
    EXPECT_EQ(CreateWindowExA(0, "Unknown", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // Creation also finds the class by name regardless of case.
    EXPECT_NE(CreateWindowExA(0, "dx8 main WINDOW", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
}

TEST(Window, CreationSendsCreateThenSizeAndGivesTheClientAreaASurface)
{
    Bench bench;
    Recorder rec;
    CREATESTRUCTA seen{};
    rec.handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) seen = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
        return std::nullopt;
    };
    RECT rc{0, 0, 800, 600};
    // The outer size is grown from an 800 x 600 client area for this style with a menu. Creating
    // the window with that outer size must give back exactly 800 x 600 in WM_SIZE and
    // GetClientRect.
    ASSERT_TRUE(AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, TRUE, 0));
    const HWND hwnd =
        CreateWindowExA(0, "Recorder", "Tessaly Version 2.01 [新規]", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, w32::ProgramInstance(), nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
    EXPECT_STREQ(seen.lpszName, "Tessaly Version 2.01 [新規]");
    EXPECT_EQ(rec.Of(WM_SIZE)[0].wParam, WPARAM(SIZE_RESTORED));
    EXPECT_EQ(rec.Of(WM_SIZE)[0].lParam, MAKELPARAM(800, 600));
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    const auto surface = plat::FindSurface(hwnd);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Width(), 800);
    EXPECT_EQ(surface->Height(), 600);

    // ShowWindow returns whether the window was visible before the call: FALSE the first time, and
    // TRUE after SW_SHOWDEFAULT has shown it.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWDEFAULT));
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_TRUE(w32::GetWindowInfo(hwnd).visible);
    // Showing the window makes it the active window.
    EXPECT_EQ(w32::ActiveWindow(), hwnd);
    EXPECT_TRUE(SetWindowTextA(hwnd, "Tessaly Version 2.01 [C:\\maps\\表.tsl]"));
    EXPECT_EQ(w32::GetWindowInfo(hwnd).text, "Tessaly Version 2.01 [C:\\maps\\表.tsl]");
    // SetWindowTextA sends one WM_SETTEXT to the window.
    EXPECT_EQ(rec.Of(WM_SETTEXT).size(), 1u);
}

TEST(Window, DestroyingSendsDestroyToTheWindowThenItsChildrenAndForgetsThem)
{
    Bench bench;
    Recorder rec;
    const HWND parent = rec.Create();
    const HWND child = rec.Create(50, 20, WS_CHILD | WS_VISIBLE, parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(plat::FindSurface(child), nullptr); // children draw nothing of their own here
    // The capture held by the parent must be released when the parent is destroyed, as checked
    // below.
    SetCapture(parent);
    rec.Clear();
    EXPECT_TRUE(DestroyWindow(parent));
    // Exactly two messages are logged: WM_DESTROY to the parent first, then one to the child.
    ASSERT_EQ(rec.log.size(), 2u);
    EXPECT_EQ(rec.log[0].hwnd, parent);
    EXPECT_EQ(rec.log[0].msg, UINT(WM_DESTROY));
    EXPECT_EQ(rec.log[1].hwnd, child);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(plat::FindSurface(parent), nullptr);
    // The handle is stale now, so a second DestroyWindow and GetClientRect both fail.
    EXPECT_FALSE(DestroyWindow(parent));
    RECT rc{};
    EXPECT_FALSE(GetClientRect(parent, &rc));
}

TEST(Window, AWindowRefusedInCreateIsDestroyedAndNotReturned)
{
    Bench bench;
    Recorder rec;
    rec.handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Returning -1 from WM_CREATE refuses the creation.
        if (msg == WM_CREATE) return -1;
        return std::nullopt;
    };
    EXPECT_EQ(rec.Create(), nullptr);
    // The refused window still receives WM_DESTROY. Its handle, taken from the first log entry, is
    // no longer a window.
    EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(rec.log[0].hwnd));
}
