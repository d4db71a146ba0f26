#pragma once
// The editor as start-up leaves it, without WinMain, on the headless bench: the main window "DX8 Main Window"
// (MainWndProc, menu 101) with the program's toolbar and a four-part status bar, the rectangles and the view rectangle,
// g_Map (a new map), the working copy, the undo ring and the copy buffer, and on request a device on the
// recording Direct3D and the render thread over g_Map. The menu marks and grays are those of a new map. Everything
// is released again, the globals included, so that tests follow each other.
//
// Link RecordingDevice.cpp (tsldx8/tests); embed the program's resources (tessaly_embed_program), or at least menu
// 101, into the test program.

#include "Globals.h"

#include "MapFixture.h"
#include "RecordingDevice.h"
#include "TempFolder.h"
#include "win32/Backend.h"
#include "win32/Headless.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace editortest {

// A message the main window got that the fixture kept from MainWndProc (see KeepCommands).
struct Kept {
    UINT msg;    // WM_COMMAND or WM_CLOSE
    UINT command; // WM_COMMAND's identifier
    bool operator==(const Kept&) const = default;
};

class EditorFixture : public ::testing::Test {
  protected:
    struct Options {
        bool device = true;       // a device on the recording Direct3D
        bool renderThread = true; // the render thread runs over g_Map
    };
    EditorFixture() = default;
    explicit EditorFixture(Options options) : options_(options) {}

    void SetUp() override;
    void TearDown() override;

    // g_Map := the map built, loaded, with the undo ring started again on it; edit mode and its mark from the map.
    void Load(const fixture::MapBuilder& map);
    // The user chooses the menu item (false when it is grayed or missing) and the queue runs.
    bool Choose(UINT id);
    // WM_COMMAND id, posted as the keys do, and the queue runs.
    void Post(UINT id);
    // A key pressed (down and up) with Shift and Ctrl as given, and the queue runs.
    void Key(UINT key, bool shift = false, bool ctrl = false);
    // Runs the queue as the message loop would.
    void Run() { bench.DispatchPending(); }
    // Runs change with the render thread paused: for state the thread reads that a test sets directly.
    void WhilePaused(const std::function<void()>& change);

    // While on, WM_COMMAND and WM_CLOSE of the main window are kept in kept instead of reaching MainWndProc.
    void KeepCommands(bool on);
    std::vector<Kept> kept;

    // The main window's menu item with the id as the user sees it (a default item when there is none).
    w32::MenuItemView Item(UINT id) const;
    // The four status bar texts.
    std::vector<std::string> StatusTexts() const;
    // The main window's child as shown (toolbar, status bar).
    w32::ChildView Child(HWND child) const;
    // The recording device's calls so far (read with the render thread paused); Clear empties them.
    std::vector<std::string> DeviceCalls();
    void ClearDeviceCalls();
    // The bytes of g_Map's map part.
    static std::vector<uint8_t> MapBytes();

    w32::headless::Bench bench;
    recording::Log log;
    fixture::TempFolder folder;

  private:
    void CreateMainWindow();
    void StartRenderThread();
    void ResetGlobals();

    Options options_;
    recording::RecordingDirect3D d3d_{log};
};

} // namespace editortest
