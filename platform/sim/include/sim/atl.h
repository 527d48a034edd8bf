#pragma once
// The test-facing side of ActiveX hosting: what the stand-in's web browsers were asked
// to show. Their calls fail through sim::faults under their interface's name, as
// "IWebBrowser2::Navigate", "IWebBrowser2::get_LocationURL", "IWebBrowser2::Refresh",
// "IWebBrowser2::put_Visible", "IAxWinHostWindow::CreateControl" and
// "IAxWinHostWindow::QueryControl", with the HRESULT given.
#include <windows.h>

#include <string>
#include <vector>

namespace sim::atl {

struct Navigation {
  HWND host;         // the "AtlAxWin140" window the browser was made in
  std::wstring url;  // as asked (a control made from an address navigates there first)
  bool refresh;      // Refresh, with the address then shown
};

// Every navigation and refresh since the last reset, in order.
std::vector<Navigation> Navigations();

// Web browsers alive since the last reset (every test must end with none).
size_t LiveBrowsers();

}  // namespace sim::atl
