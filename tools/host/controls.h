#pragma once
// The controls of a page as a user sees them, as text, and the input a user gives
// them: clicks with the mouse and typing on the keyboard, so that the controls tell
// their page what the user did as they would on the platform.
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qorhost {

struct ControlView {
  HWND window = nullptr;
  int id = 0;
  std::wstring className;  // as the window manager knows it
  std::optional<std::wstring> text;
  std::vector<std::wstring> states;  // what it is and how it stands: "check box", "checked", "disabled", ...
  std::vector<std::pair<std::wstring, bool>> items;  // a list's items, and whether each is selected

  // The control's line, then one line for each of its items.
  std::vector<std::wstring> Lines() const;
};

// The page's visible controls in their order (the tab order of a dialog).
std::vector<ControlView> VisibleControls(HWND page);

// Why the user cannot do it, or nothing once it is done. `control` is one of the page's
// visible controls.
std::optional<std::wstring> SelectItem(HWND control, const std::wstring& item);
std::optional<std::wstring> TypeText(HWND sheet, HWND control, const std::wstring& text);
std::optional<std::wstring> Check(HWND control);
std::optional<std::wstring> Click(HWND control);

// The texts of a tab control's items, in order.
std::vector<std::wstring> TabTexts(HWND tabControl);
// A click on the tab control's item.
void ClickTab(HWND tabControl, int index);

}  // namespace qorhost
