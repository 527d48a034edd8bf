#pragma once
// A property sheet as the host prints it: its title, its tabs with the one shown, its
// own buttons, and the visible controls of the page shown.
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "controls.h"

namespace qorhost {

struct SheetView {
  std::wstring title;
  std::vector<std::wstring> tabs;
  int current = -1;
  std::vector<std::wstring> buttons;  // "OK", "Apply (disabled)", ...
  HWND page = nullptr;
  std::vector<ControlView> controls;
};

SheetView ViewOf(HWND sheet);

void PrintSheet(std::ostream& out, const SheetView& view);
// What differs from `before`: the title, tabs and buttons lines that changed, the whole
// page when another one is shown, else the controls that changed, came or went. False
// when nothing did.
bool PrintChanges(std::ostream& out, const SheetView& before, const SheetView& after);

}  // namespace qorhost
