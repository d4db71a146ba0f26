#pragma once
// A dialog for tests: its template given as UTF-8 text, its procedure a logging function that lets the test handle
// the messages it wants. One runs at a time.

#include "win32/Headless.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testwin {

struct DialogLogged {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class TestDialog {
  public:
    // A handler answers a message itself (TRUE: handled), or returns nullopt for FALSE.
    using Handler = std::function<std::optional<INT_PTR>(HWND, UINT, WPARAM, LPARAM)>;

    // Registers the template under name (the text is kept for the process's life).
    TestDialog(const char* name, const char8_t* templateText);
    ~TestDialog();

    INT_PTR Run(HWND owner = nullptr, LPARAM param = 0);

    std::vector<DialogLogged> Of(UINT msg) const;
    // WM_COMMAND as "id:notification", in order.
    std::vector<std::string> Commands() const;
    void Clear() { log.clear(); }

    std::string name;
    HWND hwnd = nullptr; // while it runs
    std::vector<DialogLogged> log;
    Handler handler;
};

} // namespace testwin
