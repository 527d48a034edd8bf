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

// A kernel object's handle, closed when the object goes. Only NULL means no handle: a
// function that fails with INVALID_HANDLE_VALUE is checked before its result is given.
// Copying hands the handle over, as ATL's does.
class CHandle {
 public:
  CHandle() noexcept = default;
  CHandle(CHandle& h) noexcept : m_h(h.Detach()) {}
  explicit CHandle(HANDLE h) noexcept : m_h(h) {}
  ~CHandle() noexcept {
    if (m_h) Close();
  }

  CHandle& operator=(CHandle& h) noexcept {
    if (this != &h) {
      if (m_h) Close();
      Attach(h.Detach());
    }
    return *this;
  }
  operator HANDLE() const noexcept { return m_h; }

  void Attach(HANDLE h) noexcept {
    ATLASSERT(m_h == nullptr);
    m_h = h;
  }
  HANDLE Detach() noexcept { return std::exchange(m_h, nullptr); }
  void Close() noexcept {
    if (m_h) {
      ::CloseHandle(m_h);
      m_h = nullptr;
    }
  }

  HANDLE m_h = nullptr;
};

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
