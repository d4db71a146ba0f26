#pragma once
// The header dialog's controls and the map header they show, without windows: the header shown in the controls
// (ShowHeader), the header the confirm stores (ReadHeader), the BILLBOARD pair, the Diffuse colour and the help
// topics.
//
// Whole numbers are shown as decimals in the type they are read back in and stored by their low 16 bits (timerMs
// and bgSizeCoef by 32); the table counts and the sort buffer count are shown only. The camera's angles and distance
// are shown cut toward zero to whole numbers and read as signed whole numbers. Real numbers are shown with "%f" and
// read with the utility's ParseNumberText. A group of check boxes the user changed rebuilds its flag word: bits
// without a box become 0. A box, or a group of boxes, left as shown keeps the stored value bit for bit, also where
// its text cannot carry it exactly.

#include "DialogControls.h"

#include "TslLib.h"

#include <cstdint>

// Fills every control from header; sortCount (objects the last frame deferred) goes into the sort buffer count.
// A cullMode outside 0..2 ticks no culling button.
void ShowHeader(DialogControls& controls, const TslMapHeader& header, int sortCount);

// The header as a confirm stores it. header is the header the controls were filled from (ShowHeader): its values
// with every control the user changed read in, then the background slots whose texture number is not below
// textureCount switched off and the current block brought into the grid (0 on an axis without blocks, else within
// 0..size - 1). A culling group with none ticked keeps cullMode. Nothing is read and header stays as it was when a
// value is refused: a block size outside 1..32767, a grid side outside 0..32767 or a sort buffer size above 32767,
// as typed. The result is then the caption of the refused field (CP932), else nullptr.
const char* ReadHeader(const DialogControls& controls, TslMapHeader& header);

// The caption of the grid size ("マップサイズ(X,Z)"): the field blamed when the grid cannot be allocated.
const char* HeaderMapSizeCaption();

// After a click on 中央 or 下: the one ticked unticks the other; both may be clear.
void HeaderBillboardClicked(DialogControls& controls, int id);

// The colour the background Diffuse R, G, B boxes stand for, as a colour chooser takes it (0x00BBGGRR).
uint32_t HeaderDiffuseColour(const DialogControls& controls);
// Shows a chosen colour (0x00BBGGRR) in the Diffuse R, G, B boxes; alpha keeps its text.
void ShowHeaderChosenColour(DialogControls& controls, uint32_t colour);

// The help topic of a control of the header dialog, 0 for a control without one.
int HeaderHelpTopic(int controlId);
