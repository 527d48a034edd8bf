#include "sheet_view.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>

#include "text.h"

namespace qorhost {
namespace {

std::wstring WithoutMnemonic(std::wstring text) {
  text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
  return text;
}

// The sheet's own buttons: its children of the button class, the pages aside.
std::vector<std::wstring> Buttons(HWND sheet) {
  std::vector<std::wstring> buttons;
  for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (!EqualsNoCase(name, L"Button") || !IsWindowVisible(child)) continue;
    wchar_t text[64] = {};
    GetWindowTextW(child, text, 64);
    buttons.push_back(WithoutMnemonic(text) + (IsWindowEnabled(child) ? L"" : L" (disabled)"));
  }
  return buttons;
}

std::wstring Joined(const std::vector<std::wstring>& parts, int marked) {
  std::wstring line;
  for (size_t i = 0; i < parts.size(); ++i)
    line += (i ? L" | " : L"") + (static_cast<int>(i) == marked ? L"[" + parts[i] + L"]" : parts[i]);
  return line;
}

void PrintLines(std::ostream& out, const std::vector<std::wstring>& lines) {
  for (const std::wstring& line : lines) out << Utf8(line) << '\n';
}

void PrintTabs(std::ostream& out, const SheetView& view) {
  out << Utf8(L"Tabs: " + Joined(view.tabs, view.current)) << '\n';
}

void PrintButtons(std::ostream& out, const SheetView& view) {
  out << Utf8(L"Buttons: " + Joined(view.buttons, -1)) << '\n';
}

std::wstring PageHeading(const SheetView& view) {
  bool known = view.current >= 0 && static_cast<size_t>(view.current) < view.tabs.size();
  return (known ? view.tabs[static_cast<size_t>(view.current)] : L"(no page)") + L":";
}

void PrintPage(std::ostream& out, const SheetView& view) {
  out << Utf8(PageHeading(view)) << '\n';
  for (const ControlView& control : view.controls) PrintLines(out, control.Lines());
}

const ControlView* Find(const std::vector<ControlView>& controls, HWND window) {
  for (const ControlView& control : controls)
    if (control.window == window) return &control;
  return nullptr;
}

}  // namespace

SheetView ViewOf(HWND sheet) {
  SheetView view;
  wchar_t title[260] = {};
  GetWindowTextW(sheet, title, 260);
  view.title = title;
  HWND tab = PropSheet_GetTabControl(sheet);
  view.tabs = TabTexts(tab);
  view.current = TabCtrl_GetCurSel(tab);
  view.buttons = Buttons(sheet);
  view.page = PropSheet_GetCurrentPageHwnd(sheet);
  if (view.page) view.controls = VisibleControls(view.page);
  return view;
}

void PrintSheet(std::ostream& out, const SheetView& view) {
  out << Utf8(view.title) << '\n';
  PrintTabs(out, view);
  PrintButtons(out, view);
  PrintPage(out, view);
}

bool PrintChanges(std::ostream& out, const SheetView& before, const SheetView& after) {
  bool changed = false;
  if (after.title != before.title) {
    out << Utf8(L"Title: " + after.title) << '\n';
    changed = true;
  }
  if (after.tabs != before.tabs || after.current != before.current) {
    PrintTabs(out, after);
    changed = true;
  }
  if (after.buttons != before.buttons) {
    PrintButtons(out, after);
    changed = true;
  }
  if (after.page != before.page) {
    PrintPage(out, after);
    return true;
  }
  bool headed = false;
  auto head = [&] {
    if (!headed) out << Utf8(PageHeading(after)) << '\n';
    headed = changed = true;
  };
  for (const ControlView& control : after.controls) {
    const ControlView* old = Find(before.controls, control.window);
    if (old && old->Lines() == control.Lines()) continue;
    head();
    PrintLines(out, control.Lines());
  }
  for (const ControlView& control : before.controls)
    if (!Find(after.controls, control.window)) {
      head();
      out << Utf8(L"  gone:" + control.Lines().front().substr(1)) << '\n';
    }
  return changed;
}

}  // namespace qorhost
