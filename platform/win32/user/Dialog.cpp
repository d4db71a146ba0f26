// The dialog manager: modal dialogs from templates, the dialog window's own handling (Enter, Esc, F1, the close
// box) and EndDialog.
//
// Sections: templates | creating the dialog | the dialog window | DialogBoxParamA and EndDialog

#include "DialogTemplate.h"
#include "Model.h"

#include "Resources.h"

#include <cmath>

using namespace w32;

namespace {

constexpr char kDialogClass[] = "#32770";

// ---- Templates ---------------------------------------------------------------------------------------------------

std::string ResourceLabel(LPCSTR name)
{
    // Builds the name used only in error reports: "(none)" for a null name, "#" and the number for
    // an integer resource (MAKEINTRESOURCE(101) gives "#101"), otherwise the string itself.
    if (!name) return "(none)";
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

std::optional<DialogTemplate> LoadTemplate(LPCSTR name, const std::string& label)
{
    // A null name gets empty bytes, so it lands in the same missing-template report as a name that
    // finds nothing.
    const plat::ResourceBytes bytes = name ? plat::FindResourceBytes(RT_DIALOG, name) : plat::ResourceBytes{};
    if (!bytes.data) {
        Report("DialogBoxParamA: there is no dialog template " + label);
        return std::nullopt;
    }
    std::string error;
    // The error text is filled only when parsing fails, and it is reported with the label so the
    // failing template can be told apart.
    auto parsed = ParseDialogTemplate(std::string_view(reinterpret_cast<const char*>(bytes.data), bytes.size), &error);
    if (!parsed) Report("DialogBoxParamA: the dialog template " + label + " cannot be read: " + error);
    return parsed;
}

// Dialog units to pixels, rounded to the nearest pixel.
int Pixels(int units, int base, int divisor)
{
    // Horizontal units use divisor 4 and vertical ones 8. For example, 50 units with base 8 over 4
    // give 100 pixels. lround rounds halves away from zero, so 3 units with base 6 over 4, which
    // is 4.5, give 5.
    return static_cast<int>(std::lround(static_cast<double>(units) * base / divisor));
}

// ---- Creating the dialog -----------------------------------------------------------------------------------------

HWND CreateDialogWindow(const DialogTemplate& t, SIZE base, HWND owner, HINSTANCE instance, DLGPROC proc,
                        const std::string& label)
{
    // WS_VISIBLE is dropped so the dialog stays hidden through WM_INITDIALOG; DialogBoxParamA
    // shows it afterwards, and only if it has not already ended.
    const DWORD style = (t.style & ~WS_VISIBLE) | WS_POPUP;
    const HWND dialog = CreateWindowRecord(0, kDialogClass, t.caption.c_str(), style, 0, 0, Pixels(t.cx, base.cx, 4),
                                           Pixels(t.cy, base.cy, 8), nullptr, owner, nullptr, instance, nullptr, true);
    if (!dialog) return nullptr;
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    Window* w = FindWindowLocked(m, dialog);
    if (!w) return nullptr;
    // The procedure, label and font are stored under the model lock, after the window record
    // exists, so later lookups by handle find them.
    DialogState& state = *w->dialog;
    state.proc = proc;
    state.name = label;
    state.font = t.font;
    state.fontPoints = t.fontPoints;
    return dialog;
}

bool CreateItems(HWND dialog, const DialogTemplate& t, SIZE base, HINSTANCE instance, const std::string& label)
{
    for (const DialogItemTemplate& item : t.items) {
        // Every control is forced to be a visible child, whatever its template style says. The
        // item id travels in the HMENU argument, as child ids do in Win32.
        const DWORD style = item.style | WS_CHILD | WS_VISIBLE;
        const HWND control = CreateWindowRecord(
            item.exStyle, item.className.c_str(), item.text.c_str(), style, Pixels(item.x, base.cx, 4),
            Pixels(item.y, base.cy, 8), Pixels(item.cx, base.cx, 4), Pixels(item.cy, base.cy, 8), dialog, nullptr,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr, false);
        if (!control) {
            Report("DialogBoxParamA: the control " + std::to_string(item.id) + " of class " + item.className +
                   " in the dialog template " + label + " cannot be made");
            // Stops at the first control that fails, leaving the ones already made;
            // DialogBoxParamA then destroys the whole dialog.
            return false;
        }
    }
    return true;
}

// The first control that takes the focus by tabbing: visible, enabled and WS_TABSTOP.
HWND FirstTabStopLocked(Model& m, HWND dialog)
{
    // Returns the first match met while iterating the model's windows. It is null when no child
    // qualifies, and WM_INITDIALOG then gets a zero wParam.
    for (const auto& [hwnd, w] : m.windows.windows)
        if (w.parent == dialog && (w.style & WS_TABSTOP) && w.visible && w.enabled) return hwnd;
    return nullptr;
}

// ---- The dialog window -------------------------------------------------------------------------------------------

bool IsPushButton(const Window& w)
{
    // The low four style bits hold the button type.
    const DWORD type = w.style & 0x0F;
    return w.control == &ButtonClass() && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// The button a key stands for: its id, and its handle when the dialog has it (NULL otherwise). False when that
// button is disabled, so the key does nothing.
bool KeyButtonLocked(Model& m, HWND dialog, UINT vk, int& id, HWND& button)
{
    const Window* dlg = FindWindowLocked(m, dialog);
    if (!dlg) return false;
    const Window* chosen = nullptr;
    // For Enter, a focused push button of this dialog wins, then any default push button. For Esc,
    // nothing is chosen yet. Either way the fallback is a child whose id is IDOK or IDCANCEL. If
    // Enter is pressed while button 1002 has the focus, the command carries 1002.
    if (vk == VK_RETURN) {
        id = IDOK;
        const Window* focus = FindWindowLocked(m, dlg->focus);
        if (focus && focus->parent == dialog && IsPushButton(*focus)) chosen = focus;
        for (const auto& [hwnd, w] : m.windows.windows)
            if (!chosen && w.parent == dialog && IsPushButton(w) && (w.style & 0x0F) == BS_DEFPUSHBUTTON) chosen = &w;
    } else {
        id = IDCANCEL;
    }
    if (!chosen)
        for (const auto& [hwnd, w] : m.windows.windows)
            if (!chosen && w.parent == dialog && ChildId(w) == id) chosen = &w;
    if (chosen) id = ChildId(*chosen);
    button = chosen ? chosen->hwnd : nullptr;
    // With no matching button at all the key still counts, giving IDOK or IDCANCEL with a null
    // handle; only a disabled chosen button stops it.
    return !chosen || chosen->enabled;
}

void CommandFromKey(HWND dialog, UINT vk)
{
    int id = 0;
    HWND button = nullptr;
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        // The lock is released before sending, because the dialog procedure the message reaches
        // may call functions such as EndDialog that take the same mutex.
        if (!KeyButtonLocked(m, dialog, vk, id, button)) return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The control under the pointer as the key came (group boxes only frame others), else the focused one, else the
// dialog itself.
HELPINFO HelpTargetLocked(Model& m, HWND dialog)
{
    const Window* dlg = FindWindowLocked(m, dialog);
    // Defaults are the dialog's own handle with control id 0, which are what remain when neither
    // the pointer nor the focus gives a target.
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, dialog, 0, {}};
    if (!dlg) return info;
    const bool pointerHere = m.keys.messagePointerWindow == dialog;
    const POINT p = m.keys.messagePointer;
    if (pointerHere) info.MousePos = p;
    const Window* target = nullptr;
    for (const auto& [hwnd, w] : m.windows.windows) {
        if (target || !pointerHere || w.parent != dialog || !w.visible) continue;
        // Group boxes are skipped so a control framed by one is found under the pointer instead of
        // the frame.
        if (w.control == &ButtonClass() && (w.style & 0x0F) == BS_GROUPBOX) continue;
        if (p.x >= w.x && p.y >= w.y && p.x < w.x + w.width && p.y < w.y + w.height) target = &w;
    }
    if (!target) target = FindWindowLocked(m, dlg->focus);
    if (target) {
        info.iCtrlId = ChildId(*target);
        info.hItemHandle = target->hwnd;
    }
    return info;
}

void HelpFromKey(HWND dialog)
{
    HELPINFO info;
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        info = HelpTargetLocked(m, dialog);
    }
    // The HELPINFO is a local variable; SendMessageA returns only after the handler, so the
    // pointer stays valid for the whole call.
    SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

INT_PTR CallDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DLGPROC proc = nullptr;
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        if (const Window* w = FindWindowLocked(m, dialog); w && w->dialog) proc = w->dialog->proc;
    }
    // The procedure is read under the lock but called after it is released. A missing procedure
    // counts as FALSE, meaning unhandled.
    return proc ? proc(dialog, msg, wParam, lParam) : FALSE;
}

// What a dialog does when its procedure leaves the close box unhandled: Esc's IDCANCEL, posted.
void CancelFromClose(HWND dialog)
{
    int id = 0;
    HWND button = nullptr;
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        if (!KeyButtonLocked(m, dialog, VK_ESCAPE, id, button)) return;
    }
    // The message is posted rather than sent, so the cancel command runs after the close handling
    // has returned. A disabled Cancel button suppresses it.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) CommandFromKey(dialog, static_cast<UINT>(wParam));
        if (wParam == VK_F1) HelpFromKey(dialog);
        // Every key-down returns 0 here, so none reaches DefWindowProcA or the dialog procedure.
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
        return 0; // the dialog manager's keys never reach the dialog procedure
    case WM_CLOSE:
        // A nonzero return from the procedure means it handled the close box itself, so no cancel
        // follows.
        if (!CallDialogProc(dialog, msg, wParam, lParam)) CancelFromClose(dialog);
        return 0;
    default: {
        const INT_PTR handled = CallDialogProc(dialog, msg, wParam, lParam);
        // WM_INITDIALOG's result is returned even when zero, because DialogBoxParamA reads it to
        // decide whether to set the focus.
        if (msg == WM_INITDIALOG || handled) return handled;
        return DefWindowProcA(dialog, msg, wParam, lParam);
    }
    }
}

bool Ended(HWND dialog)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const Window* w = FindWindowLocked(m, dialog);
    // A window that no longer exists counts as ended, so the modal loop also stops if the dialog
    // is destroyed.
    return !w || w->dialog->ended;
}

} // namespace

WindowClass w32::DialogWindowClass()
{
    WindowClass cls;
    cls.name = kDialogClass;
    cls.proc = DialogWindowProc;
    return cls;
}

// ---- DialogBoxParamA and EndDialog -------------------------------------------------------------------------------

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM param)
{
    RequireUiThread("DialogBoxParamA");
    const std::string label = ResourceLabel(templateName);
    const auto t = LoadTemplate(templateName, label);
    // A missing template or a null procedure fails with -1 before any window is made.
    if (!t || !dialogProc) return -1;
    const SIZE base = UiBackend().DialogBaseUnits(t->font, t->fontPoints);
    const HWND dialog = CreateDialogWindow(*t, base, owner, instance, dialogProc, label);
    if (!dialog) return -1;
    if (!CreateItems(dialog, *t, base, instance, label)) {
        DestroyWindow(dialog);
        return -1;
    }

    Model& m = TheModel();
    HWND first = nullptr;
    {
        std::lock_guard lock(m.mutex);
        first = FirstTabStopLocked(m, dialog);
    }
    // A nonzero result with a first control gives that control the focus. A zero result leaves the
    // focus as the procedure left it.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first) {
        std::lock_guard lock(m.mutex);
        // Both handles are checked again, since the procedure may have destroyed either one during
        // WM_INITDIALOG.
        if (Window* w = FindWindowLocked(m, dialog); w && FindWindowLocked(m, first)) {
            w->focus = first;
            MarkChangedLocked(m, dialog);
        }
    }
    // EndDialog called inside WM_INITDIALOG skips both showing the dialog and running the loop.
    if (!Ended(dialog)) {
        ShowWindow(dialog, SW_SHOW);
        RunModalLoop(owner, [&] { return Ended(dialog); });
    }

    INT_PTR result = 0;
    HWND ownerTop = nullptr;
    {
        std::lock_guard lock(m.mutex);
        if (const Window* w = FindWindowLocked(m, dialog)) {
            // The result and owner are read before DestroyWindow removes the record. If the record
            // is already gone, the result is 0.
            result = w->dialog->result;
            ownerTop = w->owner;
        }
    }
    DestroyWindow(dialog);
    std::lock_guard lock(m.mutex);
    // The owner gets the keys back only if it is visible and no other window has become active
    // meanwhile.
    if (const Window* o = FindWindowLocked(m, ownerTop); o && o->visible && !m.windows.active)
        m.windows.active = ownerTop; // the keys go back to the owner
    return result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    RequireUiThread("EndDialog");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    Window* w = FindWindowLocked(m, dialog);
    // A second EndDialog on the same dialog returns FALSE and keeps the first result.
    if (!w || !w->dialog || w->dialog->ended) return FALSE;
    w->dialog->ended = true;
    w->dialog->result = result;
    PostLocked(m, MSG{nullptr, WM_NULL, 0, 0, 0, {}}); // a dialog loop waiting for input looks again
    return TRUE;
}
