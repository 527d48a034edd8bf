// A co-installer that the host's tests register for a device of a copy of the sample
// machine. For DIF_ADDPROPERTYPAGE_ADVANCED it adds one page, "Form": a field (100), a
// check box (101) and what was saved (102). A change marks the sheet changed; an apply
// asks whether to save (No by default) and, on Yes, shows what it saved.
#include <windows.h>
#include <prsht.h>
#include <setupapi.h>

#include <string>
#include <vector>

#define COINSTALLER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

HINSTANCE gInstance = nullptr;

constexpr int kField = 100, kCheck = 101, kSaved = 102;

// A dialog template in memory, as DLGTEMPLATE and DLGITEMTEMPLATE records lay it out in
// 16-bit units, each item on a 32-bit boundary.
class Template {
 public:
  Template() {
    Add32(WS_CHILD | WS_CAPTION);
    Add32(0);
    m_units.push_back(0);  // items, counted as they come
    for (short value : {0, 0, 200, 100}) m_units.push_back(static_cast<WORD>(value));
    m_units.insert(m_units.end(), {0, 0, 0});  // no menu, the dialog class, no caption
  }
  void Item(WORD atom, DWORD style, short y, WORD id, const wchar_t* text) {
    if (m_units.size() % 2) m_units.push_back(0);
    Add32(WS_CHILD | WS_VISIBLE | style);
    Add32(0);
    for (short value : {short(7), y, short(180), short(12)}) m_units.push_back(static_cast<WORD>(value));
    m_units.push_back(id);
    m_units.insert(m_units.end(), {0xFFFF, atom});
    for (const wchar_t* c = text; *c; ++c) m_units.push_back(static_cast<WORD>(*c));
    m_units.push_back(0);
    m_units.push_back(0);  // no creation data
    ++m_units[4];
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_units.data()); }

 private:
  void Add32(DWORD value) {
    m_units.push_back(LOWORD(value));
    m_units.push_back(HIWORD(value));
  }
  std::vector<WORD> m_units;
};

const Template& FormTemplate() {
  // Freed when the library is unloaded, after the last page made of it is gone.
  static const Template form = [] {
    Template t;
    t.Item(0x0081, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, kField, L"");
    t.Item(0x0080, BS_AUTOCHECKBOX | WS_TABSTOP, 24, kCheck, L"Checked");
    t.Item(0x0082, SS_LEFT, 41, kSaved, L"Nothing saved");
    return t;
  }();
  return form;
}

std::wstring Text(HWND page, int id) {
  wchar_t text[128] = {};
  GetDlgItemTextW(page, id, text, 128);
  return text;
}

LRESULT Apply(HWND page) {
  std::wstring text = Text(page, kField);
  if (MessageBoxW(page, (L"Save " + text + L"?").c_str(), L"Form", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return PSNRET_INVALID_NOCHANGEPAGE;
  bool checked = IsDlgButtonChecked(page, kCheck) == BST_CHECKED;
  SetDlgItemTextW(page, kSaved, (L"Saved: " + text + (checked ? L" (checked)" : L"")).c_str());
  return PSNRET_NOERROR;
}

INT_PTR CALLBACK FormProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && ((LOWORD(wParam) == kField && HIWORD(wParam) == EN_CHANGE) ||
                                (LOWORD(wParam) == kCheck && HIWORD(wParam) == BN_CLICKED)))
    PropSheet_Changed(GetParent(page), page);
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY) {
    SetWindowLongPtrW(page, DWLP_MSGRESULT, Apply(page));
    return TRUE;
  }
  return FALSE;
}

void AddPage(HDEVINFO set, PSP_DEVINFO_DATA device) {
  SP_ADDPROPERTYPAGE_DATA data{};
  data.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  if (!SetupDiGetClassInstallParamsW(set, device, &data.ClassInstallHeader, sizeof data, nullptr) ||
      data.NumDynamicPages >= MAX_INSTALLWIZARD_DYNAPAGES)
    return;
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
  page.hInstance = gInstance;
  page.pResource = FormTemplate().Get();
  page.pszTitle = L"Form";
  page.pfnDlgProc = FormProc;
  if (HPROPSHEETPAGE made = CreatePropertySheetPageW(&page)) data.DynamicPages[data.NumDynamicPages++] = made;
  SetupDiSetClassInstallParamsW(set, device, &data.ClassInstallHeader, sizeof data);
}

}  // namespace

COINSTALLER_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) gInstance = instance;
  return TRUE;
}

COINSTALLER_EXPORT DWORD WINAPI FormCoInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device,
                                                PCOINSTALLER_CONTEXT_DATA context) {
  if (function == DIF_ADDPROPERTYPAGE_ADVANCED && !context->PostProcessing) AddPage(set, device);
  return context->PostProcessing ? context->InstallResult : NO_ERROR;
}
