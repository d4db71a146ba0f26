// The main window's keys: shortcuts that post commands, and the arrow, Home and End keys by edit mode.

#include "InputMessages.h"

#include "CommandSteps.h"
#include "Globals.h"
#include "UndoRing.h"

namespace {

constexpr UINT kNoCommand = ~0u; // command id 0 is Save As

// A key that posts a command: plain, and with Ctrl held.
struct ShortcutKey {
    UINT key;
    UINT plain;
    UINT withCtrl;
};

constexpr ShortcutKey kShortcuts[] = {
    {VK_DELETE, 40037, 40037}, // cut
    {'C', 40046, 40036},       // colour averaging; copy
    {'F', 40015, 40015},       // focus move mode
    {'L', 40042, 40042},       // link edit
    {'M', 40016, 40016},       // map move mode
    {'O', 40045, 40045},       // offset edit
    {'R', 40049, 40049},       // angle edit
    {'T', 40047, 40047},       // transform edit
    {'V', kNoCommand, 40038},  // paste
    {'Y', kNoCommand, 40013},  // redo
    {'Z', kNoCommand, 40012},  // undo
    {VK_F5, 40006, 40006},     // header
    {VK_F6, 40004, 40004},     // texture
    {VK_F7, 40010, 40010},     // mesh
    {VK_F8, 40011, 40011},     // character
    {VK_F9, 40009, 40009},     // block
};

// What an arrow, Home or End key does in each edit mode.
struct MoveKey {
    UINT key;
    int32_t x, y, z;            // modes 2 to 5: the unit change of the mode's edit; mode 1: y is the height change
    float angleV, angleH, zoom; // mode 0: the camera change, without Shift
    float angleVFast, angleHFast, zoomFast; // with Shift
    int8_t cursorDirection;     // mode 1: the cursor step (1 +X, 2 -X, 4 -Z, 8 +Z); 0 moves the height instead
};

constexpr float kAngle = 0.1f, kAngleFast = 20.0f, kZoom = 1.0f, kZoomFast = 5.0f;
constexpr int32_t kEditFast = 20; // Shift multiplies the edits' and the height's unit

constexpr MoveKey kMoveKeys[] = {
    {VK_UP, 0, 0, 1, kAngle, 0, 0, kAngleFast, 0, 0, 8},
    {VK_DOWN, 0, 0, -1, -kAngle, 0, 0, -kAngleFast, 0, 0, 4},
    {VK_LEFT, -1, 0, 0, 0, kAngle, 0, 0, kAngleFast, 0, 2},
    {VK_RIGHT, 1, 0, 0, 0, -kAngle, 0, 0, -kAngleFast, 0, 1},
    {VK_HOME, 0, 1, 0, 0, 0, kZoom, 0, 0, kZoomFast, 0},
    {VK_END, 0, -1, 0, 0, 0, -kZoom, 0, 0, -kZoomFast, 0},
};

// The cursor-block edits of edit modes 2 to 5.
using CursorEdit = void (TslDx8Edit::*)(TslMap*, int32_t, int32_t, int32_t);
constexpr CursorEdit kModeEdits[] = {&TslDx8Edit::TslDx8_Edit_Link, &TslDx8Edit::TslDx8_Edit_Offset,
                                     &TslDx8Edit::TslDx8_Edit_Transform, &TslDx8Edit::TslDx8_Edit_Angle};
constexpr int kFirstEditMode = 2, kLastEditMode = 5;

bool IsHeld(int key)
{
    return GetKeyState(key) < 0;
}

// Posts the key's command; false when the key has none.
bool PostShortcut(HWND hwnd, UINT key, bool ctrl)
{
    if (key == VK_ESCAPE || key == VK_F12) {
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return true;
    }
    for (const ShortcutKey& shortcut : kShortcuts) {
        if (shortcut.key != key) continue;
        const UINT command = ctrl ? shortcut.withCtrl : shortcut.plain;
        if (command != kNoCommand) PostMessageA(hwnd, WM_COMMAND, command, 0);
        return true;
    }
    return false;
}

const MoveKey* FindMoveKey(UINT key)
{
    for (const MoveKey& move : kMoveKeys)
        if (move.key == key) return &move;
    return nullptr;
}

void MoveByKey(const MoveKey& move, bool shift)
{
    const int mode = g_Map.header.editMode;
    if (mode == 0) {
        if (shift)
            g_App.TslDx8_Map_FocusMove(&g_Map, 0, move.angleVFast, move.angleHFast, move.zoomFast);
        else
            g_App.TslDx8_Map_FocusMove(&g_Map, 0, move.angleV, move.angleH, move.zoom);
    } else if (mode == 1) {
        if (move.cursorDirection != 0)
            g_App.TslDx8_Cursor_Step(&g_Map, move.cursorDirection, shift ? 1 : 0);
        else
            Tsl_Func_MapPositionMove(&g_Map, 0, 0, move.y * (shift ? kEditFast : 1), 0);
    } else if (mode >= kFirstEditMode && mode <= kLastEditMode) {
        const int32_t unit = shift ? kEditFast : 1;
        (g_App.*kModeEdits[mode - kFirstEditMode])(&g_Map, move.x * unit, move.y * unit, move.z * unit);
    }
}

} // namespace

void OnMainKeyDown(HWND hwnd, UINT key)
{
    const bool shift = IsHeld(VK_SHIFT);
    const bool ctrl = IsHeld(VK_CONTROL);
    g_App.TslDx8_Thread_Pause();
    if (!PostShortcut(hwnd, key, ctrl))
        if (const MoveKey* move = FindMoveKey(key)) MoveByKey(*move, shift);
    g_App.blinkCount = 3;
    g_App.TslDx8_Thread_Redraw();
    g_App.TslDx8_Thread_Resume();
    UpdateStatusBar();
}

void OnMainKeyUp(UINT key)
{
    const int mode = g_Map.header.editMode;
    if (mode < kFirstEditMode || mode > kLastEditMode || !FindMoveKey(key)) return;
    g_App.TslDx8_Thread_Pause();
    PushUndoSnapshot();
    g_App.TslDx8_Thread_Resume();
    UpdateStatusBar();
}
