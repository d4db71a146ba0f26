#include "MainWindow.h"

bool RunEditCommand(HWND, UINT)
{
    return false;
}
