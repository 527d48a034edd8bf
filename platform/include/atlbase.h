#pragma once
// ATL's base header: the COM client classes and the module objects.
#include <windows.h>

#include <mutex>
#include <utility>
#include <vector>

// COM client classes: CComPtr, CComQIPtr, CComBSTR, CComVariant.
#include <atlcomcli.h>

#include <cassert>

#ifndef ATLASSERT
#define ATLASSERT(expr) assert(expr)
#endif

namespace ATL {

// An entry of a module's object map (the COM classes it serves); this system serves
// none through it, so the map is always empty.
struct _ATL_OBJMAP_ENTRY;

// The module's instance and the one its resources are loaded from. A language library
// becomes the resource instance, so that every dialog, string and bitmap comes from it.
class CAtlBaseModule {
 public:
  HINSTANCE m_hInst = nullptr;
  HINSTANCE m_hInstResource = nullptr;

  // Before Init the module stands for the process's executable.
  HINSTANCE GetModuleInstance() const { return m_hInst ? m_hInst : ::GetModuleHandleW(nullptr); }
  HINSTANCE GetResourceInstance() const { return m_hInstResource ? m_hInstResource : GetModuleInstance(); }
  HINSTANCE SetResourceInstance(HINSTANCE hInst) { return std::exchange(m_hInstResource, hInst); }
};

inline CAtlBaseModule _AtlBaseModule;

// The window classes the module's window templates registered, unregistered when the
// module ends (Term), as a module's classes go with it.
class CAtlWinModule {
 public:
  void AddRegisteredClass(ATOM atom, HINSTANCE hInst) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_classes.emplace_back(atom, hInst);
  }

  void Term() {
    std::vector<std::pair<ATOM, HINSTANCE>> classes;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      classes.swap(m_classes);
    }
    for (const auto& [atom, hInst] : classes)
      ::UnregisterClassW(reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)), hInst);
  }

 private:
  std::mutex m_lock;
  std::vector<std::pair<ATOM, HINSTANCE>> m_classes;
};

inline CAtlWinModule _AtlWinModule;

class CComModule {
 public:
  HRESULT Init(_ATL_OBJMAP_ENTRY* /*pObjMap*/, HINSTANCE hInstance, const GUID* /*pLibID*/ = nullptr) {
    _AtlBaseModule.m_hInst = hInstance;
    _AtlBaseModule.m_hInstResource = hInstance;
    return S_OK;
  }

  void Term() {
    _AtlWinModule.Term();
    _AtlBaseModule.m_hInst = nullptr;
    _AtlBaseModule.m_hInstResource = nullptr;
  }

  HINSTANCE GetModuleInstance() const { return _AtlBaseModule.GetModuleInstance(); }
  HINSTANCE GetResourceInstance() const { return _AtlBaseModule.GetResourceInstance(); }
  HINSTANCE SetResourceInstance(HINSTANCE hInst) { return _AtlBaseModule.SetResourceInstance(hInst); }
};

}  // namespace ATL

using namespace ATL;
