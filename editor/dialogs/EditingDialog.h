#pragma once
// What the five editing dialogs (header, texture, mesh, character, block) share: they edit the working copy
// g_WorkMap, never the current map the render thread draws, and copy it back only on confirm. UI thread.

#include "TslDx8Map.h"

#include <windows.h>

#include <functional>

constexpr const char* kCopyBackFailed = "メモリが不足しているため、変更をマップに反映できませんでした。";

// Opening: g_WorkMap := a deep copy of g_Map, with the render thread paused around the copy. False when memory ran
// out (the working copy is then empty).
bool EditingDialogOpen();

// Confirm: with the render thread paused, runs before(), copies g_WorkMap into g_Map, runs after(), pushes an undo
// snapshot, marks a new map as edited (the first byte of g_FilePath 0 becomes 1), frees the working copy, ends the
// dialog with 0 and resumes the render thread. When the copy cannot be made (memory), g_Map keeps what it had,
// neither after() nor the snapshot runs, kCopyBackFailed is shown with the dialog's title as caption and the dialog
// stays open on its working copy. before() must therefore be safe to run again. Either step may be empty.
void EditingDialogConfirm(HWND dialog, const std::function<void()>& before, const std::function<void()>& after);

// Cancel (and the close box): frees the working copy and ends the dialog with 0; nothing reaches g_Map.
void EditingDialogCancel(HWND dialog);

// A help request on a control: opens the help file at topic (HELP_CONTEXT) when topic is not 0. Always handled.
void EditingDialogHelp(HWND dialog, int topic);
