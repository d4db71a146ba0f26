#pragma once
// The basic types and handles of the window layer, shared by its headers (windows.h includes them all).

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef size_t SIZE_T;
typedef DWORD COLORREF; // 0x00BBGGRR: red in the low byte
typedef WORD ATOM;
typedef unsigned char UCHAR;

struct HICON__ {
    int unused;
};
typedef HICON__* HICON;
struct HCURSOR__ {
    int unused;
};
typedef HCURSOR__* HCURSOR;
struct HBRUSH__ {
    int unused;
};
typedef HBRUSH__* HBRUSH;
struct HMENU__ {
    int unused;
};
typedef HMENU__* HMENU;
struct HBITMAP__ {
    int unused;
};
typedef HBITMAP__* HBITMAP;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID);

#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
