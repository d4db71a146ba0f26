#include "MainWindow.h"

bool HandleInputMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*)
{
    return false;
}
