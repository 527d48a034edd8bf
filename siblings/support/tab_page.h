#pragma once
// The property-sheet page of one of the sibling libraries' tabs, made from the template
// in the library's own resources. Each page shows the device it was made for: the
// name of the team, VLAN or adapter, a line more, and a list (an adapter's VLANs).
#include <windows.h>
#include <prsht.h>
#include <setupapi.h>

#include <string>
#include <vector>

#include "qorstring.h"
#include "sibling_call.h"

namespace siblings {

struct TabPage {
  WORD templateId = 0;            // IDD_SIBLING_... of tab_page_ids.h
  std::wstring netCfgInstanceId;  // the device of the sheet
  std::wstring objectId;          // the provider's id of the team, VLAN or adapter shown
  HINSTANCE caller = nullptr;
  std::wstring name;
  CQorString detail;
  std::vector<std::wstring> items;
};

// The device's name as Device Manager shows it (friendly name, else description);
// empty without a device.
std::wstring DeviceName(HDEVINFO set, PSP_DEVINFO_DATA device);

// The page, or null when it cannot be made. The library that calls this must stay
// loaded while the page lives: the page's template and dialog procedure are its own.
HPROPSHEETPAGE CreateTabPage(const TabPage& page);

// A tab creator's answer: the page into *page (when given), true when there is one.
bool AnswerTabPage(SiblingCall& call, HPROPSHEETPAGE* page, const TabPage& tab);

}  // namespace siblings
