#pragma once
// WTL's application module: the ATL module of a program or library that shows windows.
#include <atlbase.h>
#include <atlwin.h>

namespace WTL {

class CAppModule : public ATL::CComModule {
 public:
  HRESULT Init(ATL::_ATL_OBJMAP_ENTRY* pObjMap, HINSTANCE hInstance, const GUID* pLibID = nullptr) {
    return ATL::CComModule::Init(pObjMap, hInstance, pLibID);
  }
  // Also unregisters the window classes the module's window templates registered.
  void Term() { ATL::CComModule::Term(); }
};

}  // namespace WTL

using namespace WTL;
