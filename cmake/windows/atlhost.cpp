// The window procedure of ATL's "AtlAxWin140" class for the Windows build. ATL's own
// library is not part of mingw-w64, so the procedure that atlhost.h names is written
// here over OLE: each window holds a host, a small in-place container (client site,
// in-place site and frame) of one control, which it makes from a CLSID in braces, a
// ProgID, or else an address, which gives a web browser navigated there.
#include <windows.h>
#include <exdisp.h>
#include <ole2.h>

#include <atliface.h>

namespace {

constexpr wchar_t kHostProperty[] = L"QorAtlAxHost";

template <class T>
void ReleaseAndClear(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

class Host final : public IAxWinHostWindow, public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
 public:
  explicit Host(HWND hWnd) : m_hWnd(hWnd) {}

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == __uuidof(IAxWinHostWindow))
      *ppv = static_cast<IAxWinHostWindow*>(this);
    else if (riid == IID_IOleClientSite)
      *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
      *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
      *ppv = static_cast<IOleInPlaceFrame*>(this);
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_cRef); }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG cLeft = InterlockedDecrement(&m_cRef);
    if (cLeft == 0) delete this;
    return cLeft;
  }

  // IAxWinHostWindow
  STDMETHODIMP CreateControl(LPCOLESTR lpTricsData, HWND hWnd, IStream* pStream) override {
    return CreateControlEx(lpTricsData, hWnd, pStream, nullptr, IID_NULL, nullptr);
  }
  STDMETHODIMP CreateControlEx(LPCOLESTR lpTricsData, HWND, IStream*, IUnknown** ppUnk, REFIID, IUnknown*) override {
    if (ppUnk) *ppUnk = nullptr;
    if (!lpTricsData) return E_INVALIDARG;
    Close();
    CLSID clsid{};
    bool bAddress = false;
    HRESULT hr = lpTricsData[0] == L'{' ? CLSIDFromString(lpTricsData, &clsid) : CLSIDFromProgID(lpTricsData, &clsid);
    if (FAILED(hr)) {
      if (lpTricsData[0] == L'{') return hr;
      clsid = __uuidof(WebBrowser);
      bAddress = true;
    }
    IUnknown* pUnk = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&pUnk));
    if (FAILED(hr)) return hr;
    hr = Activate(pUnk);
    if (SUCCEEDED(hr) && bAddress) hr = Navigate(lpTricsData);
    if (FAILED(hr)) {
      Close();
      return hr;
    }
    if (ppUnk) {
      m_pControl->AddRef();
      *ppUnk = m_pControl;
    }
    return S_OK;
  }
  STDMETHODIMP AttachControl(IUnknown* pUnkControl, HWND) override {
    if (!pUnkControl) return E_INVALIDARG;
    Close();
    pUnkControl->AddRef();
    return Activate(pUnkControl);
  }
  STDMETHODIMP QueryControl(REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    return m_pControl ? m_pControl->QueryInterface(riid, ppvObject) : E_NOINTERFACE;
  }
  STDMETHODIMP SetExternalDispatch(IDispatch*) override { return S_OK; }
  STDMETHODIMP SetExternalUIHandler(IDocHostUIHandlerDispatch*) override { return S_OK; }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) override {
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** ppContainer) override {
    if (ppContainer) *ppContainer = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, for the site and the frame alike
  STDMETHODIMP GetWindow(HWND* phwnd) override {
    if (!phwnd) return E_POINTER;
    *phwnd = m_hWnd;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override {
    if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect || !lpFrameInfo) return E_POINTER;
    AddRef();
    *ppFrame = this;
    *ppDoc = nullptr;
    ::GetClientRect(m_hWnd, lprcPosRect);
    *lprcClipRect = *lprcPosRect;
    lpFrameInfo->fMDIApp = FALSE;
    lpFrameInfo->hwndFrame = m_hWnd;
    lpFrameInfo->haccel = nullptr;
    lpFrameInfo->cAccelEntries = 0;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

  // IOleInPlaceFrame
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  IUnknown* Control() const {
    if (m_pControl) m_pControl->AddRef();
    return m_pControl;
  }

  // The control fills the window.
  void Resize() {
    IOleInPlaceObject* pInPlace = nullptr;
    if (!m_pControl || FAILED(m_pControl->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&pInPlace))))
      return;
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    pInPlace->SetObjectRects(&rc, &rc);
    pInPlace->Release();
  }

  void Close() {
    if (m_pOleObject) {
      IOleInPlaceObject* pInPlace = nullptr;
      if (SUCCEEDED(m_pOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&pInPlace)))) {
        pInPlace->InPlaceDeactivate();
        pInPlace->Release();
      }
      m_pOleObject->Close(OLECLOSE_NOSAVE);
      m_pOleObject->SetClientSite(nullptr);
    }
    ReleaseAndClear(m_pOleObject);
    ReleaseAndClear(m_pControl);
  }

 private:
  // Takes the reference of pUnk; an object that is no OLE object is only held.
  HRESULT Activate(IUnknown* pUnk) {
    m_pControl = pUnk;
    if (FAILED(pUnk->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&m_pOleObject)))) return S_OK;
    HRESULT hr = m_pOleObject->SetClientSite(this);
    if (FAILED(hr)) return hr;
    IPersistStreamInit* pInit = nullptr;
    if (SUCCEEDED(pUnk->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&pInit)))) {
      pInit->InitNew();
      pInit->Release();
    }
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    return m_pOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, m_hWnd, &rc);
  }

  HRESULT Navigate(LPCOLESTR lpszAddress) {
    IWebBrowser2* pBrowser = nullptr;
    HRESULT hr = m_pControl->QueryInterface(__uuidof(IWebBrowser2), reinterpret_cast<void**>(&pBrowser));
    if (FAILED(hr)) return hr;
    BSTR bstrAddress = SysAllocString(lpszAddress);
    hr = bstrAddress ? pBrowser->Navigate(bstrAddress, nullptr, nullptr, nullptr, nullptr) : E_OUTOFMEMORY;
    SysFreeString(bstrAddress);
    pBrowser->Release();
    return hr;
  }

  HWND m_hWnd;
  LONG m_cRef = 1;
  IUnknown* m_pControl = nullptr;
  IOleObject* m_pOleObject = nullptr;
};

Host* HostOf(HWND hWnd) { return static_cast<Host*>(::GetPropW(hWnd, kHostProperty)); }

}  // namespace

extern "C" LRESULT CALLBACK AtlAxWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE: ::SetPropW(hWnd, kHostProperty, new Host(hWnd)); break;
    case WM_SIZE:
      if (Host* pHost = HostOf(hWnd)) pHost->Resize();
      break;
    case WM_ATLGETHOST:
      if (Host* pHost = HostOf(hWnd)) {
        pHost->AddRef();
        return reinterpret_cast<LRESULT>(static_cast<IAxWinHostWindow*>(pHost));
      }
      return 0;
    case WM_ATLGETCONTROL: {
      Host* pHost = HostOf(hWnd);
      return pHost ? reinterpret_cast<LRESULT>(pHost->Control()) : 0;
    }
    case WM_DESTROY:
      if (Host* pHost = HostOf(hWnd)) pHost->Close();
      break;
    case WM_NCDESTROY:
      if (Host* pHost = static_cast<Host*>(::RemovePropW(hWnd, kHostProperty))) {
        pHost->Close();
        pHost->Release();
      }
      break;
    default: break;
  }
  return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
