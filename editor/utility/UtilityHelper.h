#pragma once
// The editor's utility object g_Utility: the file and colour choosers, the number texts of edit boxes, the help file
// beside the program, one settings key at a time with its string values, and the desktop shortcut. UI thread only.
//
// Paths are CP932. Where a path is split, '/' and '\' both separate (never a second byte of a double-byte
// character) and ':' counts only as the drive letter's colon at index 1.

#include <windows.h>

#include <shlobj.h>

#include <cstddef>
#include <cstdint>
#include <string>

class UtilityHelper {
  public:
    UtilityHelper();
    // Closes nothing: a key still open stays open.
    virtual ~UtilityHelper();

    // ---- Choosers ----

    // Shows the open (mode 0) or save (mode 1) file chooser over owner, with title and filter (pairs of a
    // description and its patterns, each text ended by a zero, the list by an empty text; the first pair shown).
    // It takes names in existing folders only and, for opening, existing files only; a path longer than 1023 bytes
    // or than dest can hold is refused there with a message and the chooser stays open. When the user chooses, the
    // full path is copied into dest[destSize]: true. Cancel, or a mode other than 0 and 1: false, dest unchanged.
    bool ChooseFile(uint8_t mode, HWND owner, HINSTANCE instance, char* dest, size_t destSize, const char* filter,
                    const char* title);
    // Shows the colour chooser over owner with flags (CC_RGBINIT: it starts at *colour, 0x00BBGGRR). 1 when the
    // user chose: *colour is the colour chosen. 0 when cancelled: *colour unchanged. The chooser's custom colours
    // start white at every call and are not kept.
    int ChooseColor(HWND owner, DWORD flags, COLORREF* colour);

    // ---- Number texts ----

    // Reads a signed decimal number as typed into an edit box. Characters other than '-', '.' and digits are
    // skipped but counted as positions. A '-' anywhere but first, a '.' first, a second '.' or a '-' after the
    // point gives 0 at once. The integer part is the 32-bit float nearest to its digits; the fraction is scaled by
    // a 32-bit factor per digit count (digits after the seventh are ignored), and the sum is rounded to a 32-bit
    // float. "-" alone gives -0.
    float ParseNumberText(const char* text);
    // The '-', '.' and digit characters of text, in order. The result stays valid until the next call.
    const char* FilterNumberText(const char* text);

    // ---- Paths ----

    // dest[destSize] := the folder of the program (module instance) followed by fileName. Scanning the program's
    // path from its end, a folder named exactly DEBUG or RELEASE (upper case) is left out together with the name
    // behind it, so a program in such a folder finds the file in the folder above. False, with dest empty, when
    // the program's path cannot be had or the result does not fit.
    bool MakeHelpFilePath(HINSTANCE instance, const char* fileName, char* dest, size_t destSize);
    // dest[destSize] := path cut just after its last separator (the folder with its trailing separator), or after
    // the drive "X:" of a path with no separator: true. A path with neither is copied whole: false. False with
    // dest empty as well when the text does not fit. dest is cleared first.
    bool GetFolderOfPath(const char* path, char* dest, size_t destSize);

    // ---- Settings store: one key at a time ----
    // mode: "" or "r..." read, "a..." all access, "w..." write (CreateRegKey adds reading the values); for
    // CreateRegKey a second letter 'v' makes a new key volatile (this run only). Another first letter: -1, nothing
    // opened. On success the key is regKey (an earlier key still open is closed); on failure regKey stays.

    // Opens root\subKey, creating it when missing: the store's result code, regDisposition REG_CREATED_NEW_KEY or
    // REG_OPENED_EXISTING_KEY.
    LONG CreateRegKey(HKEY root, const char* subKey, const char* mode);
    // Opens an existing key: the store's result code.
    LONG OpenRegKey(HKEY root, const char* subKey, const char* mode);
    // Closes regKey when one is open; regKey none.
    void CloseRegKey();
    // Stores text with its terminator as the string value name of regKey.
    LONG WriteRegString(const char* name, const char* text);
    // Reads the value name of regKey into buffer[size], always zero-terminated. ERROR_MORE_DATA (buffer empty)
    // when it does not fit, ERROR_FILE_NOT_FOUND (buffer untouched) when there is no such value.
    LONG ReadRegValue(const char* name, char* buffer, DWORD size);

    // ---- Shell ----

    // Saves a shell link to target at linkPath (at most MAX_PATH - 1 bytes: else E_INVALIDARG, nothing saved) with
    // the description, arguments, working folder, icon and show command. COM must be initialised. The result of
    // the save, or the first COM failure.
    HRESULT CreateShellLink(const char* linkPath, const char* target, const char* description, const char* arguments,
                            const char* folder, const char* iconPath, int iconIndex, int showCommand);
    // Puts a shortcut to this program on the desktop (the folder made when missing): the desktop folder followed
    // by linkName (such as "\Tessaly.lnk"), working folder the program's folder, shown normally. True when the
    // shortcut was saved.
    bool CreateDesktopShortcut(HWND owner, const char* linkName, const char* description);

    // ---- Fields ----

    uint32_t regDisposition{}; // the last CreateRegKey: REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY
    HKEY regKey{};             // the key open, or none

  private:
    std::string filtered_; // FilterNumberText's result
};

extern UtilityHelper g_Utility;
