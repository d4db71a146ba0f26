#pragma once
// The editor's state around an editing dialog under test, on the headless backend: g_Map holds a given map, with
// characters "loaded" as named motions only, and the undo ring restarted with it; g_WorkMap is empty; g_FilePath is
// empty; g_HelpPath names a help file whose topics are recorded instead of opened. The destructor frees both maps,
// empties the ring and restores the help opener. A dialog that waits for a step the test did not give fails the test.

#include "MapFixture.h"
#include "TslDx8Map.h"
#include "win32/Headless.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class EditorState {
  public:
    // motionNames: one list per character table record (none: no character loaded).
    explicit EditorState(const fixture::OwnedMap& map, const std::vector<std::vector<std::string>>& motionNames = {});
    ~EditorState();
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    // Everything g_Map holds, as fixture::MapContent gives it.
    std::vector<uint8_t> MapBytes() const;
    // The help pages asked for, "tsl.html#<topic>" (file name and fragment).
    const std::vector<std::string>& HelpOpened() const { return help_; }
    // Runs the dialog with the procedure, owned by no window: its result.
    INT_PTR Run(const char* templateName, DLGPROC proc);

    w32::headless::Bench bench;

  private:
    fixture::TempFolder folder_;
    std::vector<std::vector<MrlMotion>> motions_;
    std::vector<TslDx8CharaInstance> charas_;
    std::vector<std::string> help_;
};

// The undo ring: its counters and every slot's content.
struct UndoRingState {
    int32_t pos, depth, redo;
    std::vector<std::vector<uint8_t>> slots;
    bool operator==(const UndoRingState&) const = default;
};
UndoRingState UndoRingNow();
