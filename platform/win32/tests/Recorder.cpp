/*
 * Implements Recorder. The constructor registers the "Recorder" window class and points one global
 * at the newest Recorder. RecorderProc, the procedure of every window of that class, logs each
 * message there, lets the handler answer it, and otherwise falls back to DefWindowProcA.
 */
#include "Recorder.h"

namespace testwin {

namespace {

Recorder* g_recorder = nullptr;

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Logs before the handler runs, so even messages the handler answers appear in the log, in
    // arrival order.
    g_recorder->log.push_back(Logged{hwnd, msg, wParam, lParam});
    if (g_recorder->handler)
        if (const auto result = g_recorder->handler(hwnd, msg, wParam, lParam)) return *result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

Recorder::Recorder()
{
    g_recorder = this;
    WNDCLASSA cls{};
    cls.lpfnWndProc = RecorderProc;
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.lpszClassName = "Recorder";
    RegisterClassA(&cls);
}

Recorder::~Recorder()
{
    g_recorder = nullptr;
}

HWND Recorder::Create(int width, int height, DWORD style, HWND parent)
{
    // The window goes at the default position with the requested size, style and parent, and has
    // no menu.
    return CreateWindowExA(0, "Recorder", "test", style, CW_USEDEFAULT, CW_USEDEFAULT, width, height, parent, nullptr,
                           w32::ProgramInstance(), nullptr);
}

std::vector<Logged> Recorder::Of(UINT msg) const
{
    std::vector<Logged> out;
    for (const Logged& l : log)
        if (l.msg == msg) out.push_back(l);
    return out;
}

std::vector<UINT> Recorder::Messages() const
{
    std::vector<UINT> out;
    for (const Logged& l : log) out.push_back(l.msg);
    return out;
}

} // namespace testwin
