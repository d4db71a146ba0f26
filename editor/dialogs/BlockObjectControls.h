#pragma once
// The block dialog's controls and the block object records they show, without windows: the list texts, a record
// shown in the controls (ShowBlockObject) and a record assembled from them (AssembleBlockObject), the controls
// each object kind uses, and the helpers behind the preset, BILLBOARD, image angle, COLOR_ONLY and colour buttons.
//
// One set of controls serves every kind: rows 1 and 2 of the small boxes are corners 1 and 2 of a quad but the
// BLOCKING centre and size of a mesh or character; the offset boxes are a mesh's or character's position. Whole
// numbers are shown as decimals and stored by their low 16 bits (8 bits for the user values); real numbers are
// shown with "%f" and read with the utility's ParseNumberText. No value is limited to a range.
//
// "current" is the map the render thread draws (g_Map): its character table and loaded characters give the motion
// names. "work" is the dialog's working copy (g_WorkMap): its cursor block is the block being edited.

#include "DialogControls.h"

#include "TslDx8Map.h"
#include "TslLib.h"

#include <cstdint>
#include <string>

// The object kind labels of the editing level, by kind.
using KindLabels = char[4][20];

// ---- List texts ----

// "%6d｜%s｜%s": index, kind label (an unknown kind shows its number), title.
std::string ObjectListItem(int index, const TslBlockObject& object, const KindLabels& labels);
// "%3d｜%s": kind and its label.
std::string KindListItem(int kind, const KindLabels& labels);
// "%3d｜%s (%s)": record number, file name and comment.
std::string TableListItem(int number, const TslTextureEntry& record);
std::string TableListItem(int number, const TslMeshEntry& record);
std::string TableListItem(int number, const TslCharaEntry& record);
// "%3d｜%s": motion index and name.
std::string MotionListItem(int index, const MrlMotion& motion);
// "%5d, %5d": the cursor's row, then its column.
std::string BlockCoordsText(const TslMapHeader& header);

// ---- Lists ----

// Fills the object list from work's cursor block and selects item index when the block holds objects (an index
// outside the list selects nothing). Empty when the cursor lies outside the grid.
void FillBlockObjectList(DialogControls& controls, const TslMap& work, const KindLabels& labels, int index);
// The four kinds, in kind order.
void FillKindList(DialogControls& controls, const KindLabels& labels);
// The texture, mesh and character lists from work's tables, nothing selected.
void FillTableLists(DialogControls& controls, const TslMap& work);
// ▲ is enabled when an object other than the first is selected, ▼ while the selection lies before the last
// object (also with none selected), 削除 while the block holds objects.
void EnableListButtons(DialogControls& controls, const TslMap& work);

// ---- Records ----

// Shows record in the controls common to every kind and in those of its kind; the other kinds' controls keep
// their contents; a kind outside 0..3 shows only the common ones. A table number that is no record of its table
// leaves that list without a selection. A character's motion list gets the motions of current's loaded character
// charaNo (none when charaNo is no record of current's table or the character is not loaded); when record's
// motionName is empty and that character has motions, the first motion's name is written into record.
void ShowBlockObject(DialogControls& controls, const TslDx8MapRecord& current, TslBlockObject& record);

// A new record from the controls for the kind selected in the kind list: every byte no control sets is zero (the
// animation state included). A quad with COLOR_ONLY ticked gets texture number -2; a list without a selection
// gives -1. A character's motion name is that of the motion selected in the motion list (empty when none is, or
// when charaNo is no loaded character of current). Texts longer than their field are cut between characters.
// With replaced (the record an update overwrites), a real or text box still showing replaced's value keeps that
// value exactly (the body's only when replaced is of the kind assembled).
TslBlockObject AssembleBlockObject(const DialogControls& controls, const TslDx8MapRecord& current,
                                   const TslBlockObject* replaced = nullptr);

// Whether a character record names a motion of current's loaded character charaNo (compared as the drawing looks
// it up). True for the other kinds.
bool BlockMotionExists(const TslDx8MapRecord& current, const TslBlockObject& record);

// After a selection change of a table list (TextureList, MeshList or CharaList): the scale boxes, and for meshes
// and characters the BLOCKING boxes, from the defaults of current's selected record; for characters also the
// motion list of that character, its first motion selected. Without a selection nothing changes, except that the
// character list still empties the motion list.
void ShowTableDefaults(DialogControls& controls, const TslDx8MapRecord& current, int listId);

// ---- Controls by kind and button helpers ----

// Enables the kind-dependent controls that kind uses and disables the others (all of them for a kind outside
// 0..3). The lists of objects and kinds, the title, ENABLE, the user fields and the buttons are never touched.
void EnableBlockControls(DialogControls& controls, int kind);
// Ticks the radio button of 0, 90, 180 or 270 degrees and unticks the other three; any other angle changes nothing.
void CheckImageAngle(DialogControls& controls, int angle);
// Writes the twelve corner boxes of the preset behind buttonId for blockSize s (h = s / 2 toward zero). False,
// writing nothing, for an id that is no preset button.
bool WriteCornerPreset(DialogControls& controls, int buttonId, int16_t blockSize);
// After a click on 中央 or 下: the one left ticked unticks the other and writes its corners (centre: the ground
// preset; bottom: a quad standing on the block's centre line). A click that leaves it unticked changes nothing.
void BillboardClicked(DialogControls& controls, int id, int16_t blockSize);
// After a click on COLOR_ONLY: without textures (textureCount <= 0) it is ticked again; otherwise texture 0 is
// selected.
void ColorOnlyClicked(DialogControls& controls, int16_t textureCount);
// The colour the Diffuse R, G, B boxes stand for, as a colour chooser takes it (0x00BBGGRR): each byte
// (value + 0.5) x 255, rounded and clamped to 0..255.
uint32_t DiffuseColour(const DialogControls& controls);
// Shows a chosen colour (0x00BBGGRR) in the Diffuse R, G, B boxes as byte / 255 - 0.5; alpha keeps its text.
void ShowChosenColour(DialogControls& controls, uint32_t colour);

// The help topic of a control of the block dialog, 0 for a control without one.
int BlockHelpTopic(int controlId);
