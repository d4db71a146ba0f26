// Reaching a dialog's controls by id: texts, numbers and check marks.

#include "Model.h"

#include "Cp932.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

using namespace w32;

namespace {

// The decimal number text holds, spaces around it allowed; nullopt for anything else or out of range.
std::optional<UINT> ParseNumber(const std::string& text, bool isSigned)
{
    // Only spaces are trimmed, not tabs, and only a leading '-' is taken as a sign; an empty or
    // sign-only text yields nullopt.
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    const bool negative = begin < end && text[begin] == '-';
    if (negative && !isSigned) return std::nullopt;
    const size_t digits = begin + (negative ? 1 : 0);
    if (digits >= end) return std::nullopt;
    uint64_t value = 0;
    for (size_t i = digits; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // Stopping as soon as the value passes 0xFFFFFFFF keeps the 64-bit accumulator from
        // overflowing on long digit strings.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // For signed numbers "-2147483648" passes (value 0x80000000) but "2147483648" does not.
    if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return std::nullopt;
    // Negating in 64 bits and truncating gives the two's-complement pattern: "-12" becomes
    // 0xFFFFFFF4, which SetDlgItemInt with isSigned prints back as -12.
    return static_cast<UINT>(negative ? 0 - value : value);
}

// Copies the text under the model lock so that parsing runs after it is released; an unknown
// handle gives an empty text, which ParseNumber rejects.
std::string TextOf(HWND control)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const Window* w = FindWindowLocked(m, control);
    return w ? w->text : std::string();
}

} // namespace

// Scans every window for a direct child of dialog with this id; a null dialog matches nothing, and
// among children sharing an id the first the scan meets is returned.
HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    for (const auto& [hwnd, w] : m.windows.windows)
        if (w.parent == dialog && dialog && ChildId(w) == id) return hwnd;
    return nullptr;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const HWND control = GetDlgItem(dialog, id);
    // A missing control and a message that answers 0 look the same to the caller.
    return control ? SendMessageA(control, msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    const HWND control = GetDlgItem(dialog, id);
    return control && SetWindowTextA(control, text);
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount)
{
    if (!text || maxCount <= 0) return 0;
    // Emptied first so the caller reads an empty string when the control is missing.
    text[0] = '\0';
    const HWND control = GetDlgItem(dialog, id);
    if (!control) return 0;
    return static_cast<UINT>(
        SendMessageA(control, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // With isSigned the bits are read as int32_t, so 0xFFFFFFFF shows as "-1" rather than
    // "4294967295".
    const std::string text = isSigned ? std::to_string(static_cast<int32_t>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    const HWND control = GetDlgItem(dialog, id);
    const auto value = control ? ParseNumber(TextOf(control), isSigned) : std::nullopt;
    // FALSE both for a missing control and for text ParseNumber rejects; the result is then 0.
    if (translated) *translated = value.has_value();
    return value.value_or(0);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check)
{
    const HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessageA(control, BM_SETCHECK, check, 0);
    // TRUE once the control exists, whatever it does with BM_SETCHECK.
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id)
{
    const HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(SendMessageA(control, BM_GETCHECK, 0, 0)) : BST_UNCHECKED;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    // Collects the dialog's direct children with ids from firstId to lastId inclusive.
    std::vector<std::pair<HWND, int>> buttons;
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        for (const auto& [hwnd, w] : m.windows.windows)
            if (w.parent == dialog && dialog && ChildId(w) >= firstId && ChildId(w) <= lastId)
                buttons.emplace_back(hwnd, ChildId(w));
    }
    // The messages go out after the lock block has ended, so the buttons' procedures never run
    // while this function holds the model mutex; the button whose id equals checkId gets
    // BST_CHECKED and every other one 0, so a checkId outside the range clears them all.
    for (const auto& [hwnd, id] : buttons) SendMessageA(hwnd, BM_SETCHECK, id == checkId ? BST_CHECKED : 0, 0);
    return TRUE;
}
