/*
 * Each call goes to the dialog item of that id in the stored window, with ANSI (CP932) text. List
 * calls assume a list box and LimitText assumes an edit control. Selection turns LB_ERR into -1,
 * the value callers treat as no selection.
 */
#include "WindowControls.h"

#include <string>

std::string WindowControls::Text(int id) const
{
    const HWND control = GetDlgItem(dialog_, id);
    // A missing control gives empty text without asking for its length.
    if (!control) return {};
    const LRESULT length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    // The buffer is one byte longer than the reported length, for the terminator GetDlgItemTextA
    // writes. A length of 5 gives a 6-byte buffer. Resizing to the count actually read then drops
    // the terminator and any unused bytes.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    const UINT read = GetDlgItemTextA(dialog_, id, text.data(), static_cast<int>(text.size()));
    text.resize(read);
    return text;
}

void WindowControls::SetText(int id, std::string_view text)
{
    SetDlgItemTextA(dialog_, id, std::string(text).c_str());
}

bool WindowControls::Checked(int id) const
{
    return IsDlgButtonChecked(dialog_, id) == BST_CHECKED;
}

void WindowControls::SetChecked(int id, bool checked)
{
    CheckDlgButton(dialog_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void WindowControls::Enable(int id, bool enabled)
{
    if (const HWND control = GetDlgItem(dialog_, id)) EnableWindow(control, enabled ? TRUE : FALSE);
}

void WindowControls::ClearList(int id)
{
    SendDlgItemMessageA(dialog_, id, LB_RESETCONTENT, 0, 0);
}

void WindowControls::AddItem(int id, std::string_view text)
{
    const std::string item(text);
    SendDlgItemMessageA(dialog_, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int WindowControls::Selection(int id) const
{
    const LRESULT selection = SendDlgItemMessageA(dialog_, id, LB_GETCURSEL, 0, 0);
    return selection == LB_ERR ? -1 : static_cast<int>(selection);
}

void WindowControls::Select(int id, int index)
{
    SendDlgItemMessageA(dialog_, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void WindowControls::LimitText(int id, size_t bytes)
{
    SendDlgItemMessageA(dialog_, id, EM_LIMITTEXT, static_cast<WPARAM>(bytes), 0);
}

void WindowControls::PostNotification(int id, int code)
{
    PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
}
