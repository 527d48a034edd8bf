#pragma once
// How long a page object of the module must live. A sheet that holds a page's
// property-sheet page may make the page's window from it at any time until it destroys
// that page, and the window and the page's worker threads use the object; so the page
// manager deletes a page only when none of these is left. The sheet tells a page when a
// property-sheet page of it is made (PSPCB_ADDREF) and destroyed (PSPCB_RELEASE).
//
// A page class derives from CPageLifetime<itself> beside its property-page base and
// names this class's callback as its own (using CPageLifetime<T>::PropPageCallback). A
// page with worker threads hides IsWorkerRunning; a page that nobody keeps hides
// OnSheetPagesReleased to free itself.
#include <windows.h>

#include <atldlgs.h>
#include <commctrl.h>

#include <atomic>

template <class T>
class CPageLifetime {
 public:
  // Counts the page's property-sheet pages, then lets the property page's own callback
  // take the window's creation.
  static UINT CALLBACK PropPageCallback(HWND hWnd, UINT uMsg, LPPROPSHEETPAGE ppsp) {
    auto* pPage = static_cast<T*>(reinterpret_cast<WTL::CPropertyPageImpl<T>*>(ppsp->lParam));
    UINT uResult = WTL::CPropertyPageImpl<T>::PropPageCallback(hWnd, uMsg, ppsp);
    CPageLifetime& cLifetime = *pPage;
    if (uMsg == PSPCB_ADDREF) ++cLifetime.m_nSheetPages;
    // Last: the page may be gone once it is told.
    if (uMsg == PSPCB_RELEASE && --cLifetime.m_nSheetPages == 0) pPage->OnSheetPagesReleased();
    return uResult;
  }

  // A sheet may still reach the object, or a worker of it still runs.
  bool IsPageInUse() const {
    const T& cPage = static_cast<const T&>(*this);
    return m_nSheetPages > 0 || cPage.m_hWnd != nullptr || cPage.IsWorkerRunning();
  }

  bool IsWorkerRunning() const { return false; }
  void OnSheetPagesReleased() {}

 private:
  // Made and not yet destroyed; the sheet's thread changes it while others read it.
  std::atomic<LONG> m_nSheetPages{0};
};
