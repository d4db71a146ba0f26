// A program for the end-to-end run on a real display: a window whose client area shows a known pattern, presented
// from another thread as the renderer presents its frames. Esc closes it. It writes the pattern as raw RGB bytes to
// "pattern.rgb" in the current folder, for the script to compare with a screenshot.

#include "WindowSurface.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240;

// Four coloured quadrants crossed by a band of one-pixel checks, which any stretching or smoothing would destroy.
uint32_t PatternPixel(int x, int y)
{
    if (y >= 100 && y < 140) return ((x + y) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
    static const uint32_t quadrants[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    return quadrants[(x >= kWidth / 2 ? 1 : 0) + (y >= kHeight / 2 ? 2 : 0)];
}

std::vector<uint32_t> Pattern()
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels.push_back(PatternPixel(x, y));
    return pixels;
}

bool WriteExpected(const std::vector<uint32_t>& pixels)
{
    std::FILE* f = std::fopen("pattern.rgb", "wb");
    if (!f) return false;
    for (uint32_t p : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

DWORD WINAPI PresentThread(LPVOID param)
{
    const auto surface = plat::FindSurface(static_cast<HWND>(param));
    if (!surface) return 1;
    const std::vector<uint32_t> pixels = Pattern();
    surface->Write(0, 0, kWidth, kHeight, pixels.data(), kWidth);
    return 0;
}

LRESULT CALLBACK PatternProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int cmdShow)
{
    WNDCLASSA cls{};
    cls.style = CS_CLASSDC;
    cls.lpfnWndProc = PatternProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.lpszClassName = "Pattern Window";
    if (!RegisterClassA(&cls)) return 2;
    RECT rc{0, 0, kWidth, kHeight};
    AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const HWND hwnd =
        CreateWindowExA(0, "Pattern Window", "パターン表示", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, instance, nullptr);
    if (!hwnd || !WriteExpected(Pattern())) return 3;
    ShowWindow(hwnd, cmdShow);
    UpdateWindow(hwnd);
    const HANDLE presenter = CreateThread(nullptr, 0, PresentThread, hwnd, 0, nullptr);
    if (!presenter) return 4;

    MSG msg{};
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            WaitMessage();
        }
    }
    DWORD presented = 1;
    WaitForSingleObject(presenter, INFINITE);
    GetExitCodeThread(presenter, &presented);
    CloseHandle(presenter);
    return presented == 0 ? static_cast<int>(msg.wParam) : 5;
}
