#pragma once
// Threads, folders, the program's file name, debugger output and the program entry. Every path is CP932.

#include "windef.h"

// ---- Threads -----------------------------------------------------------------------------------------------------

#define STILL_ACTIVE 259
#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 258L
#define WAIT_FAILED 0xFFFFFFFF

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Starts proc(param) at once; its return value is the thread's exit code. Security and stack size are ignored;
// creation flags must be 0. NULL on failure.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE proc, LPVOID param,
                           DWORD creationFlags, LPDWORD threadId);
// STILL_ACTIVE while the thread runs, then its exit code.
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// WAIT_OBJECT_0 once the thread has ended, WAIT_TIMEOUT, or WAIT_FAILED for a handle that is not a thread.
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// The thread goes on running; the handle is gone.
BOOL WINAPI CloseHandle(HANDLE handle);
void WINAPI Sleep(DWORD milliseconds);

// ---- Folders, module, debugger output ----------------------------------------------------------------------------

#define MAX_PATH 260

// The current folder as a CP932 path with '/' separators. Returns its length; when the buffer (size in bytes,
// terminator included) is too small, the size needed and the buffer untouched; 0 on failure, also when the folder's
// name has no CP932 form (a message on stderr says so).
DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
// The path is CP932 and may be Windows-style (resolved like every file name, platform/common/Files.h).
BOOL WINAPI SetCurrentDirectoryA(LPCSTR path);
// The program's file as a CP932 path (module NULL or the program's instance). 0 when the path does not fit in
// size bytes with its terminator (nothing is cut) or has no CP932 form (with a message on stderr).
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// Writes the text to stderr.
void WINAPI OutputDebugStringA(LPCSTR text);

// ---- Program entry -----------------------------------------------------------------------------------------------

// Defined by the program; see windows.h.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow);
