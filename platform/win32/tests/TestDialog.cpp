/*
 * Implements TestDialog. The constructor keeps the template text and registers it as an RT_DIALOG
 * resource under its name, then points a global at the newest instance. Run shows the dialog
 * modally through DialogBoxParamA with TestDialogProc, which records the dialog's hwnd, logs each
 * message, and returns the handler's answer or FALSE.
 */
#include "TestDialog.h"

#include "Resources.h"

#include <deque>

namespace testwin {

namespace {

TestDialog* g_dialog = nullptr;

INT_PTR CALLBACK TestDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Set on every message, so hwnd is valid from the first message the dialog receives.
    g_dialog->hwnd = hwnd;
    g_dialog->log.push_back(DialogLogged{msg, wParam, lParam});
    if (g_dialog->handler)
        if (const auto result = g_dialog->handler(hwnd, msg, wParam, lParam)) return *result;
    // FALSE tells the dialog manager the message was not handled.
    return FALSE;
}

} // namespace

TestDialog::TestDialog(const char* templateName, const char8_t* templateText) : name(templateName)
{
    // A deque keeps earlier strings in place when new ones are added, so pointers already
    // registered stay valid.
    static std::deque<std::string> texts; // resources are not copied: they must outlive every lookup
    texts.emplace_back(reinterpret_cast<const char*>(templateText));
    plat::RegisterResource(RT_DIALOG, templateName, texts.back().data(), texts.back().size());
    g_dialog = this;
}

TestDialog::~TestDialog()
{
    g_dialog = nullptr;
}

INT_PTR TestDialog::Run(HWND owner, LPARAM param)
{
    return DialogBoxParamA(w32::ProgramInstance(), name.c_str(), owner, TestDialogProc, param);
}

std::vector<DialogLogged> TestDialog::Of(UINT msg) const
{
    std::vector<DialogLogged> out;
    for (const DialogLogged& l : log)
        if (l.msg == msg) out.push_back(l);
    return out;
}

std::vector<std::string> TestDialog::Commands() const
{
    std::vector<std::string> out;
    for (const DialogLogged& l : Of(WM_COMMAND))
        out.push_back(std::to_string(static_cast<short>(LOWORD(l.wParam))) + ":" + std::to_string(HIWORD(l.wParam)));
    return out;
}

} // namespace testwin
