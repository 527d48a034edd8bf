// The web browser control of the stand-in: IWebBrowser2 as far as this system uses it.
// Navigate and Refresh are recorded, the address comes back as a browser writes it
// (blanks as "%20"), and each call can be failed by a test through its interface name.
#include "atl/browser.h"

#include <mutex>

#include "base/faults.h"
#include "base/world.h"
#include "com/live_counts.h"
#include "com/object.h"

namespace winplat::atl {
namespace {

// One journal serves the browsers of all threads, so the vector is touched only with the lock
// held.
struct Journal {
  std::mutex lock;
  std::vector<Navigation> navigations;
};

Journal& TheJournal() {
  static Journal* journal = new Journal;  // lives for the whole process
  return *journal;
}

com::LiveCounter& Counter() {
  // Never deleted, so a browser released late in process exit can still count itself out.
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

const ResetHook resetJournal(ResetRank::Ui, [] {
  std::lock_guard guard(TheJournal().lock);
  TheJournal().navigations.clear();
  Counter().Report();
  Counter().Rebase();
});

const LiveCount liveBrowsers("web browsers", [] { return Counter().Count(); });

// Navigate and Refresh call this with their own browser's lock held. The order is browser lock,
// then journal lock; code holding the journal lock must not take a browser's lock.
void Record(HWND host, std::wstring url, bool refresh) {
  std::lock_guard guard(TheJournal().lock);
  TheJournal().navigations.push_back(Navigation{host, std::move(url), refresh});
}

// The armed result of a test's failure for this call, if any.
HRESULT Armed(const char* api) {
  // The armed number is narrowed to a 32-bit HRESULT: 2147500037 becomes 0x80004005, which is
  // E_FAIL. Callers test FAILED, so an armed success code lets the call go on.
  std::optional<long long> armed = faults::Take(api);
  return armed ? static_cast<HRESULT>(*armed) : S_OK;
}

// Only blanks change: "a b" becomes "a%20b", and text that already holds "%20" passes through as
// it is.
std::wstring AsShown(const std::wstring& url) {
  std::wstring shown;
  for (wchar_t c : url) {
    if (c == L' ')
      shown += L"%20";
    else
      shown += c;
  }
  return shown;
}

// The constructor and destructor keep the live count. lock_ guards the address and visibility;
// host_ never changes and needs no lock.
class Browser : public com::Implements<IWebBrowser2> {
 public:
  explicit Browser(HWND host) : host_(host) { Counter().Add(); }
  ~Browser() override { Counter().Remove(); }

  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  STDMETHODIMP Navigate(BSTR URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    // Failures return before any state changes, so a failed navigation leaves both the address and
    // the journal as they were.
    if (HRESULT hr = Check("IWebBrowser2::Navigate"); FAILED(hr)) return hr;
    if (!URL) return E_INVALIDARG;
    // Held across both steps, so the journal lists one browser's navigations in the order its
    // address changed.
    std::lock_guard guard(lock_);
    location_ = AsShown(URL);
    Record(host_, URL, false);
    return S_OK;
  }

  STDMETHODIMP Refresh() override {
    if (HRESULT hr = Check("IWebBrowser2::Refresh"); FAILED(hr)) return hr;
    std::lock_guard guard(lock_);
    // Before the first navigation this records an empty address and still succeeds.
    Record(host_, location_, true);
    return S_OK;
  }

  STDMETHODIMP get_LocationURL(BSTR* LocationURL) override {
    if (!LocationURL) return E_POINTER;
    *LocationURL = nullptr;
    // The output is already null here, so a caller may free it after a failure. On success the
    // caller owns the string and frees it with SysFreeString.
    if (HRESULT hr = Check("IWebBrowser2::get_LocationURL"); FAILED(hr)) return hr;
    std::lock_guard guard(lock_);
    *LocationURL = SysAllocString(location_.c_str());
    return *LocationURL ? S_OK : E_OUTOFMEMORY;
  }

  STDMETHODIMP get_Visible(VARIANT_BOOL* pBool) override {
    if (!pBool) return E_POINTER;
    if (HRESULT hr = Check("IWebBrowser2::get_Visible"); FAILED(hr)) return hr;
    std::lock_guard guard(lock_);
    *pBool = visible_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  STDMETHODIMP put_Visible(VARIANT_BOOL Value) override {
    if (HRESULT hr = Check("IWebBrowser2::put_Visible"); FAILED(hr)) return hr;
    std::lock_guard guard(lock_);
    // Any nonzero value means visible, and get_Visible gives it back as VARIANT_TRUE: putting 1
    // reads back as -1.
    visible_ = Value != VARIANT_FALSE;
    return S_OK;
  }

 protected:
  void* QueryOther(REFIID riid) override { return riid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr; }

 private:
  HRESULT Check(const char* api) const {
    // The apartment is checked first, so a call from the wrong apartment does not use up an armed
    // failure.
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    return Armed(api);
  }

  const HWND host_;
  std::mutex lock_;
  std::wstring location_;
  bool visible_ = true;
};

}  // namespace

IWebBrowser2* NewBrowser(HWND host) { return new Browser(host); }

std::vector<Navigation> Navigations() {
  // The copy is made under the lock, so the caller can walk it while browsers go on recording.
  std::lock_guard guard(TheJournal().lock);
  return TheJournal().navigations;
}

size_t LiveBrowsers() { return Counter().Count(); }

}  // namespace winplat::atl
