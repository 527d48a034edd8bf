// A device co-installer that the SetupAPI tests register for a device. Installed under
// several names, each copy answers as the environment variables named after its file
// say, and reports every call to the debugger output, which outlives the library:
//   <NAME>_PRE    pre-processing answer: "post" (ERROR_DI_POSTPROCESSING_REQUIRED), or a
//                 hexadecimal code; NO_ERROR when unset
//   <NAME>_POST   post-processing answer as a hexadecimal code; InstallResult when unset
//   <NAME>_DIF    the one DIF code (hexadecimal) the answers are for; every code when unset
//   <NAME>_PAGES  titles (comma-separated) of the pages to make and add for
//                 DIF_ADDPROPERTYPAGE_ADVANCED
//   <NAME>_POWERPAGE  "1": sets DI_FLAGSEX_POWERPAGE_ADDED while adding pages
//   <NAME>_REBOOT "1": sets DI_NEEDREBOOT in pre-processing
//   <NAME>_RECORD "1": reports the set handle and the address of the device record it
//                 was given, as "<NAME> record <set> <record>"
// Post-processing also reports whether the value the copy left in the context's
// PrivateData came back.
#include <windows.h>
#include <prsht.h>
#include <setupapi.h>

#include <cwctype>
#include <string>

#define COINSTALLER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

HINSTANCE gInstance = nullptr;
int gPrivateMarker = 0;

std::wstring Name() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(gInstance, path, MAX_PATH);
  std::wstring name = path;
  name = name.substr(name.find_last_of(L'\\') + 1);
  name = name.substr(0, name.find(L'.'));
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  return name;
}

std::wstring Setting(const std::wstring& what) {
  wchar_t value[256] = L"";
  DWORD length = GetEnvironmentVariableW((Name() + L"_" + what).c_str(), value, 256);
  return length && length < 256 ? value : L"";
}

DWORD Hex(const std::wstring& text) { return static_cast<DWORD>(wcstoul(text.c_str(), nullptr, 16)); }

// An empty page: its title comes from the page, not the template.
#pragma pack(push, 2)
struct PageTemplate {
  DLGTEMPLATE dialog;
  WORD menu, windowClass, title;
};
#pragma pack(pop)
const PageTemplate kPage{{WS_CHILD | WS_CAPTION, 0, 0, 0, 0, 100, 50}, 0, 0, 0};

INT_PTR CALLBACK PageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HPROPSHEETPAGE MakePage(const std::wstring& title) {
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
  page.hInstance = gInstance;
  page.pResource = &kPage.dialog;
  page.pszTitle = title.c_str();
  page.pfnDlgProc = PageProc;
  return CreatePropertySheetPageW(&page);
}

void ReportPre(DI_FUNCTION function) {
  wchar_t line[200];
  swprintf_s(line, L"%s pre %X", Name().c_str(), function);
  OutputDebugStringW(line);
}

void ReportPost(DI_FUNCTION function, const COINSTALLER_CONTEXT_DATA& context) {
  wchar_t line[200];
  swprintf_s(line, L"%s post %X result=%X private=%s", Name().c_str(), function, context.InstallResult,
             context.PrivateData == &gPrivateMarker ? L"kept" : L"lost");
  OutputDebugStringW(line);
}

void AddInstallFlags(HDEVINFO set, PSP_DEVINFO_DATA device, DWORD flags, DWORD flagsEx) {
  SP_DEVINSTALL_PARAMS_W params{};
  params.cbSize = sizeof params;
  SetupDiGetDeviceInstallParamsW(set, device, &params);
  params.Flags |= flags;
  params.FlagsEx |= flagsEx;
  SetupDiSetDeviceInstallParamsW(set, device, &params);
}

void AddPages(HDEVINFO set, PSP_DEVINFO_DATA device) {
  SP_ADDPROPERTYPAGE_DATA data{};
  data.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  if (!SetupDiGetClassInstallParamsW(set, device, &data.ClassInstallHeader, sizeof data, nullptr)) return;
  std::wstring pages = Setting(L"PAGES");
  for (size_t start = 0; start < pages.size() && data.NumDynamicPages < MAX_INSTALLWIZARD_DYNAPAGES;) {
    size_t comma = pages.find(L',', start);
    if (comma == std::wstring::npos) comma = pages.size();
    data.DynamicPages[data.NumDynamicPages++] = MakePage(pages.substr(start, comma - start));
    start = comma + 1;
  }
  SetupDiSetClassInstallParamsW(set, device, &data.ClassInstallHeader, sizeof data);
  if (Setting(L"POWERPAGE") == L"1") AddInstallFlags(set, device, 0, DI_FLAGSEX_POWERPAGE_ADDED);
}

}  // namespace

COINSTALLER_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) gInstance = instance;
  return TRUE;
}

COINSTALLER_EXPORT DWORD WINAPI TestCoInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device,
                                                PCOINSTALLER_CONTEXT_DATA context) {
  std::wstring only = Setting(L"DIF");
  bool answering = only.empty() || Hex(only) == function;
  if (context->PostProcessing) {
    ReportPost(function, *context);
    std::wstring post = Setting(L"POST");
    return answering && !post.empty() ? Hex(post) : context->InstallResult;
  }
  ReportPre(function);
  if (Setting(L"RECORD") == L"1") {
    wchar_t line[200];
    swprintf_s(line, L"%s record %p %p", Name().c_str(), set, device);
    OutputDebugStringW(line);
  }
  context->PrivateData = &gPrivateMarker;
  if (function == DIF_ADDPROPERTYPAGE_ADVANCED && answering) AddPages(set, device);
  if (answering && Setting(L"REBOOT") == L"1") AddInstallFlags(set, device, DI_NEEDREBOOT, 0);
  std::wstring pre = Setting(L"PRE");
  if (!answering || pre.empty()) return NO_ERROR;
  return pre == L"post" ? ERROR_DI_POSTPROCESSING_REQUIRED : Hex(pre);
}
