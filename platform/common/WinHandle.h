#pragma once
// The window handle shared by the window-system layer and the graphics layer.

struct HWND__ {
    int unused;
};
typedef HWND__* HWND;
