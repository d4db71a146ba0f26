#pragma once
// The texture, mesh and character dialogs (IDD_EDIT_TEXTURE, IDD_EDIT_MESH, IDD_EDIT_CHARA; procedures in
// Dialogs.h): each shows one asset table of the working copy g_WorkMap as a numbered list and edits it; confirm
// copies the working copy back into g_Map and loads that kind of asset again. UI thread, on an open dialog.

#include <windows.h>

// Empties the dialog's list and adds "%6d｜%s (%s)" (index, file name, comment) for every record of the working
// copy's table, in index order; with records, selects item index (-1 or an index past the end selects none).
void FillTextureList(HWND dialog, int index);
void FillMeshList(HWND dialog, int index);
void FillCharaList(HWND dialog, int index);

// Puts the entry fields back to their defaults: number, file name and comment empty; scales "%f" of 1 (texture),
// of g_Map's meshScale (mesh) or charaScale (character); BLOCKING boxes 0. The character's user code stays.
void ClearTextureFields(HWND dialog);
void ClearMeshFields(HWND dialog);
void ClearCharaFields(HWND dialog);
