#pragma once
// What the controls' tests share: a top-level parent window that records what its
// controls tell it (WM_COMMAND codes, WM_NOTIFY codes and whatever a test copies out
// of a notification while it is being sent), and controls made as its children.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <windows.h>

#include <sim/loader.h>

#include <functional>
#include <string>
#include <vector>

#include "recording_windows.h"

namespace wintest {

inline std::wstring TextOf(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return text;
}

inline LPARAM Str(const wchar_t* text) { return reinterpret_cast<LPARAM>(text); }

// The controls' test module, installed into the machine's drives and mapped for its
// dialog templates, icon and bitmap.
inline HMODULE LoadControlsModule() {
  const wchar_t kPath[] = L"C:\\Program Files\\Maker\\ComctlTest.dll";
  sim::loader::InstallFile(QOR_COMCTL32_TEST_MODULE, kPath);
  return LoadLibraryExW(kPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

class ControlTest : public testing::Test {
 protected:
  static constexpr int kId = 100;

  ControlTest() {
    parentClass_.Answer(WM_NOTIFY, [this](HWND, WPARAM, LPARAM lParam) -> LRESULT {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      notices_.push_back(Notice{header->hwndFrom, header->code});
      return onNotify_ ? onNotify_(header) : 0;
    });
  }

  struct Notice {
    HWND from;
    UINT code;
  };

  HWND parent() const { return parent_; }

  HWND Make(const wchar_t* className, DWORD style, const wchar_t* text = L"", int id = kId,
            RECT place = {10, 10, 110, 40}, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, className, text, style | WS_CHILD | WS_VISIBLE, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }

  // The WM_COMMAND codes a control sent its parent, in order.
  std::vector<WORD> Commands(HWND control) const {
    std::vector<WORD> codes;
    for (const Recorded& r : parentClass_.Log())
      if (r.message == WM_COMMAND && reinterpret_cast<HWND>(r.lParam) == control) codes.push_back(HIWORD(r.wParam));
    return codes;
  }
  // The WM_NOTIFY codes a control sent its parent, in order.
  std::vector<UINT> Notices(HWND control) const {
    std::vector<UINT> codes;
    for (const Notice& n : notices_)
      if (n.from == control) codes.push_back(n.code);
    return codes;
  }
  void ClearLog() {
    parentClass_.ClearLog();
    notices_.clear();
  }

  // Runs while a notification is sent; its result is the parent's answer.
  void OnNotify(std::function<LRESULT(NMHDR*)> handler) { onNotify_ = std::move(handler); }
  void Answer(UINT message, RecordingClass::Reply reply) { parentClass_.Answer(message, std::move(reply)); }
  std::vector<Recorded> ParentLog() const { return parentClass_.Log(); }

 private:
  RecordingClass parentClass_{L"ControlParent"};
  std::vector<Notice> notices_;
  std::function<LRESULT(NMHDR*)> onNotify_;
  OwnedWindow parent_{parentClass_.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, L"Controls",
                                          RECT{0, 0, 400, 300})};
};

}  // namespace wintest
