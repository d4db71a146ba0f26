// Dropped files: the drop handles that WM_DROPFILES hands over, and reading them.

#include "Model.h"

#include "Cp932.h"

#include <cstring>

using namespace w32;

namespace {

// The caller holds m.mutex; the pointer stays valid only while the drop stays in the table.
const std::vector<std::string>* FindDropLocked(Model& m, HDROP drop)
{
    const auto it = m.drops.drops.find(drop);
    return it == m.drops.drops.end() ? nullptr : &it->second;
}

} // namespace

void w32::FeedDroppedFiles(HWND control, std::vector<std::string> paths)
{
    RequireUiThread("FeedDroppedFiles");
    const DWORD now = static_cast<DWORD>(UiNow());
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const Window* target = FindWindowLocked(m, control);
    while (target && !(target->exStyle & WS_EX_ACCEPTFILES)) target = FindWindowLocked(m, target->parent);
    if (paths.empty() || !target || !InputEnabledLocked(m, target->hwnd)) return;
    // Each drop gets a new handle 0x10 above the previous one; its paths stay in the table until
    // DragFinish erases them.
    const HDROP drop = reinterpret_cast<HDROP>(0x20000 + 0x10 * (++m.drops.next));
    m.drops.drops.emplace(drop, std::move(paths));
    QueueInputLocked(m, target->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0, 0, false, now);
}

UINT WINAPI DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const std::vector<std::string>* paths = FindDropLocked(m, drop);
    if (!paths) return 0;
    // 0xFFFFFFFF asks for the number of files.
    if (index == 0xFFFFFFFF) return static_cast<UINT>(paths->size());
    if (index >= paths->size()) return 0;
    const std::string& path = (*paths)[index];
    // With no buffer the answer is the path's length in bytes without the terminator.
    if (!buffer) return static_cast<UINT>(path.size());
    if (size == 0) return 0;
    // At most size - 1 bytes, as counted by Cp932Fit, leaving room for the '\0': with size 10 a
    // 20-byte path yields at most 9 bytes.
    const size_t n = plat::Cp932Fit(path.c_str(), size - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

void WINAPI DragFinish(HDROP drop)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    // An unknown or already finished handle erases nothing.
    m.drops.drops.erase(drop);
}
