#include "MainWindow.h"

bool RunViewHelpCommand(HWND, UINT)
{
    return false;
}
