// The edit control: one line (left or right aligned, scrolling when the text is longer than the box) or several
// read-only lines. Typing goes through its filters: digits only (ES_NUMBER), digits and minus, real numbers, and a
// limit in CP932 bytes; what a filter refuses changes nothing. The program's own texts are never filtered.

#include "../user/Model.h"

#include "Cp932.h"

namespace w32 {
namespace {

constexpr size_t kDefaultLimit = 32767;
constexpr size_t kNoLimit = 0x7FFFFFFE;

// The byte offset of character position chars (-1 or past the end: the end).
size_t ByteOffset(const std::string& text, int chars)
{
    size_t at = 0;
    for (int n = 0; at < text.size() && (chars < 0 || n < chars); ++n)
        at += plat::IsCp932Lead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    return at;
}

// Whether the edit takes the typed character (one CP932 character of 1 or 2 bytes).
bool Takes(DWORD style, std::string_view c)
{
    if (c.size() == 2) return !(style & (ES_NUMBER | ES_SIGNEDNUMBER | ES_REALNUMBER));
    const unsigned char b = static_cast<unsigned char>(c[0]);
    if (b < 0x20) return (style & ES_MULTILINE) && (b == '\r' || b == '\n');
    if (b >= '0' && b <= '9') return true;
    if (style & ES_NUMBER) return false;
    if (style & ES_SIGNEDNUMBER) return b == '-';
    if (style & ES_REALNUMBER) return b == '-' || b == '.';
    return true;
}

bool Typing(Window& w, int at, std::string_view typed)
{
    const auto& edit = std::get<EditState>(w.state);
    if (w.style & ES_READONLY) return false;
    for (size_t i = 0; i < typed.size();) {
        const size_t n = plat::IsCp932Lead(static_cast<unsigned char>(typed[i])) ? 2 : 1;
        if (i + n > typed.size() || !Takes(w.style, typed.substr(i, n))) return false;
        i += n;
    }
    if (w.text.size() + typed.size() > edit.limit) return false;
    w.text.insert(ByteOffset(w.text, at), typed);
    return true;
}

void Erase(Window& w, int from, int to)
{
    if (w.style & ES_READONLY) return;
    const size_t begin = ByteOffset(w.text, std::max(from, 0));
    const size_t end = ByteOffset(w.text, to);
    if (begin < end) w.text.erase(begin, end - begin);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != EM_LIMITTEXT) return DefWindowProcA(hwnd, msg, wParam, lParam);
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    if (Window* w = FindWindowLocked(m, hwnd)) std::get<EditState>(w->state).limit = wParam ? wParam : kNoLimit;
    return 0;
}

ControlState InitialEdit(DWORD)
{
    return EditState{kDefaultLimit};
}

void FillEditView(const Window& w, ChildView& view)
{
    EditView detail;
    detail.align = (w.style & ES_RIGHT) ? TextAlign::Right : TextAlign::Left;
    detail.multiLine = (w.style & ES_MULTILINE) != 0;
    detail.readOnly = (w.style & ES_READONLY) != 0;
    view.detail = detail;
}

} // namespace

const ControlClass& EditClass()
{
    static const ControlClass cls{"EDIT", ViewKind::Edit, EditProc, InitialEdit, FillEditView, Typing, Erase};
    return cls;
}

} // namespace w32
