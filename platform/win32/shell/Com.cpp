// COM on one thread at a time: initialisation counts and the classes the layer makes.

#include "ShellLink.h"

#include <objbase.h>

namespace {
thread_local int t_initialised = 0; // CoInitialize calls not yet matched by CoUninitialize on this thread
} // namespace

const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

HRESULT WINAPI CoInitialize(LPVOID reserved)
{
    return t_initialised++ == 0 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize()
{
    if (t_initialised > 0) --t_initialised;
}

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (t_initialised == 0) return CO_E_NOTINITIALIZED;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!(context & CLSCTX_INPROC_SERVER) || !IsEqualGUID(clsid, CLSID_ShellLink)) return REGDB_E_CLASSNOTREG;
    return w32::CreateShellLink(iid, object);
}
