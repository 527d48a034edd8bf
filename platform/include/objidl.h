#pragma once
// Core COM interfaces: class factories and the Global Interface Table.
#include <unknwn.h>

WINPLAT_INTERFACE(IClassFactory, "00000001-0000-0000-C000-000000000046") : public IUnknown {
  STDMETHOD(CreateInstance)(IUnknown * pUnkOuter, REFIID riid, void** ppvObject) = 0;
  STDMETHOD(LockServer)(BOOL fLock) = 0;
};
typedef IClassFactory* LPCLASSFACTORY;
inline constexpr IID IID_IClassFactory = __uuidof(IClassFactory);

// Process-wide table through which an interface registered in one apartment can be
// fetched in another.
WINPLAT_INTERFACE(IGlobalInterfaceTable, "00000146-0000-0000-C000-000000000046") : public IUnknown {
  STDMETHOD(RegisterInterfaceInGlobal)(IUnknown * pUnk, REFIID riid, DWORD * pdwCookie) = 0;
  STDMETHOD(RevokeInterfaceFromGlobal)(DWORD dwCookie) = 0;
  STDMETHOD(GetInterfaceFromGlobal)(DWORD dwCookie, REFIID riid, void** ppv) = 0;
};
typedef IGlobalInterfaceTable* LPGLOBALINTERFACETABLE;
inline constexpr IID IID_IGlobalInterfaceTable = __uuidof(IGlobalInterfaceTable);

class StdGlobalInterfaceTable;
WINPLAT_UUID(StdGlobalInterfaceTable, "00000323-0000-0000-C000-000000000046")
inline constexpr CLSID CLSID_StdGlobalInterfaceTable = __uuidof(StdGlobalInterfaceTable);

// Capabilities of a security blanket.
typedef enum tagEOLE_AUTHENTICATION_CAPABILITIES {
  EOAC_NONE = 0x0,
  EOAC_MUTUAL_AUTH = 0x1,
  EOAC_STATIC_CLOAKING = 0x20,
  EOAC_DYNAMIC_CLOAKING = 0x40,
  EOAC_ANY_AUTHORITY = 0x80,
  EOAC_MAKE_FULLSIC = 0x100,
  EOAC_DEFAULT = 0x800,
  EOAC_SECURE_REFS = 0x2,
  EOAC_ACCESS_CONTROL = 0x4,
  EOAC_APPID = 0x8,
  EOAC_DYNAMIC = 0x10,
  EOAC_REQUIRE_FULLSIC = 0x200,
  EOAC_AUTO_IMPERSONATE = 0x400,
  EOAC_DISABLE_AAA = 0x1000,
  EOAC_NO_CUSTOM_MARSHAL = 0x2000
} EOLE_AUTHENTICATION_CAPABILITIES;

typedef struct tagSOLE_AUTHENTICATION_SERVICE {
  DWORD dwAuthnSvc;
  DWORD dwAuthzSvc;
  OLECHAR* pPrincipalName;
  HRESULT hr;
} SOLE_AUTHENTICATION_SERVICE;

typedef struct _COSERVERINFO COSERVERINFO;
