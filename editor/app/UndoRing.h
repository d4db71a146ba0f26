#pragma once
// The undo ring: whole copies of g_Map (map data and the loaded flag, never assets) in g_UndoMaps. Slot g_UndoPos
// holds the state of g_Map as of the last push, undo or redo; the g_UndoDepth slots before it (going down, 0
// followed by 49) the earlier states, newest first; the g_RedoCount slots after it the states undone. Up to 49
// steps back. UI thread.

// Empties every slot and starts again with the current map in slot 1: nothing to undo or redo.
void ResetUndoHistory();

// Records g_Map as the newest state and drops the states undone. Pauses the render thread only when it runs, and
// then resumes it; a caller that paused it finds it still paused. When the copy cannot be made (memory) the
// ring keeps its other states, without the states undone and without the oldest one when it was full.
void PushUndoSnapshot();

// direction 0 undoes, 1 redoes one step: g_Map becomes the state of that slot. A texture, mesh or character table
// whose records differ from g_Map's has its assets loaded again, names resolving against the folder of the last map
// loaded; the current folder is set back after. Nothing happens with no step in that direction, or when the copy
// cannot be made. Call with the render thread paused.
void StepUndoHistory(int direction);
