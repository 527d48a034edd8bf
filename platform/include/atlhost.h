#pragma once
// ATL's control hosting: the "AtlAxWin140" window class, each of whose windows holds a
// host (IAxWinHostWindow) that makes one control inside it, and CAxWindow over such a
// window. A control is named by a ProgID or a CLSID in braces; any other text is an
// address, which makes the host show a web browser navigated there.
//
// AtlAxWinInit registers the class under the module's instance and hands it to the
// module, whose Term unregisters it. The class's window procedure is the platform's
// part: the stand-in's own (platform/atl) and, in the Windows build, an OLE container
// of that build's (cmake/windows/atlhost.cpp).
#include <atlbase.h>
#include <atliface.h>
#include <atlwin.h>

namespace ATL {

// Registers the host window class, once per module; calling it again does no harm.
inline BOOL AtlAxWinInit() {
  HINSTANCE hInst = _AtlBaseModule.GetModuleInstance();
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (::GetClassInfoExW(hInst, CAXWINDOW_CLASSNAME, &existing)) return TRUE;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // Global, so that the templates of a resource library can name it too.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = AtlAxWindowProc;
  wc.hInstance = hInst;
  wc.lpszClassName = CAXWINDOW_CLASSNAME;
  ATOM atom = ::RegisterClassExW(&wc);
  if (!atom) return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  _AtlWinModule.AddRegisteredClass(atom, hInst);
  return TRUE;
}

inline BOOL AtlAxWinTerm() { return ::UnregisterClassW(CAXWINDOW_CLASSNAME, _AtlBaseModule.GetModuleInstance()); }

inline HRESULT AtlAxGetHost(HWND h, IUnknown** pp) {
  if (!pp) return E_POINTER;
  *pp = reinterpret_cast<IUnknown*>(::SendMessageW(h, WM_ATLGETHOST, 0, 0));
  return *pp ? S_OK : E_FAIL;
}

inline HRESULT AtlAxGetControl(HWND h, IUnknown** pp) {
  if (!pp) return E_POINTER;
  *pp = reinterpret_cast<IUnknown*>(::SendMessageW(h, WM_ATLGETCONTROL, 0, 0));
  return *pp ? S_OK : E_FAIL;
}

template <class TBase = CWindow>
class CAxWindowT : public TBase {
 public:
  CAxWindowT(HWND hWnd = nullptr) : TBase(hWnd) {}
  CAxWindowT& operator=(HWND hWnd) {
    this->m_hWnd = hWnd;
    return *this;
  }

  static LPCWSTR GetWndClassName() { return CAXWINDOW_CLASSNAME; }

  HWND Create(HWND hWndParent, _U_RECT rect = nullptr, LPCWSTR szWindowName = nullptr, DWORD dwStyle = 0,
              DWORD dwExStyle = 0, _U_MENUorID MenuOrID = 0U, LPVOID lpCreateParam = nullptr) {
    return CWindow::Create(GetWndClassName(), hWndParent, rect, szWindowName, dwStyle, dwExStyle, MenuOrID,
                           lpCreateParam);
  }

  HRESULT CreateControl(LPCOLESTR lpszName, IStream* pStream = nullptr, IUnknown** ppUnkContainer = nullptr) {
    CComPtr<IAxWinHostWindow> spHost;
    HRESULT hr = QueryHost(&spHost);
    if (FAILED(hr)) return hr;
    hr = spHost->CreateControl(lpszName, this->m_hWnd, pStream);
    if (SUCCEEDED(hr) && ppUnkContainer)
      hr = spHost->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppUnkContainer));
    return hr;
  }

  HRESULT QueryHost(REFIID iid, void** ppUnk) { return Query(AtlAxGetHost, iid, ppUnk); }
  template <class Q>
  HRESULT QueryHost(Q** ppUnk) {
    return QueryHost(__uuidof(Q), reinterpret_cast<void**>(ppUnk));
  }

  HRESULT QueryControl(REFIID iid, void** ppUnk) { return Query(AtlAxGetControl, iid, ppUnk); }
  template <class Q>
  HRESULT QueryControl(Q** ppUnk) {
    return QueryControl(__uuidof(Q), reinterpret_cast<void**>(ppUnk));
  }

 private:
  // An interface of what the window answers through `get`: its host or its control.
  HRESULT Query(HRESULT (*get)(HWND, IUnknown**), REFIID iid, void** ppUnk) {
    if (!ppUnk) return E_POINTER;
    *ppUnk = nullptr;
    CComPtr<IUnknown> spUnk;
    HRESULT hr = get(this->m_hWnd, &spUnk.p);
    return SUCCEEDED(hr) ? spUnk->QueryInterface(iid, ppUnk) : hr;
  }
};

typedef CAxWindowT<CWindow> CAxWindow;

}  // namespace ATL
