#pragma once
// The process's Global Interface Table: each registered interface with the reference the
// table holds on it, by cookie.
#include <windows.h>

namespace winplat::com {

HRESULT RegisterInGlobal(IUnknown* pUnk, REFIID riid, DWORD* pdwCookie);
HRESULT RevokeFromGlobal(DWORD dwCookie);
HRESULT GetFromGlobal(DWORD dwCookie, REFIID riid, void** ppv);

// Releases every registration (the world's reset).
void RevokeAllGlobal();

}  // namespace winplat::com
