/*
 * Builds property sheets whose pages record what happens to them and answer as a test has
 * scripted. A test fills script_, makes pages and a sheet, drives the sheet by clicks or messages,
 * and compares the lines TakeLog returns. The dialog procedure and the page callback are plain
 * functions, so they reach the running test's Script through the pointer in Current(), which SetUp
 * sets and TearDown clears. A page's number travels in lParam and is kept in its window's
 * DWLP_USER, so each event can be logged under its page.
 */
#pragma once
// What the property-sheet tests share: pages of the test module's templates whose
// dialog procedure and page callback write one line per event into a log (the page's
// number, then what happened), answer what the test scripted, and a sheet made of them.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <sim/loader.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "page_ids.h"
#include "recording_windows.h"
#include "tab_texts.h"
#include "test_controls.h"

namespace sheettest {

using Log = std::vector<std::string>;

inline std::string CodeName(UINT code) {
  switch (code) {
    case PSN_SETACTIVE: return "SETACTIVE";
    case PSN_KILLACTIVE: return "KILLACTIVE";
    case PSN_APPLY: return "APPLY";
    case PSN_RESET: return "RESET";
    case PSN_QUERYCANCEL: return "QUERYCANCEL";
    case PSN_HELP: return "HELP";
    // A code without a name here still gets a line of its own, with its number, so an unexpected
    // notification shows up in a comparison.
    default: return "notify " + std::to_string(code);
  }
}

// What the pages of a test do: the answers and actions a test scripts per page and
// event, and the log of what happened.
struct Script {
  Log log;
  std::map<std::pair<int, UINT>, LRESULT> answers;  // (page, PSN_ code or PSPCB_ code)
  // Keys here are PSN_ codes or WM_INITDIALOG. PageCallback does not call Act, so an action stored
  // under a callback key would not run.
  std::map<std::pair<int, UINT>, std::function<void(HWND page)>> actions;
  std::map<int, LRESULT> siblings;  // PSM_QUERYSIBLINGS answers
  // These pointers refer to the page's own structure, so they hold only as long as the page does.
  std::map<int, const PROPSHEETPAGEW*> initParams;  // WM_INITDIALOG's parameter per page
  // Entries stay after a window is destroyed; a handle found here need not belong to a live
  // window.
  std::map<int, HWND> windows;

  void Write(int page, const std::string& what) { log.push_back(std::to_string(page) + ":" + what); }
  LRESULT AnswerFor(int page, UINT code, LRESULT otherwise) const {
    auto it = answers.find({page, code});
    return it == answers.end() ? otherwise : it->second;
  }
  void Act(int page, UINT code, HWND window) {
    auto it = actions.find({page, code});
    if (it != actions.end()) it->second(window);
  }
};

// Returning a reference to the static pointer lets SetUp and TearDown assign through the call.
// There is one slot, so one test at a time can own the pages' events.
inline Script*& Current() {
  static Script* script = nullptr;
  return script;
}

inline int PageNumber(HWND page) { return static_cast<int>(GetWindowLongPtrW(page, DWLP_USER)); }

inline INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Script* script = Current();
  // Without a current script the page does nothing and leaves the message to default handling.
  if (!script) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
      int number = static_cast<int>(page->lParam);
      // Only WM_INITDIALOG brings the page structure, so the number is stored on the window here;
      // the later messages read it back through PageNumber.
      SetWindowLongPtrW(hwnd, DWLP_USER, number);
      script->initParams[number] = page;
      script->windows[number] = hwnd;
      script->Write(number, "INITDIALOG");
      // The action comes last, so it finds the window already recorded and the event already
      // logged.
      script->Act(number, WM_INITDIALOG, hwnd);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* notice = reinterpret_cast<const PSHNOTIFY*>(lParam);
      // Controls on the page send WM_NOTIFY too, with structures that need not have PSHNOTIFY's
      // lParam. The sender is checked before that member is read.
      if (notice->hdr.hwndFrom != GetParent(hwnd)) return FALSE;
      int number = PageNumber(hwnd);
      script->Write(number, CodeName(notice->hdr.code) + (notice->lParam ? "(1)" : ""));
      script->Act(number, notice->hdr.code, hwnd);
      // A dialog procedure gives a notification's result through DWLP_MSGRESULT and returns TRUE
      // to say that it did. The action runs before this, so the answer is looked up after it and
      // can still be changed by it.
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, script->AnswerFor(number, notice->hdr.code, 0));
      return TRUE;
    }
    case PSM_QUERYSIBLINGS: {
      int number = PageNumber(hwnd);
      script->Write(number, "QUERYSIBLINGS " + std::to_string(wParam));
      auto it = script->siblings.find(number);
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, it == script->siblings.end() ? 0 : it->second);
      return TRUE;
    }
    case WM_DESTROY: script->Write(PageNumber(hwnd), "DESTROY"); return FALSE;
    default: return FALSE;
  }
}

// Logs the event under the page's number and answers 1 unless the test scripted otherwise. The key
// is built the same way as in CallbackKey, and the two must stay in step: PSPCB_CREATE, which is
// 2, is looked up as 0x10002.
inline UINT CALLBACK PageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
  Script* script = Current();
  if (!script) return 1;
  // Indexed by the message itself, so the order has to match the values of PSPCB_ADDREF (0),
  // PSPCB_RELEASE (1) and PSPCB_CREATE (2).
  static const char* const kNames[] = {"ADDREF", "RELEASE", "CREATE"};
  int number = static_cast<int>(page->lParam);
  script->Write(number, std::string("callback ") + (message < 3 ? kNames[message] : "?"));
  return static_cast<UINT>(script->AnswerFor(number, 0x10000 + message, 1));
}

// The key of a page callback's scripted answer (Script::answers).
inline UINT CallbackKey(UINT message) { return 0x10000 + message; }

class SheetTest : public testing::Test {
 protected:
  static constexpr wchar_t kModulePath[] = L"C:\\Program Files\\Maker\\Comctl32Pages.dll";
  static constexpr int kApplyId = 0x3021;

  void SetUp() override {
    // The file has to be installed under this path before it can be loaded from there. Loading it
    // as a data file gives access to its templates and strings without running code from it.
    sim::loader::InstallFile(QOR_COMCTL32_PAGES_MODULE, kModulePath);
    module_ = LoadLibraryExW(kModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    Current() = &script_;
  }
  void TearDown() override {
    // The sheet goes first, while Current() still points at the script and the module is still
    // loaded, because destroying it calls PageProc and PageCallback again.
    if (sheet_ && IsWindow(sheet_)) DestroyWindow(sheet_);
    for (HPROPSHEETPAGE page : loose_) DestroyPropertySheetPage(page);
    Current() = nullptr;
    FreeLibrary(module_);
  }

  PROPSHEETPAGEW Description(int number, WORD templateId, DWORD flags = 0) const {
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    // Each page gets the callback unless a test clears the flag again; the caller's flags are
    // added to it.
    page.dwFlags = PSP_USECALLBACK | flags;
    page.hInstance = module_;
    page.pszTemplate = MAKEINTRESOURCEW(templateId);
    page.pfnDlgProc = PageProc;
    page.lParam = number;
    page.pfnCallback = PageCallback;
    return page;
  }
  HPROPSHEETPAGE Page(int number, WORD templateId, DWORD flags = 0) {
    PROPSHEETPAGEW page = Description(number, templateId, flags);
    return CreatePropertySheetPageW(&page);
  }
  // Pages 0, 1 and 2 of the three templates.
  std::vector<HPROPSHEETPAGE> ThreePages(DWORD flagsOfLast = 0) {
    return {Page(0, IDD_GENERAL), Page(1, IDD_ADVANCED), Page(2, IDD_POWER, flagsOfLast)};
  }

  // Takes the vector by reference because the header keeps a pointer to its elements. The vector
  // must stay alive and unchanged until PropertySheetW has been called.
  PROPSHEETHEADERW Header(std::vector<HPROPSHEETPAGE>& pages, DWORD flags) const {
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = flags;
    header.hInstance = module_;
    header.pszCaption = L"Net Adapter Properties";
    header.nPages = static_cast<UINT>(pages.size());
    header.phpage = pages.data();
    return header;
  }
  // Takes its own copy of the handles, so a test can pass a temporary list. The new sheet replaces
  // sheet_, which the helpers below and TearDown work on.
  HWND Modeless(std::vector<HPROPSHEETPAGE> pages, DWORD flags = 0, UINT start = 0) {
    PROPSHEETHEADERW header = Header(pages, flags | PSH_MODELESS);
    header.nStartPage = start;
    sheet_ = reinterpret_cast<HWND>(PropertySheetW(&header));
    return sheet_;
  }

  HWND Tab() const { return PropSheet_GetTabControl(sheet_); }
  HWND Shown() const { return PropSheet_GetCurrentPageHwnd(sheet_); }
  bool ApplyEnabled() const { return IsWindowEnabled(GetDlgItem(sheet_, kApplyId)) != FALSE; }
  std::vector<std::wstring> TabTexts() const { return wintest::TabTexts(Tab()); }
  // A user's click on a tab, through the tab control.
  void ClickTab(int index) {
    RECT rect{};
    ASSERT_TRUE(TabCtrl_GetItemRect(Tab(), index, &rect));
    // Aims at the middle of the tab: a tab from 10 to 50 is pressed at 30.
    SendMessageW(Tab(), WM_LBUTTONDOWN, 0,
                 MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  }
  // A user's click on one of the sheet's buttons; a disabled one takes none.
  void ClickButton(int id) {
    HWND button = GetDlgItem(sheet_, id);
    ASSERT_NE(button, nullptr) << id;
    if (IsWindowEnabled(button)) SendMessageW(button, BM_CLICK, 0, 0);
  }
  // Hands out the log and leaves an empty one behind, so each comparison covers only the events
  // since the last call.
  Log TakeLog() { return std::exchange(script_.log, {}); }

  wintest::TestControls controls_;
  HMODULE module_ = nullptr;
  Script script_;
  HWND sheet_ = nullptr;
  std::vector<HPROPSHEETPAGE> loose_;  // pages no sheet took, destroyed at the end
};

}  // namespace sheettest
