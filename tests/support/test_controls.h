#pragma once
// Stand-ins of controls for the dialog tests: a push button, an edit box and a label
// that answer the dialog manager as the platform's controls do (WM_GETDLGCODE,
// BM_SETSTYLE, BM_CLICK, EM_SETSEL), registered for the life of the object.
#include <windows.h>

#include <vector>

namespace wintest {

class TestControls {
 public:
  TestControls() {
    Register(L"TestButton", Button);
    Register(L"TestEdit", Edit);
    Register(L"TestLabel", Label);
    selections().clear();
  }
  ~TestControls() {
    for (const wchar_t* name : {L"TestButton", L"TestEdit", L"TestLabel"}) UnregisterClassW(name, nullptr);
  }
  TestControls(const TestControls&) = delete;
  TestControls& operator=(const TestControls&) = delete;

  // Each EM_SETSEL an edit box got: the box and its range.
  struct Selection {
    HWND edit;
    WPARAM start;
    LPARAM end;
  };
  static std::vector<Selection>& selections() {
    static std::vector<Selection> list;
    return list;
  }

 private:
  static void Register(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.style = CS_GLOBALCLASS;  // found whatever module a dialog's template comes from
    description.lpfnWndProc = proc;
    description.lpszClassName = name;
    RegisterClassExW(&description);
  }

  static LRESULT CALLBACK Button(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_GETDLGCODE: {
        bool isDefault = (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        return DLGC_BUTTON | (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      }
      case BM_SETSTYLE: {
        LONG style = GetWindowLongW(hwnd, GWL_STYLE);
        SetWindowLongW(hwnd, GWL_STYLE, (style & ~BS_TYPEMASK) | static_cast<LONG>(wParam & BS_TYPEMASK));
        return 0;
      }
      case BM_CLICK:
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
      default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }

  static LRESULT CALLBACK Edit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      case EM_SETSEL: selections().push_back(Selection{hwnd, wParam, lParam}); return 0;
      case WM_CHAR: {
        wchar_t text[256] = {};
        GetWindowTextW(hwnd, text, 255);
        size_t length = wcslen(text);
        if (length < 254) text[length] = static_cast<wchar_t>(wParam);
        SetWindowTextW(hwnd, text);
        return 0;
      }
      default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }

  static LRESULT CALLBACK Label(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) return DLGC_STATIC;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
};

}  // namespace wintest
