#pragma once
// The stand-in's web browser: a control that shows nothing and keeps its address and
// visibility, and a journal of every navigation and refresh it was asked for.
#include <exdisp.h>

#include <string>
#include <vector>

namespace winplat::atl {

struct Navigation {
  HWND host;         // the host window the browser was made in
  std::wstring url;  // as asked; a refresh's is the address shown
  bool refresh;
};

// A new browser in a host window, with one reference for the caller.
IWebBrowser2* NewBrowser(HWND host);

std::vector<Navigation> Navigations();
size_t LiveBrowsers();

}  // namespace winplat::atl
