#include "MainWindow.h"

bool RunFileCommand(HWND, UINT)
{
    return false;
}
