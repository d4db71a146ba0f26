#pragma once
// Common dialogs: the file choosers and the colour chooser. Every string is CP932, paths included.
// Thread rules: see windows.h (these are modal calls of the UI thread: the owner's window takes no input meanwhile
// and its timers keep firing, as with a message box).

#include "winuser.h"

#include <cstddef>

// ---- File choosers -----------------------------------------------------------------------------------------------

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize; // OPENFILENAME_SIZE_VERSION_400 or sizeof(OPENFILENAMEA)
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; // pairs of a description and its patterns ("*.bmp;*.dds"), each text ended by a zero, the
                        // list by an empty text
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // the pair shown first, from 1 (0 takes the first)
    LPSTR lpstrFile;    // receives the chosen path
    DWORD nMaxFile;     // its size in bytes
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags; // OFN_PATHMUSTEXIST, OFN_FILEMUSTEXIST
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAMEA* LPOPENFILENAMEA;

// The size of the record up to lpTemplateName (in this build's layout, not the 32-bit one).
#define OPENFILENAME_SIZE_VERSION_400A (offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR))
#define OPENFILENAME_SIZE_VERSION_400 OPENFILENAME_SIZE_VERSION_400A

#define OFN_PATHMUSTEXIST 0x00000800 // the chosen name's folder exists
#define OFN_FILEMUSTEXIST 0x00001000 // opening: the chosen name is an existing file (implies OFN_PATHMUSTEXIST)

// The desktop's file chooser, starting in the current folder with the title lpstrTitle and the filters of
// lpstrFilter; patterns match names without regard to case. TRUE when the user chose a name: its full path is in
// lpstrFile. FALSE when the user cancelled (lpstrFile is left as it was) or the record is wrong.
// The chooser refuses, with a message box, and stays open for another choice: a name with no CP932 form ("この名前は
// 使えない文字を含んでいます。"), a path that does not fit in nMaxFile with its terminator ("ファイル名が長すぎます。
// (%s)"), and what the flags rule out: a file that does not exist ("ファイルが見つかりません。(%s)") or a folder that
// does not exist ("フォルダが見つかりません。(%s)"). Save takes a name that does not exist yet (OFN_FILEMUSTEXIST
// or not) and never asks before a file is replaced. lpstrFile's starting text, lpstrInitialDir, lpstrDefExt, the custom
// filter, the file title, nFileOffset, nFileExtension, hooks and templates are not used.
BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn);

// ---- Colour chooser ----------------------------------------------------------------------------------------------

typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSECOLORA {
    DWORD lStructSize; // sizeof(CHOOSECOLORA)
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors; // 16 colours
    DWORD Flags;            // CC_RGBINIT
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef CHOOSECOLORA* LPCHOOSECOLORA;

#define CC_RGBINIT 0x00000001 // start at rgbResult (else at black)

// The desktop's colour chooser. TRUE when the user chose a colour: it is in rgbResult. FALSE when the user
// cancelled (rgbResult is left as it was) or the record is wrong. The desktop keeps its own custom colours:
// lpCustColors is neither shown nor written.
BOOL WINAPI ChooseColorA(LPCHOOSECOLORA cc);
