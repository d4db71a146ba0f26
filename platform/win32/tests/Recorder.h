#pragma once
// A window class for tests: its procedure logs every message and lets the test handle the ones it wants.

#include "WindowSurface.h"
#include "win32/Headless.h"

#include <functional>
#include <optional>
#include <vector>

namespace testwin {

struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class Recorder {
  public:
    // A handler answers a message itself, or returns nullopt for the default procedure.
    using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

    Recorder(); // registers the class "Recorder" (needs a started layer)
    ~Recorder();

    HWND Create(int width = 320, int height = 240, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                HWND parent = nullptr);

    // The logged messages of one kind, or all of them, in order.
    std::vector<Logged> Of(UINT msg) const;
    std::vector<UINT> Messages() const;
    void Clear() { log.clear(); }

    std::vector<Logged> log;
    Handler handler;
};

} // namespace testwin
