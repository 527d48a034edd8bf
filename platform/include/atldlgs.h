#pragma once
// WTL's property pages: CPropertyPageWindow over a page's window, CPropertyPageImpl,
// whose object is the page (its PROPSHEETPAGE names the object, and the sheet's PSN_
// notifications reach the object's handlers), and CAxPropertyPageImpl, a page with
// ActiveX hosting.
//
// A page's object takes its window through the page callback: PSPCB_CREATE, which the
// sheet calls on the thread that makes the window, just before, hands the object to
// the dialog procedure's first message.
#include <atlapp.h>
#include <atlhost.h>
#include <atlwin.h>
#include <commctrl.h>

#include <cstring>

namespace WTL {

class CPropertyPageWindow : public ATL::CWindow {
 public:
  CPropertyPageWindow(HWND hWnd = nullptr) : ATL::CWindow(hWnd) {}
  CPropertyPageWindow& operator=(HWND hWnd) {
    m_hWnd = hWnd;
    return *this;
  }

  ATL::CWindow GetPropertySheet() const { return ATL::CWindow(GetParent()); }

  void SetModified(BOOL bChanged = TRUE) {
    ATLASSERT(::IsWindow(m_hWnd));
    ::SendMessageW(GetParent(), bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
  }
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam) {
    ATLASSERT(::IsWindow(m_hWnd));
    return ::SendMessageW(GetParent(), PSM_QUERYSIBLINGS, wParam, lParam);
  }
  void RebootSystem() { ::SendMessageW(GetParent(), PSM_REBOOTSYSTEM, 0, 0); }
  void RestartWindows() { ::SendMessageW(GetParent(), PSM_RESTARTWINDOWS, 0, 0); }
};

// The handlers a page overrides answer as the sheet asks: OnSetActive TRUE shows the
// page; OnKillActive TRUE lets it be left; OnApply TRUE accepts (PSNRET_NOERROR), FALSE
// keeps the sheet open on this page (PSNRET_INVALID_NOCHANGEPAGE); OnQueryCancel TRUE
// lets the sheet be cancelled.
template <class T, class TBase = CPropertyPageWindow>
class CPropertyPageImpl : public ATL::CDialogImplBaseT<TBase> {
 public:
  PROPSHEETPAGE m_psp;

  operator PROPSHEETPAGE*() { return &m_psp; }

  CPropertyPageImpl(ATL::_U_STRINGorID title = static_cast<LPCWSTR>(nullptr)) {
    std::memset(&m_psp, 0, sizeof m_psp);
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags = PSP_USECALLBACK;
    m_psp.hInstance = ATL::_AtlBaseModule.GetResourceInstance();
    m_psp.pszTemplate = MAKEINTRESOURCEW(T::IDD);
    m_psp.pfnDlgProc = T::StartDialogProc;
    m_psp.pfnCallback = T::PropPageCallback;
    // The base, not T: T is not made yet while its bases are.
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    if (title.m_lpstr) SetTitle(title);
  }

  static UINT CALLBACK PropPageCallback(HWND /*hWnd*/, UINT uMsg, LPPROPSHEETPAGE ppsp) {
    if (uMsg == PSPCB_CREATE) {
      auto* pPage = reinterpret_cast<CPropertyPageImpl*>(ppsp->lParam);
      ATL::_atl_detail::pendingDialog = static_cast<ATL::CDialogImplBaseT<TBase>*>(pPage);
    }
    return 1;
  }

  HPROPSHEETPAGE Create() { return ::CreatePropertySheetPageW(&m_psp); }

  // The text is the caller's until the page's handle is made, which copies it.
  void SetTitle(ATL::_U_STRINGorID title) {
    m_psp.pszTitle = title.m_lpstr;
    m_psp.dwFlags |= PSP_USETITLE;
  }
  void EnableHelp() { m_psp.dwFlags |= PSP_HASHELP; }

  BEGIN_MSG_MAP(CPropertyPageImpl)
    MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
  END_MSG_MAP()

  // Only the sheet's own notifications; a child control's are left to the page's map.
  LRESULT OnNotify(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM lParam, BOOL& bHandled) {
    auto* pNMHDR = reinterpret_cast<LPNMHDR>(lParam);
    if (pNMHDR->hwndFrom != this->GetParent()) {
      bHandled = FALSE;
      return 0;
    }
    T* pT = static_cast<T*>(this);
    switch (pNMHDR->code) {
      case PSN_SETACTIVE: return pT->OnSetActive() ? 0 : -1;
      case PSN_KILLACTIVE: return !pT->OnKillActive();
      case PSN_APPLY: return pT->OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
      case PSN_RESET: pT->OnReset(); return 0;
      case PSN_QUERYCANCEL: return !pT->OnQueryCancel();
      case PSN_HELP: pT->OnHelp(); return 0;
      default: bHandled = FALSE; return 0;
    }
  }

  BOOL OnSetActive() { return TRUE; }
  BOOL OnKillActive() { return TRUE; }
  BOOL OnApply() { return TRUE; }
  void OnReset() {}
  BOOL OnQueryCancel() { return TRUE; }
  void OnHelp() {}
};

// A page with ActiveX hosting: the control-hosting classes are registered with it, its
// template comes from the resource instance as an in-memory template, together with the
// template's control-initialisation data, and the controls that data describes are made
// before the page's own WM_INITDIALOG handling, which does not run when that fails.
template <class T, class TBase = CPropertyPageWindow>
class CAxPropertyPageImpl : public CPropertyPageImpl<T, TBase> {
 public:
  HGLOBAL m_hInitData = nullptr;
  HGLOBAL m_hDlgRes = nullptr;

  CAxPropertyPageImpl(ATL::_U_STRINGorID title = static_cast<LPCWSTR>(nullptr))
      : CPropertyPageImpl<T, TBase>(title) {
    ATL::AtlAxWinInit();
    HINSTANCE hInst = ATL::_AtlBaseModule.GetResourceInstance();
    LPCWSTR lpTemplateName = MAKEINTRESOURCEW(T::IDD);
    HRSRC hDlg = ::FindResourceW(hInst, lpTemplateName, RT_DIALOG);
    if (!hDlg) return;
    if (HRSRC hDlgInit = ::FindResourceW(hInst, lpTemplateName, RT_DLGINIT))
      m_hInitData = ::LoadResource(hInst, hDlgInit);
    m_hDlgRes = ::LoadResource(hInst, hDlg);
    if (auto* pTemplate = static_cast<LPCDLGTEMPLATE>(::LockResource(m_hDlgRes))) {
      this->m_psp.dwFlags |= PSP_DLGINDIRECT;
      this->m_psp.pResource = pTemplate;
    }
  }

  virtual DLGPROC GetDialogProc() { return DialogProc; }

  virtual HRESULT CreateActiveXControls(UINT /*nID*/) {
    // Controls described in a template's initialisation data need a control host.
    return m_hInitData ? E_NOTIMPL : S_OK;
  }

  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_INITDIALOG) {
      auto* pThis = ATL::_atl_detail::ObjectOf<ATL::CDialogImplBaseT<TBase>>(hWnd, ATL::_atl_detail::kDialogObject);
      auto* pAx = static_cast<CAxPropertyPageImpl*>(pThis);
      if (!pAx || FAILED(pAx->CreateActiveXControls(T::IDD))) return FALSE;
    }
    return ATL::CDialogImplBaseT<TBase>::DialogProc(hWnd, uMsg, wParam, lParam);
  }
};

}  // namespace WTL
