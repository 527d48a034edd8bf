// The host object of an "AtlAxWin140" window: it makes the control its text names (a
// CLSID in braces, the browser's ProgID, or else an address that a new web browser is
// navigated to), holds it, and lends it to QueryControl.
#include "atl/host.h"

#include <memory>

#include "atl/browser.h"
#include "base/faults.h"
#include "base/text.h"
#include "com/object.h"

namespace winplat::atl {
namespace {

// Lets a unique_ptr own one COM reference, so that resetting or destroying it releases the
// control.
struct Releaser {
  void operator()(IUnknown* p) const {
    if (p) p->Release();
  }
};
using Held = std::unique_ptr<IUnknown, Releaser>;

HRESULT Armed(const char* api) {
  std::optional<long long> armed = faults::Take(api);
  return armed ? static_cast<HRESULT>(*armed) : S_OK;
}

// Only these two whole names match, in any case; Make treats other text without a brace as an
// address.
bool NamesBrowser(const std::wstring& text) {
  return text::EqualsNoCase(text, L"Shell.Explorer") || text::EqualsNoCase(text, L"Shell.Explorer.2");
}

}  // namespace

class Host : public com::Implements<IAxWinHostWindow> {
 public:
  explicit Host(HWND window) : window_(window) {}

  STDMETHODIMP CreateControl(LPCOLESTR lpTricsData, HWND hWnd, IStream* pStream) override {
    // Forwarding means that both ways of creating a control answer to the same armed failure.
    return CreateControlEx(lpTricsData, hWnd, pStream, nullptr, IID_NULL, nullptr);
  }

  STDMETHODIMP CreateControlEx(LPCOLESTR lpTricsData, HWND, IStream*, IUnknown** ppUnk, REFIID,
                               IUnknown*) override {
    if (ppUnk) *ppUnk = nullptr;
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (HRESULT hr = Armed("IAxWinHostWindow::CreateControl"); FAILED(hr)) return hr;
    if (!lpTricsData) return E_INVALIDARG;
    // The old control goes before the new one is made, so a failure in Make leaves the host empty.
    // The earlier returns keep the old control.
    control_.reset();
    IUnknown* made = nullptr;
    if (HRESULT hr = Make(lpTricsData, &made); FAILED(hr)) return hr;
    // The host takes over the reference that Make returned; a caller who asked for the control
    // gets one of its own below.
    control_.reset(made);
    if (ppUnk) {
      made->AddRef();
      *ppUnk = made;
    }
    return S_OK;
  }

  STDMETHODIMP AttachControl(IUnknown* pUnkControl, HWND) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!pUnkControl) return E_INVALIDARG;
    // AddRef must precede the reset. If the same control is attached again with a count of 1, it
    // goes to 2 and back to 1 instead of being destroyed.
    pUnkControl->AddRef();
    control_.reset(pUnkControl);
    return S_OK;
  }

  STDMETHODIMP QueryControl(REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (HRESULT hr = Armed("IAxWinHostWindow::QueryControl"); FAILED(hr)) return hr;
    return control_ ? control_->QueryInterface(riid, ppvObject) : E_NOINTERFACE;
  }

  STDMETHODIMP SetExternalDispatch(IDispatch*) override { return CheckApartment(); }
  STDMETHODIMP SetExternalUIHandler(IDocHostUIHandlerDispatch*) override { return CheckApartment(); }

  // Serves the window's control question without the apartment check and armed failures of
  // QueryControl.
  IUnknown* Control() const {
    if (control_) control_->AddRef();
    return control_.get();
  }
  // Callers may still hold the host after its window has gone, so the control is let go here and
  // not left to the host's destructor.
  void Close() { control_.reset(); }

 private:
  HRESULT Make(const std::wstring& text, IUnknown** made) {
    CLSID clsid{};
    if (text.starts_with(L"{")) {
      // Text that opens with a brace but does not parse fails here; it is never tried as an
      // address.
      if (HRESULT hr = CLSIDFromString(text.c_str(), &clsid); FAILED(hr)) return hr;
      // The browser's own CLSID skips CoCreateInstance and is served by NewBrowser below.
      if (clsid != CLSID_WebBrowser)
        return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(made));
    }
    IWebBrowser2* browser = NewBrowser(window_);
    *made = browser;
    if (text.starts_with(L"{") || NamesBrowser(text)) return S_OK;
    // If the allocation fails, Navigate gets null and returns E_INVALIDARG, which takes the same
    // cleanup path as any other failure.
    BSTR url = SysAllocString(text.c_str());
    HRESULT hr = browser->Navigate(url, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(url);
    // The browser is already in the output, so it is released and the output cleared; the caller
    // must not receive a dead pointer.
    if (FAILED(hr)) {
      browser->Release();
      *made = nullptr;
    }
    return hr;
  }

  const HWND window_;
  Held control_;
};

// The header only declares Host, so these functions are how the window procedure uses it without
// seeing the class.
Host* NewHost(HWND window) { return new Host(window); }
IAxWinHostWindow* AsInterface(Host* host) { return host; }
IUnknown* ControlOf(Host* host) { return host->Control(); }
void CloseHost(Host* host) { host->Close(); }

}  // namespace winplat::atl
