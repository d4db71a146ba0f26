#pragma once
// The COM calls and interfaces the shell link needs. Objects are made in-process only; COM must be initialised on
// the calling thread first (CoInitialize), as on Windows.

#include <windows.h>

#include "winerror.h"
#include "winnls.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool IsEqualGUID(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator==(const GUID& a, const GUID& b)
{
    return IsEqualGUID(a, b);
}

typedef IUnknown* LPUNKNOWN;
typedef WCHAR OLECHAR;
typedef const OLECHAR* LPCOLESTR;

#define CLSCTX_INPROC_SERVER 0x1

// S_OK for the thread's first call, S_FALSE for a later one; each call is matched by a CoUninitialize.
HRESULT WINAPI CoInitialize(LPVOID reserved);
void WINAPI CoUninitialize();

// Makes an object of the class and hands out the interface iid with one reference: S_OK, CO_E_NOTINITIALIZED,
// CLASS_E_NOAGGREGATION (outer given), REGDB_E_CLASSNOTREG (a class or context the layer does not offer) or
// E_NOINTERFACE. *object is NULL on failure.
HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);

extern const IID IID_IPersistFile;

class IPersistFile : public IUnknown {
  public:
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    // Writes the object to the file (fileName NULL: E_INVALIDARG); remember is accepted and changes nothing.
    virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
};
