#include "tab_page.h"

#include "tab_page_ids.h"

namespace siblings {
namespace {

// What the page's copy carries after its PROPSHEETPAGEW, as plain text since the sheet
// copies it byte for byte. Texts that do not fit are cut; items end with a line feed.
struct PageRecord {
  PROPSHEETPAGEW header;
  wchar_t name[260];
  wchar_t detail[260];
  wchar_t items[2048];
};

template <size_t N>
void CopyCut(const std::wstring& text, wchar_t (&buffer)[N]) {
  buffer[text.copy(buffer, N - 1)] = L'\0';
}

// The library this code is linked into, whose resources hold the page's template.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}

void Fill(HWND page, const PageRecord& record) {
  SetDlgItemTextW(page, IDC_SIBLING_NAME, record.name);
  SetDlgItemTextW(page, IDC_SIBLING_DETAIL, record.detail);
  HWND list = GetDlgItem(page, IDC_SIBLING_LIST);
  std::wstring items = record.items;
  for (size_t start = 0, end; list && (end = items.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
    std::wstring item = items.substr(start, end - start);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
}

INT_PTR CALLBACK TabPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  Fill(page, *reinterpret_cast<const PageRecord*>(lParam));
  return TRUE;
}

std::wstring RegistryText(HDEVINFO set, PSP_DEVINFO_DATA device, DWORD property) {
  wchar_t text[260] = {};
  DWORD type = 0;
  if (!SetupDiGetDeviceRegistryPropertyW(set, device, property, &type, reinterpret_cast<PBYTE>(text),
                                         sizeof text - sizeof(wchar_t), nullptr) ||
      type != REG_SZ)
    return L"";
  return text;
}

}  // namespace

std::wstring DeviceName(HDEVINFO set, PSP_DEVINFO_DATA device) {
  if (!set || set == INVALID_HANDLE_VALUE || !device) return L"";
  std::wstring name = RegistryText(set, device, SPDRP_FRIENDLYNAME);
  return name.empty() ? RegistryText(set, device, SPDRP_DEVICEDESC) : name;
}

HPROPSHEETPAGE CreateTabPage(const TabPage& tab) {
  HMODULE module = OwnModule();
  if (!module || !FindResourceW(module, MAKEINTRESOURCEW(tab.templateId), RT_DIALOG)) return nullptr;
  PageRecord record{};
  record.header.dwSize = sizeof record;
  record.header.hInstance = module;
  record.header.pszTemplate = MAKEINTRESOURCEW(tab.templateId);
  record.header.pfnDlgProc = TabPageProc;
  CopyCut(tab.name, record.name);
  CopyCut(tab.detail, record.detail);
  std::wstring items;
  for (const std::wstring& item : tab.items) items += item + L"\n";
  // A cut list keeps only whole items.
  items = items.substr(0, items.rfind(L'\n', std::size(record.items) - 2) + 1);
  CopyCut(items, record.items);
  return CreatePropertySheetPageW(&record.header);
}

bool AnswerTabPage(SiblingCall& call, HPROPSHEETPAGE* page, const TabPage& tab) {
  HPROPSHEETPAGE made = CreateTabPage(tab);
  if (page) *page = made;
  return call.Answer(made != nullptr, {{L"page", PointerText(made)}});
}

}  // namespace siblings
