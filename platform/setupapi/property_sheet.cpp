/*
 * Shows a prepared device sheet by handing its page handles, in order, to PropertySheetW.
 */
#include "setupapi/property_sheet.h"

namespace winplat::setupapi {

INT_PTR ShowDeviceSheet(const DeviceSheet& sheet, bool modal) {
  std::vector<HPROPSHEETPAGE> pages;
  for (const SheetPage& page : sheet.pages) pages.push_back(page.handle);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = modal ? PSH_DEFAULT : PSH_MODELESS;
  header.hwndParent = sheet.owner;
  header.pszCaption = sheet.title.c_str();
  header.nPages = static_cast<UINT>(pages.size());
  header.phpage = pages.data();
  INT_PTR shown = PropertySheetW(&header);
  // Only a modeless failure is translated: -1 becomes 0, so that the caller sees a null window.
  return modal || shown != -1 ? shown : 0;
}

}  // namespace winplat::setupapi
