#pragma once
// Resources embedded in the program (bitmaps, icons, menus, dialog templates): bytes registered under a type and a
// name and found again the way Win32 finds resources. A type or name is either a string or an integer id made with
// MAKEINTRESOURCEA; string names compare ignoring ASCII case, and the string "#123" names the id 123. There is one
// table for the whole process: module handles select nothing. Thread-safe; registration normally happens while
// static objects are built (see cmake/EmbedResources.cmake).

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>

#define RT_BITMAP MAKEINTRESOURCEA(2)  // a bitmap: the DIB of a .bmp file without its 14-byte file header
#define RT_ICON MAKEINTRESOURCEA(3)    // an icon: a PNG or BMP file as it is
#define RT_MENU MAKEINTRESOURCEA(4)    // a menu in the window layer's text form (platform/win32)
#define RT_DIALOG MAKEINTRESOURCEA(5)  // a dialog template in the window layer's text form (platform/win32)

namespace plat {

struct ResourceBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Registers bytes that stay valid for the program's life (they are not copied). A later registration of the same
// type and name replaces the earlier one.
void RegisterResource(LPCSTR type, LPCSTR name, const void* data, size_t size);

// The bytes registered under type and name, or data null when there are none.
ResourceBytes FindResourceBytes(LPCSTR type, LPCSTR name);

}  // namespace plat
