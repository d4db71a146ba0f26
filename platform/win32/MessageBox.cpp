// Message boxes: a modal loop around a box that the backend shows and the user answers.

#include "Model.h"

#include <algorithm>

using namespace w32;

namespace {

// Shows a message box and waits for its answer. MessageBoxA records an OpenBox under the lock, has
// the backend show it, then runs a modal loop until ResultOf sees a nonzero result.
// AnswerMessageBox stores the answer and posts a WM_NULL so that loop wakes and checks. The box is
// then erased and the backend told to close it. A result of 0 means the box is still open.
constexpr UINT kButtonMask = 0x0000000F;

// True only for a button that the box's button set offers; boxes of any other set accept no
// button.
bool HasButton(UINT type, int button)
{
    switch (type & kButtonMask) {
    case MB_OK:
        return button == IDOK;
    case MB_YESNO:
        return button == IDYES || button == IDNO;
    default:
        return false;
    }
}

// The answer of a box closed without a choice: the button that keeps things as they are.
int ClosedAnswer(UINT type)
{
    return (type & kButtonMask) == MB_YESNO ? IDNO : IDOK;
}

std::vector<OpenBox>::iterator FindBoxLocked(Model& m, uint64_t id)
{
    return std::find_if(m.boxes.begin(), m.boxes.end(), [&](const OpenBox& b) { return b.info.id == id; });
}

// Takes the lock itself, so the modal loop's predicate must run without it held; answers 0 both
// for an open box and for an unknown id.
int ResultOf(uint64_t id)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const auto it = FindBoxLocked(m, id);
    return it == m.boxes.end() ? 0 : it->result;
}

} // namespace

bool w32::AnswerMessageBox(uint64_t id, int result)
{
    RequireUiThread("AnswerMessageBox");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const auto it = FindBoxLocked(m, id);
    // An unknown or already answered box refuses the answer, so the first answer stands.
    if (it == m.boxes.end() || it->result != 0) return false;
    // 0 means closed without a choice, e.g. an MB_YESNO box becomes IDNO.
    if (result == 0) result = ClosedAnswer(it->info.type);
    if (!HasButton(it->info.type, result)) return false;
    it->result = result;
    m.posted.push_back(MSG{nullptr, WM_NULL, 0, 0, 0, {}}); // makes the box's loop look at its answer
    return true;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    RequireUiThread("MessageBoxA");
    const UINT buttons = type & kButtonMask;
    if (buttons != MB_OK && buttons != MB_YESNO) {
        Report("MessageBoxA: only MB_OK and MB_YESNO boxes are offered");
        return 0;
    }
    Model& m = TheModel();
    MessageBoxInfo info;
    {
        std::lock_guard lock(m.mutex);
        // An owner that names no window is dropped, so both the loop and the backend see no owner.
        if (owner && !FindWindowLocked(m, owner)) owner = nullptr;
        info.id = m.nextBoxId++;
        info.owner = owner;
        info.text = text ? text : "";
        info.caption = caption ? caption : "";
        info.type = type;
        m.boxes.push_back(OpenBox{info, 0});
    }
    UiBackend().OpenMessageBox(info);
    RunModalLoop(owner, [&] { return ResultOf(info.id) != 0; });
    int result = 0;
    {
        std::lock_guard lock(m.mutex);
        const auto it = FindBoxLocked(m, info.id);
        // When the loop ends with no answer stored, the box counts as closed without a choice.
        result = it->result != 0 ? it->result : ClosedAnswer(type);
        m.boxes.erase(it);
    }
    UiBackend().CloseMessageBox(info.id, result);
    return result;
}
