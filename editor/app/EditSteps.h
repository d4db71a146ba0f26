#pragma once
// What the Edit, Position and Effect commands share. UI thread.

#include "Globals.h"

#include <windows.h>

#include <functional>

// Whether g_Map has columns and rows: the commands that need blocks do nothing without.
bool MapHasBlocks();
// Finishes the cursor step still pending from the map-move keys before a command uses the cursor block.
void FinishCursorStep();
// The cursor block of g_Map (column mapPos[0], row mapPos[2]), or none when it lies outside the grid.
TslBlock* CursorBlock();
BlockMark CursorMark();

// One edit: pause, stop the animation, finish the cursor step, then work; an undo snapshot when work answers true;
// then a frame, resume and the status bar.
void RunEditStep(const std::function<bool()>& work);
// An edit step whose work uses the cursor block: when the cursor lies outside the grid the work is left out.
void RunCursorEditStep(const std::function<bool()>& work);

// ---- Command groups of RunEditCommand: each answers whether id is one of its commands (and then has run it) ----

bool RunEditMenuCommand(UINT id);                // EditCommands.cpp
bool RunPositionCommand(UINT id);                // PositionCommands.cpp
bool RunEffectCommand(HWND hwnd, UINT id);       // EffectCommands.cpp
