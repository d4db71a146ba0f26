#pragma once
// The shell link object behind CLSID_ShellLink.

#include <shlobj.h>

namespace w32 {

// A new shell link handing out iid (IShellLinkA or IPersistFile) with one reference: S_OK or E_NOINTERFACE.
HRESULT CreateShellLink(REFIID iid, void** object);

} // namespace w32
