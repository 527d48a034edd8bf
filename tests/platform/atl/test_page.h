#pragma once
// A page of the property-page tests, on the stand-in and under Wine alike: a WTL page
// with ActiveX hosting whose handlers write what the sheet asked into a log and answer
// as the test set them, and that builds its help pane from its placeholder control.
#include <atlapp.h>
#include <atldlgs.h>
#include <atlhost.h>
#include <exdisp.h>

#include <string>
#include <utility>
#include <vector>

#include "atl_ids.h"

namespace atltest {

using Log = std::vector<std::string>;

template <WORD id>
class CTestPage : public CAxPropertyPageImpl<CTestPage<id>> {
 public:
  enum { IDD = id };
  using Base = CAxPropertyPageImpl<CTestPage<id>>;

  CTestPage(const wchar_t* title, std::string name, Log& log) : Base(title), m_name(std::move(name)), m_log(log) {}

  BEGIN_MSG_MAP(CTestPage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    CHAIN_MSG_MAP(Base)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  HRESULT CreateActiveXControls(UINT nID) override { return failActiveX ? E_FAIL : Base::CreateActiveXControls(nID); }

  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    Write("init");
    InitHelpControl();
    return TRUE;
  }
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    m_spWebBrowser.Release();
    bHandled = FALSE;
    return 0;
  }
  BOOL OnSetActive() {
    Write("setactive");
    return TRUE;
  }
  BOOL OnKillActive() {
    Write("killactive");
    return allowLeave;
  }
  BOOL OnApply() {
    Write("apply");
    return acceptApply;
  }
  void OnReset() { Write("reset"); }
  BOOL OnQueryCancel() {
    Write("querycancel");
    return allowCancel;
  }
  void OnFinalMessage(HWND) override { Write("final"); }

  // As the system's pages make theirs: a host window where the placeholder was, with a
  // web browser opened on an empty page.
  void InitHelpControl() {
    CWindow placeholder = this->GetDlgItem(IDC_HELP_PLACEHOLDER);
    if (!placeholder) return;
    RECT rc{};
    placeholder.GetWindowRect(&rc);
    this->ScreenToClient(&rc);
    placeholder.DestroyWindow();
    if (!m_wndHelpHost.Create(this->m_hWnd, rc, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                              WS_EX_STATICEDGE))
      return;
    CComPtr<IAxWinHostWindow> spHost;
    if (FAILED(m_wndHelpHost.QueryHost(&spHost))) return;
    if (FAILED(spHost->CreateControl(L"about:blank", m_wndHelpHost, nullptr))) return;
    spHost->QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&m_spWebBrowser.p));
  }

  void Write(const char* what) { m_log.push_back(m_name + ":" + what); }

  bool allowLeave = true;
  bool acceptApply = true;
  bool allowCancel = true;
  bool failActiveX = false;
  CAxWindow m_wndHelpHost;
  CComPtr<IWebBrowser2> m_spWebBrowser;

 private:
  std::string m_name;
  Log& m_log;
};

}  // namespace atltest
