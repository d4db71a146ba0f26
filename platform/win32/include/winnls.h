#pragma once
// Conversion of CP932 text to wide text. Wide characters are UTF-16 code units, as on Windows.

#include <windows.h>

#include "winerror.h"

typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

#define CP_ACP 0 // the ANSI code page: CP932

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008

// Converts size bytes of text (-1: up to and with its terminator) to UTF-16 and returns the code units written,
// or with wideSize 0 the code units needed. 0 when the buffer is too small (nothing is written), for a byte
// sequence that is not CP932 (with or without MB_ERR_INVALID_CHARS: nothing is replaced), and for a code page
// other than CP_ACP or 932.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int size, LPWSTR wide, int wideSize);
