#pragma once
// The application level: level 6, the most derived class of the editor's renderer chain and the class of the
// editor's one renderer object g_App. It adds the render thread and the handshake through which the UI thread
// pauses, resumes and ends it, the one-slot pointer mailbox from the UI thread to the render thread, the pointer
// drag constraint and the overlay textures of the editor's frame.
//
// Threads: the UI thread runs the handshake calls, fills the pointer slot and changes the current map only while
// the render thread is paused (or not started). The render thread draws frames on request and applies pointer
// events to threadMap. Both sides block while they wait; the idle render thread uses no CPU. The cursor stepping
// may be called from both threads: its calls are serialised. The status texts are read while no pointer event is
// being applied. The position of the focus point (mapPos, mapOffset) is stored with relaxed atomic stores, as the
// field renderer reads it.
//
// Sources: TslDx8AppThread.cpp (handshake and render loop), TslDx8AppFrame.cpp (frame and overlays),
// TslDx8AppDrag.cpp (pointer drags and cursor stepping), TslDx8AppStatus.cpp (status bar texts),
// TslDx8AppEntry.cpp (the thread entry over g_App), TslDx8AppFiles.cpp (the file dialogs).

#include "TslDx8Edit.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class TslDx8App : public TslDx8Edit {
  public:
    // Handshake bytes and the drag constraint 0; no thread, no pending pointer event, empty overlay slots.
    TslDx8App();
    // Releases nothing of its own: call TslDx8_Overlay_Release before the device goes.
    ~TslDx8App() override;

    // ---- Render thread and handshake ----
    // Redraw, Pause, Resume and Quit do nothing before the render thread's loop has started and after it has ended.

    // UI thread. Requests one frame; several requests before the next frame give one frame.
    void TslDx8_Thread_Redraw();
    // UI thread. Stops the render thread between two turns and returns once it has stopped. An event pending in
    // the pointer slot is applied before. Until the next resume the render thread touches nothing. Pauses do
    // not nest: one resume ends any number of them.
    void TslDx8_Thread_Pause();
    // UI thread. Lets the render thread run and returns once it has run one turn.
    void TslDx8_Thread_Resume();
    // UI thread. Tells the render thread to leave its loop (drawing nothing more) and returns once it has left it.
    void TslDx8_Thread_Quit();
    // UI thread. Returns once the render thread's loop runs (at once when it does already).
    void TslDx8_Thread_WaitStarted();
    // Render thread. The render loop: draws threadMap when a frame was requested and applies pointer events until
    // told to quit. Returns false when it ends.
    bool TslDx8_Thread_Main();
    // UI thread, for WM_MOUSEMOVE. Stores the event in the pointer slot when it is empty, then requests a frame:
    // true. A full slot drops the event: false (the next event applied covers the movement).
    bool TslDx8_Input_Store(uint32_t wParam, uint32_t lParam);

    // ---- Frame with overlays (render thread) ----

    // Loads the overlay bitmaps IDB_FONT_X, IDB_FONT_Y, IDB_FONT_Z, IDB_LINK and IDB_TRANSFORMATION of module into
    // overlayTextures, in this order, stopping at the first that fails (it and the later slots stay empty): true
    // when all five loaded. UI thread, before the render thread starts.
    bool TslDx8_Overlay_Load(HMODULE module);
    // Releases the five overlay textures. Call it before the device is released.
    void TslDx8_Overlay_Release();
    // Sets stage 0 to linear filtering and MODULATE texture x diffuse, turns lighting off, and draws the picture
    // with TslDx8_Billboard_Draw (same arguments); its result. States are not restored.
    bool TslDx8_Overlay_Draw(float tx, float ty, float tz, float rx, float ry, float rz, float sx, float sy, float sz,
                             float halfWidth, float halfHeight, D3DCOLOR colour, const TslDx8Texture* slot);
    // Draws one frame of map: the clear colour (bgColor with alpha 200), the head light, the overlays the map's
    // viewFlags ask for (bit 0 the edit cursor with its axis letters, bit 1 the grid, bit 2 the icon cursor of the
    // link and transform edit modes while the blink shows), the field, then presents. False, drawing nothing, when
    // the scene cannot begin.
    bool TslDx8_Frame_Render(TslDx8MapRecord* map);

    // ---- Edit modes: pointer drags and cursor stepping ----

    // Render thread. Applies the pending pointer event, if any, with the drag of threadMap's edit mode; when the
    // drag changed something, recomputes the camera (focus move mode) and shows the blink (blinkCount 2). True.
    bool TslDx8_Input_Dispatch();
    // Render thread. Each drag measures the event's position (lParam: x in the low, y in the high 16 bits, both
    // signed) from *lastX, *lastY and applies the steps of its mode for the buttons of wParam (MK_LBUTTON,
    // MK_RBUTTON) that dragConstraint allows. True when a pressed button drove a part of the drag, even without
    // movement. The position becomes the last position, except when the link and transform drags find no
    // textured quad in the current block: they then answer false at once.
    bool TslDx8_Drag_Focus(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam, uint32_t lParam);
    bool TslDx8_Drag_Map(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam, uint32_t lParam);
    bool TslDx8_Drag_Link(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam, uint32_t lParam);
    bool TslDx8_Drag_Offset(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam, uint32_t lParam);
    bool TslDx8_Drag_Transform(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam, uint32_t lParam);
    bool TslDx8_Drag_Angle(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam, uint32_t lParam);
    // UI and render thread. Moves the focus point in fifths of a block (a whole block when fast): direction 1 +X,
    // 2 -X, 4 -Z, 8 +Z requests a step, -1 (the 500 ms timer) carries a pending step on by one fifth until the
    // position lies on a block boundary, -2 finishes it by up to three fifths at once. The first -1 or -2 after a
    // request only records itself.
    void TslDx8_Cursor_Step(TslDx8MapRecord* map, int8_t direction, uint8_t fast);

    // ---- Status bar texts (UI thread) ----

    // Fills the four texts (CP932, buffers of kStatusTextSize bytes each) that describe the current block and the
    // three values the map's edit mode changes, with the keys that change them. All four are empty when the
    // current block lies outside the grid.
    void TslDx8_Status_GetText(const TslDx8MapRecord* map, char* text0, char* text1, char* text2, char* text3);
    // Sets the four texts of map as the texts of parts 0 to 3 of the status bar statusBar.
    void TslDx8_Status_Send(HWND statusBar, const TslDx8MapRecord* map);
    static constexpr size_t kStatusTextSize = 1024;

    // ---- Fields ----

    std::atomic<uint8_t> dragConstraint{}; // 0 free, 1 horizontal only, 2 vertical only; set without a pause
    TslDx8Texture overlayTextures[5]{};    // IDB_FONT_X, IDB_FONT_Y, IDB_FONT_Z, IDB_LINK, IDB_TRANSFORMATION
    std::atomic<uint8_t> pausedAck{};      // render thread: 1 on each turn under the pause command
    std::atomic<uint8_t> resumedAck{};     // render thread: 1 on each turn under the run command
    std::atomic<uint8_t> threadRunning{};  // render thread: 1 from its loop's start until it leaves it
    std::atomic<uint8_t> redrawRequest{};  // UI thread sets, render thread clears before it draws
    std::atomic<uint8_t> threadCommand{};  // UI thread: 0 run, 1 pause, 2 quit
    TslDx8MapRecord* threadMap{};          // what the render thread draws and drags; set before it starts
    std::atomic<uint8_t> pointerPending{}; // 1 while the pointer slot holds an event not yet applied
    int32_t pointerLastX{};                // render thread: the last applied pointer position
    int32_t pointerLastY{};
    uint32_t pointerWParam{}; // the slot: WM_MOUSEMOVE's button word and position word
    uint32_t pointerLParam{};
    uint8_t cursorStepBits{}; // pending cursor step directions: 1 +X, 2 -X, 4 -Z, 8 +Z
    int8_t cursorStepLast{};  // the direction of the previous cursor step call

  private:
    struct LineVertex { // D3DFVF_XYZ | D3DFVF_DIFFUSE
        float x, y, z;
        D3DCOLOR colour;
    };

    void WakeRenderThread();
    void WakeUiThread();
    // Render thread: blocks until the command is no longer command, or until there is work for it.
    void WaitForWork(uint8_t command);
    void DrawEditCursor(const TslMapHeader& h, float s, float a);
    void DrawGrid(const TslMapHeader& h);
    void DrawIconCursor(const TslDx8MapRecord& map, float s);
    // The drag of the link, offset and transform edits over edit (one of TslDx8Edit's cursor-block edits).
    template <typename Edit>
    bool DragEdit(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam, uint32_t lParam, Edit edit);
    // Moves the focus point by (x, y, z) world units like Tsl_Func_MapPositionMove and stores it atomically. Call
    // with cursorMutex_ held.
    uint8_t MovePosition(TslMapHeader& h, int32_t x, int32_t y, int32_t z);

    std::mutex threadMutex_;             // guards the waits of the handshake (the bytes stay atomic)
    std::condition_variable renderWake_; // render thread waits: a command, a frame or a pointer event
    std::condition_variable uiWake_;     // UI thread waits: an acknowledgement or the loop's start or end
    std::mutex cursorMutex_;             // one cursor step (or drag move of the focus point) at a time
    std::mutex inputMutex_;              // a pointer event is applied or the status texts read, not both
    std::vector<LineVertex> gridLines_;  // render thread: the grid of the frame being drawn

    // ---- Undo ring's documents and the paused state (TslDx8AppUndo.cpp) ----
  public:
    // UI thread. dst := a deep copy of src's map part and loaded flag. dst's asset slots stay as they are, neither
    // freed nor loaded; the current folder is not touched. False, leaving dst as it was, when memory runs out. A
    // copy onto itself changes nothing.
    bool TslDx8_Map_CopyRecord(TslDx8MapRecord* dst, const TslDx8MapRecord* src);
    // UI thread. Frees the map part (the default map follows) and clears the loaded flag; the asset slots stay.
    // True.
    bool TslDx8_Map_DeleteRecord(TslDx8MapRecord* doc);
    // UI thread. True while the render thread runs its loop under the pause command.
    bool TslDx8_Thread_IsPaused() const;

    // ---- File dialogs (TslDx8AppFiles.cpp; UI thread) ----
    // Each shows its file chooser over owner (paths of up to 1023 bytes). A chooser's save does not ask before the
    // chosen name is replaced; when an extension rule turns the name into another file that exists, the user is
    // asked "<path> は既に存在します。置き換えますか？" first, and No counts as cancelled.

    // Loads a map file into doc with TslDx8_Map_Load and userCode. The file is pathGiven when it is not empty (no
    // chooser), else the one chosen in the open chooser. Results: 0 loaded; -1 chooser cancelled; -2 the file
    // cannot be read or is not a map file (doc is then empty or as it was); -3 another user identification code;
    // -4 loaded, but an asset failed (errorText names it). On 0, -3 and -4 the file's path goes into
    // pathReturned[1024]; otherwise it keeps its content. pathGiven and pathReturned may be the same buffer.
    int TslDx8_File_Open(HWND owner, HINSTANCE instance, TslDx8MapRecord* doc, const char* userCode,
                         const char* pathGiven, char* pathReturned);
    // Writes doc's map with TslDx8_Map_Save to nameGiven when it is not empty, else to the name chosen in the save
    // chooser. A name longer than 4 bytes whose last four are not ".tsl" gets ".tsl" appended. Results: 1 saved
    // (the path written in pathReturned[1024]); 0 cancelled; -1 not written (also for a name that the rule makes
    // too long), pathReturned unchanged, an existing file as it was. nameGiven and pathReturned may be the same.
    int TslDx8_File_Save(HWND owner, HINSTANCE instance, TslDx8MapRecord* doc, const char* nameGiven,
                         char* pathReturned);
    // Writes the range (x0, z0)-(x1, z1) of doc to an export file chosen in the save chooser; the file name's
    // extension becomes ".tse" (from its first '.', or appended). A failed write says "エクスポートファイル書込に失敗
    // しました。" in a box without owner. True when written.
    bool TslDx8_File_Export(HWND owner, HINSTANCE instance, TslDx8MapRecord* doc, int32_t x0, int32_t z0, int32_t x1,
                            int32_t z1);
    // Pastes the export file chosen in the open chooser into doc at (x, z), checked against doc's own user
    // identification code. Says what failed, or how many objects were dropped, in a warning box over owner. True
    // when pasted. Call with the render thread paused.
    bool TslDx8_File_Import(HWND owner, HINSTANCE instance, TslDx8MapRecord* doc, int32_t x, int32_t z);
};

// Entry of the render thread (a CreateThread start routine): runs g_App's render loop; exit code 0. The parameter
// (the main window) is not used.
DWORD RenderThreadProc(LPVOID parameter);

// The editor's one renderer object, defined by the program.
extern TslDx8App g_App;
