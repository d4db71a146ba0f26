#pragma once
// The registry, kept in one settings file: ${XDG_CONFIG_HOME:-~/.config}/tessaly/settings.ini (the file says how it
// is laid out). Every call reads the file afresh and every change rewrites it whole, atomically, so programs that
// run side by side see each other's values. A damaged file is moved aside (settings.ini.damaged, .damaged.2, ...)
// with a message on stderr, and the settings start from nothing. Volatile keys live in the program's memory only.
//
// Names of keys and values are CP932 and compare without regard to ASCII case; values keep their bytes exactly.
// Only HKEY_CURRENT_USER and keys opened below it are known. Any thread may call.

#include <windows.h>

#include "winerror.h"

struct HKEY__ {
    int unused;
};
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))

// Access rights: values are read with KEY_QUERY_VALUE and written with KEY_SET_VALUE (else ERROR_ACCESS_DENIED).
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001

#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#define REG_SZ 1
#define REG_BINARY 3

// Opens the key subKey below key, creating it and every missing key above it: disposition REG_CREATED_NEW_KEY
// or REG_OPENED_EXISTING_KEY. The class and the security attributes are not kept. An existing key stays as it is
// (a volatile one stays volatile). ERROR_BAD_PATHNAME for an empty part of the name or a part longer than 255
// bytes, ERROR_CANTREAD / ERROR_CANTWRITE when the settings file cannot be read or written.
LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                               const LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// Opens an existing key (ERROR_FILE_NOT_FOUND otherwise); a NULL or empty subKey opens key itself again.
LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS WINAPI RegCloseKey(HKEY key);

// Stores size bytes of data as the value (NULL or "" names the key's default value), replacing it. A REG_SZ text
// is stored with the terminator when size counts it. ERROR_KEY_DELETED when the key is gone from the file.
LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);

// Reads a value: its type into *type, its bytes into data, and into *size the bytes written (or needed).
// The bytes in data always end with a zero: one is added after a value that does not end with one, and counted.
// When *size is too small for that, *size becomes the size needed, data becomes an empty text (when *size was not
// 0) and the result is ERROR_MORE_DATA. ERROR_FILE_NOT_FOUND for a value that does not exist (data untouched).
// With data NULL only the type and the size needed are given.
LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

#define RegCreateKeyEx RegCreateKeyExA
#define RegOpenKeyEx RegOpenKeyExA
#define RegSetValueEx RegSetValueExA
#define RegQueryValueEx RegQueryValueExA
