#pragma once
// The application level: level 6, the most derived class of the editor's renderer chain and the class of the
// editor's one renderer object g_App. It adds the render thread and the handshake through which the UI thread
// pauses, resumes and ends it, the one-slot pointer mailbox from the UI thread to the render thread, the pointer
// drag constraint and the overlay textures of the editor's frame.

#include "TslDx8Edit.h"

#include <atomic>
#include <cstdint>

class TslDx8App : public TslDx8Edit {
public:
    // Handshake bytes and the drag constraint 0; no thread, no pending pointer event, empty overlay slots.
    TslDx8App();
    ~TslDx8App() override;

    // ---- Fields ----

    uint8_t dragConstraint{};                  // 0 free, 1 horizontal only, 2 vertical only
    TslDx8Texture overlayTextures[5]{};        // IDB_FONT_X, IDB_FONT_Y, IDB_FONT_Z, IDB_LINK, IDB_TRANSFORMATION
    std::atomic<uint8_t> pausedAck{};          // render thread: 1 on each turn under the pause command
    std::atomic<uint8_t> resumedAck{};         // render thread: 1 on each turn under the run command
    std::atomic<uint8_t> threadRunning{};      // render thread: 1 from its loop's start until it leaves it
    std::atomic<uint8_t> redrawRequest{};      // UI thread sets, render thread clears before it draws
    std::atomic<uint8_t> threadCommand{};      // UI thread: 0 run, 1 pause, 2 quit
    TslDx8MapRecord* threadMap{};              // what the render thread draws and drags; set before it starts
    std::atomic<uint8_t> pointerPending{};     // 1 while the pointer slot holds an event not yet applied
    int32_t pointerLastX{};                    // render thread: the last applied pointer position
    int32_t pointerLastY{};
    uint32_t pointerWParam{};                  // the slot: WM_MOUSEMOVE's button word and position word
    uint32_t pointerLParam{};
};
