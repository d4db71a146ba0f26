#pragma once
// Files dropped on a window: WM_DROPFILES hands over a drop handle, which these calls read and release. Paths are
// CP932. A control with WS_EX_ACCEPTFILES takes drops; a list box passes them on to its parent's procedure.

#include "windef.h"

struct HDROP__ {
    int unused;
};
typedef HDROP__* HDROP;

// index 0xFFFFFFFF: the number of files. buffer NULL: the length of the file's path (without terminator).
// Otherwise copies the path cut between characters to at most size - 1 bytes with a terminator and returns the
// bytes copied (0 for an unknown drop or index).
UINT WINAPI DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
// Releases the drop (the layer also releases it once the handler that got it has returned).
void WINAPI DragFinish(HDROP drop);
