#pragma once
// What a tab control's tabs read, in their order, as the user sees them.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace wintest {

inline std::vector<std::wstring> TabTexts(HWND tabControl) {
  std::vector<std::wstring> texts;
  const int count = TabCtrl_GetItemCount(tabControl);
  for (int i = 0; i < count; ++i) {
    wchar_t text[260] = L"";
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 260;
    TabCtrl_GetItem(tabControl, i, &item);
    texts.emplace_back(text);
  }
  return texts;
}

}  // namespace wintest
