// The dialog driver: a test's hands on an open dialog, and the replies the bench runs when one opens.

#include "HeadlessBackend.h"
#include "Model.h"

#include "Cp932.h"

#include <algorithm>

namespace w32::headless {

namespace {

// Compares byte by byte, folding only 'a' to 'z' onto upper case; names of different lengths never
// match, so "about" matches "ABOUT" but not "ABOUT1".
bool SameName(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        return up(x) == up(y);
    });
}

// The innermost open dialog and its template name.
std::pair<HWND, std::string> InnermostDialog()
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    // Starts as a null HWND with an empty name, which is what callers get when no dialog is open.
    std::pair<HWND, std::string> found;
    // The last visible, not-ended dialog in the map's iteration order wins, so a dialog opened
    // from another dialog is found ahead of its owner.
    for (const auto& [hwnd, w] : m.windows.windows)
        if (w.dialog && !w.dialog->ended && w.visible) found = {hwnd, w.dialog->name};
    return found;
}

ChildView ChildOf(HWND dialog, int id)
{
    // When no child has the id, a default-constructed ChildView comes back, so the getters below
    // read default values rather than failing.
    const WindowView view = GetWindowView(dialog);
    for (const ChildView& child : view.children)
        if (child.id == id) return child;
    return ChildView{};
}

} // namespace

// Each dialog HWND gets at most one reply, tracked in repliedDialogs. The first queued reply whose
// name matches the dialog's template name is taken; it is removed from the queue, so replies run
// in the order they were queued.
bool RunDialogReply(Bench::State& state)
{
    const auto [dialog, name] = InnermostDialog();
    if (!dialog ||
        std::find(state.repliedDialogs.begin(), state.repliedDialogs.end(), dialog) != state.repliedDialogs.end())
        return false;
    const auto reply = std::find_if(state.replies.begin(), state.replies.end(),
                                    [&](const auto& r) { return SameName(r.first, name); });
    if (reply == state.replies.end()) return false;
    // Moved out and erased before running, because erasing from the deque invalidates reply, and
    // the reply may open a nested dialog that re-enters this function through Pump.
    auto run = std::move(reply->second);
    state.replies.erase(reply);
    state.repliedDialogs.push_back(dialog);
    DialogDriver driver(dialog);
    // An empty function still counts as the reply: the dialog is marked and true is returned, so
    // Pump does nothing else on that pass.
    if (run) run(driver);
    return true;
}

void Bench::ReplyToDialog(std::string name, std::function<void(DialogDriver&)> reply)
{
    state_->replies.emplace_back(std::move(name), std::move(reply));
}

DialogDriver Bench::Dialog() const
{
    // With no dialog open, the driver holds a null HWND.
    return DialogDriver(InnermostDialog().first);
}

HWND DialogDriver::Item(int id) const
{
    return GetDlgItem(dialog_, id);
}

void DialogDriver::Click(int id)
{
    FeedClick(Item(id));
}

// Feeds the text one CP932 character at a time at the end of the edit: a lead byte and its trail
// go together, and a lead byte that is the last byte goes alone. "aあ" gives two FeedTyping calls
// of 1 and 2 bytes. Returns false if any character was refused.
bool DialogDriver::Type(int id, std::string_view text)
{
    const HWND edit = Item(id);
    FeedFocus(edit);
    bool all = true;
    for (size_t i = 0; i < text.size();) {
        const size_t n = plat::IsCp932Lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        // The call comes first, so every character is still fed after one is refused.
        all = FeedTyping(edit, -1, text.substr(i, n)) && all;
        i += n;
    }
    return all;
}

void DialogDriver::ClearText(int id)
{
    FeedFocus(Item(id));
    // 0 to -1 spans the whole text.
    FeedErase(Item(id), 0, -1);
}

void DialogDriver::Select(int id, int index)
{
    FeedSelect(Item(id), index);
}

void DialogDriver::DoubleClick(int id, int index)
{
    FeedDoubleClick(Item(id), index);
}

void DialogDriver::DropFiles(int id, std::vector<std::string> paths)
{
    FeedDroppedFiles(Item(id), std::move(paths));
}

void DialogDriver::PointAt(int id)
{
    const RECT r = Rect(id);
    // The midpoint of the child's rect; a rect of {10, 20, 50, 40} points at (30, 30).
    FeedMouseMove(dialog_, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void DialogDriver::PointAway()
{
    FeedMouseMove(dialog_, -1, -1);
}

void DialogDriver::Press(UINT vk)
{
    // Key down then key up, as one press.
    FeedKey(dialog_, vk, true);
    FeedKey(dialog_, vk, false);
}

void DialogDriver::ClickClose()
{
    FeedClose(dialog_);
}

std::string DialogDriver::Caption() const
{
    return GetWindowInfo(dialog_).text;
}

std::string DialogDriver::Text(int id) const
{
    return ChildOf(dialog_, id).text;
}

bool DialogDriver::Checked(int id) const
{
    const ChildView child = ChildOf(dialog_, id);
    const auto* button = std::get_if<ButtonView>(&child.detail);
    // False for a missing child or one that is not a button.
    return button && button->checked;
}

std::vector<std::string> DialogDriver::Items(int id) const
{
    const ChildView child = ChildOf(dialog_, id);
    const auto* list = std::get_if<ListBoxView>(&child.detail);
    // Empty for a missing child or one that is not a list box.
    return list ? list->items : std::vector<std::string>{};
}

int DialogDriver::Selection(int id) const
{
    const ChildView child = ChildOf(dialog_, id);
    const auto* list = std::get_if<ListBoxView>(&child.detail);
    // -1 for a missing child, for one that is not a list box, and for a list with nothing
    // selected.
    return list ? list->selection : -1;
}

bool DialogDriver::Enabled(int id) const
{
    return ChildOf(dialog_, id).enabled;
}

bool DialogDriver::Visible(int id) const
{
    return ChildOf(dialog_, id).visible;
}

RECT DialogDriver::Rect(int id) const
{
    return ChildOf(dialog_, id).rect;
}

SIZE DialogDriver::ClientSize() const
{
    const WindowInfo info = GetWindowInfo(dialog_);
    return SIZE{info.clientWidth, info.clientHeight};
}

// Returns the control id of the focused child, or 0 when focus is on no child of this dialog.
int DialogDriver::Focus() const
{
    const WindowView view = GetWindowView(dialog_);
    for (const ChildView& child : view.children)
        if (child.hwnd == view.focus) return child.id;
    return 0;
}

} // namespace w32::headless
