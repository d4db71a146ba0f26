/*
 * Sets up the editor's globals for one dialog test and restores them afterwards. The constructor
 * replaces g_Map with a copy of the given map and clears g_WorkMap. It hangs one character
 * instance per motion-name list onto g_Map, redirects help pages into a list and restarts the undo
 * ring. The destructor detaches those instances, frees both maps and restarts the ring again.
 * UndoRingNow snapshots the ring's counters and each slot so tests can compare the ring before and
 * after a dialog.
 */
#include "DialogBench.h"

#include "Globals.h"
#include "UndoRing.h"

#include "win32/Shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

EditorState::EditorState(const fixture::OwnedMap& map, const std::vector<std::vector<std::string>>& motionNames)
{
    // Both maps are freed first, so whatever an earlier test left there is released before the
    // copy.
    Tsl_Func_Delete(&g_Map);
    Tsl_Func_Delete(&g_WorkMap);
    Tsl_Func_Copy(&g_Map, map.get());
    g_Map.loaded = 1;
    motions_.resize(motionNames.size());
    charas_.resize(motionNames.size());
    for (size_t c = 0; c < motionNames.size(); ++c) {
        for (const std::string& name : motionNames[c]) {
            MrlMotion motion{};
            // The motion is zero-initialised and at most sizeof name - 1 bytes are copied, so the
            // name always keeps a terminator and a longer name is cut.
            std::memcpy(motion.name, name.data(), std::min(name.size(), sizeof motion.name - 1));
            motions_[c].push_back(motion);
        }
        charas_[c].header.motionCount = static_cast<uint16_t>(motions_[c].size());
        // The character instances point into motions_, so motions_ must not grow once these
        // pointers are taken.
        charas_[c].motions = motions_[c].empty() ? nullptr : motions_[c].data();
    }
    // g_Map now borrows charas_ storage, which is why the destructor clears these two fields
    // before deleting the map.
    g_Map.charaInstances = charas_.empty() ? nullptr : charas_.data();
    g_Map.charaSlotCount = static_cast<int32_t>(charas_.size());

    g_FilePath[0] = '\0';
    folder_.Write("tsl.html", std::string("<html></html>"));
    std::snprintf(g_HelpPath, sizeof g_HelpPath, "%s", folder_.File("tsl.hlp").c_str());
    w32::SetUriOpener([this](const std::string& uri, const std::string&) {
        // Only the text after the last '/' is kept; for example ".../tsl.html#64012" is recorded
        // as "tsl.html#64012".
        help_.push_back(uri.substr(uri.rfind('/') + 1));
        return true;
    });
    ResetUndoHistory();
    // A stalled dialog fails the test and leaves its message loop with -1 rather than hanging the
    // run.
    bench.OnStall(
        [] {
            ADD_FAILURE() << "the dialog waits for a step the test did not give";
            PostQuitMessage(-1);
        },
        5000);
}

EditorState::~EditorState()
{
    w32::SetUriOpener({});
    // The instances belong to charas_, so g_Map lets go of them before Tsl_Func_Delete frees the
    // rest of the map.
    g_Map.charaInstances = nullptr;
    g_Map.charaSlotCount = 0;
    Tsl_Func_Delete(&g_Map);
    Tsl_Func_Delete(&g_WorkMap);
    g_Map.loaded = 0;
    ResetUndoHistory(); // the ring holds an empty map again
}

std::vector<uint8_t> EditorState::MapBytes() const
{
    return fixture::MapContent(g_Map);
}

INT_PTR EditorState::Run(const char* templateName, DLGPROC proc)
{
    return DialogBoxParamA(w32::ProgramInstance(), templateName, nullptr, proc, 0);
}

UndoRingState UndoRingNow()
{
    UndoRingState state{g_UndoPos, g_UndoDepth, g_RedoCount, {}};
    // Every slot is read, whether in use or not, so the comparison catches a write to any slot.
    for (const TslDx8MapRecord& slot : g_UndoMaps) state.slots.push_back(fixture::MapContent(slot));
    return state;
}
