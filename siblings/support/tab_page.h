#pragma once
// The property-sheet page of one of the sibling libraries' tabs. Each library's tab
// shows the device it was made for: the team or VLAN of its ids.
#include <windows.h>
#include <setupapi.h>

#include <string>

#include "sibling_call.h"

namespace siblings {

struct TabPage {
  std::wstring title;
  std::wstring netCfgInstanceId;  // the device of the sheet
  std::wstring objectId;          // the provider's id of the team, VLAN or adapter shown
  HINSTANCE caller = nullptr;
};

// The page's handle. The platform here cannot make property-sheet pages yet
// (CreatePropertySheetPageW), so there is none: every tab creator fails its tab.
HPROPSHEETPAGE CreateTabPage(const TabPage& page);

// A tab creator's answer: the page into *page (when given), true when there is one.
bool AnswerTabPage(SiblingCall& call, HPROPSHEETPAGE* page, const TabPage& tab);

}  // namespace siblings
