/*
 * Builds the system's own tabs of a device's property sheet and runs their dialogs. MakeSystemPage
 * packs the page kind and instance id behind the page header, and the property sheet hands its
 * copy of that record to SystemPageProc. The procedure keeps the pointer in the window and fills
 * the controls through Facts, which reads the registry afresh for each message that needs it.
 * Templates and texts come from the libraries SystemModules holds, so that object has to outlive
 * the pages made with it.
 */
#include "setupapi/system_pages.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "devmgr_ids.h"
#include "files/sandbox.h"
#include "netcfgx_ids.h"
#include "setupapi/registry_view.h"

namespace winplat::setupapi {
namespace {

// What the page's copy carries after its PROPSHEETPAGEW: which page it is and for
// which device. Plain data, since the sheet copies it byte for byte.
struct PageRecord {
  // Has to stay the first member: the dialog receives a pointer to the page header and casts it to
  // the whole record.
  PROPSHEETPAGEW header;
  SystemPage kind;
  wchar_t instanceId[MAX_PATH];
};

HMODULE LoadSystemLibrary(const wchar_t* file) {
  // A full path keeps the library search order out of it. The result is null when loading fails,
  // which MakeSystemPage checks for.
  return LoadLibraryW((std::wstring(files::kSystemDirectory) + L"\\" + file).c_str());
}

WORD TemplateOf(SystemPage page) {
  switch (page) {
    case SystemPage::General: return IDD_DEVMGR_GENERAL;
    case SystemPage::Driver: return IDD_DEVMGR_DRIVER;
    case SystemPage::Details: return IDD_DEVMGR_DETAILS;
    case SystemPage::Events: return IDD_DEVMGR_EVENTS;
    case SystemPage::Resources: return IDD_DEVMGR_RESOURCES;
    case SystemPage::Advanced: return IDD_NETCFGX_ADVANCED;
    case SystemPage::PowerManagement: return IDD_DEVMGR_POWER;
  }
  return 0;
}

std::wstring LoadText(HMODULE module, UINT id) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource itself in text. That
  // string need not be null-terminated, so the returned length decides where it ends.
  int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

// A value of the key as the pages show it: texts as they are, numbers in decimal.
std::optional<std::wstring> ValueText(const std::wstring& key, std::wstring_view name) {
  // A number value of 5 fails the text read and shows as "5"; other value types give nothing.
  if (std::optional<std::wstring> text = ReadText(key, name)) return text;
  if (std::optional<DWORD> number = ReadDword(key, name)) return std::to_wstring(*number);
  return std::nullopt;
}

// What the pages read of one device.
class Facts {
 public:
  // The device is looked up once, here, while values are read when asked for. If the device is not
  // found, m_device stays empty and so does the driver path.
  Facts(HMODULE module, std::wstring instanceId) : m_module(module), m_enum(EnumKeyPath(instanceId)) {
    if (std::optional<MachineDevice> device = FindMachineDevice(instanceId)) m_device = std::move(*device);
    m_driver = DriverKeyPath(m_device);
  }

  const MachineDevice& Device() const { return m_device; }
  std::wstring EnumValue(std::wstring_view name) const { return Or(ValueText(m_enum, name)); }
  std::wstring DriverValue(std::wstring_view name) const {
    // Without a driver key there is no path to read from, so the "unknown" text is shown.
    return m_driver.empty() ? Unknown() : Or(ValueText(m_driver, name));
  }
  std::wstring ClassName() const {
    if (!m_device.classGuid) return Unknown();
    std::wstring key = std::wstring(kClassKey) + L"\\" + GuidText(*m_device.classGuid);
    std::optional<std::wstring> name = ReadText(key, L"");
    // An empty name counts as missing and falls through to the Class value, then to the "unknown"
    // text.
    return name && !name->empty() ? *name : Or(ReadText(key, L"Class"));
  }
  std::wstring Status() const {
    // Absence outranks the disabled flag: a device that is both shows as not present.
    if (!IsPresent(m_device.instanceId)) return LoadText(m_module, IDS_DEVMGR_NOT_PRESENT);
    return LoadText(m_module, IsDisabled(m_device.instanceId) ? IDS_DEVMGR_DISABLED : IDS_DEVMGR_WORKING);
  }
  std::vector<std::wstring> Events() const {
    std::vector<std::wstring> events{LoadText(m_module, IDS_DEVMGR_CONFIGURED) + L" (" + DriverValue(L"InfPath") + L")"};
    // The started entry is added only for a device that is enabled and present; the configured
    // entry is there in any case.
    if (!IsDisabled(m_device.instanceId) && IsPresent(m_device.instanceId))
      events.push_back(LoadText(m_module, IDS_DEVMGR_STARTED) + L" (" + EnumValue(L"Service") + L")");
    return events;
  }
  // The Details page's property, in the order of its list.
  std::vector<std::wstring> Property(int index) const {
    // The list position is an offset from the first property's string id, so position 0 is
    // IDS_DEVMGR_PROPERTY_FIRST. This holds only while FillDetails adds the names in id order and
    // the combo box does not sort them.
    switch (IDS_DEVMGR_PROPERTY_FIRST + index) {
      case IDS_DEVMGR_PROPERTY_DESCRIPTION: return {EnumValue(L"DeviceDesc")};
      case IDS_DEVMGR_PROPERTY_INSTANCE: return {m_device.instanceId};
      case IDS_DEVMGR_PROPERTY_HARDWARE_IDS: return ReadTexts(m_enum, L"HardwareID");
      case IDS_DEVMGR_PROPERTY_CLASS_GUID: return {EnumValue(L"ClassGUID")};
      case IDS_DEVMGR_PROPERTY_DRIVER_KEY: return {m_device.driver};
      default: return {};
    }
  }
  const std::wstring& DriverKey() const { return m_driver; }

 private:
  std::wstring Unknown() const { return LoadText(m_module, IDS_DEVMGR_UNKNOWN); }
  std::wstring Or(const std::optional<std::wstring>& value) const {
    return value && !value->empty() ? *value : Unknown();
  }

  HMODULE m_module;
  std::wstring m_enum;
  MachineDevice m_device;
  std::wstring m_driver;
};

// One of the driver's parameters as the Advanced page lists it.
struct Parameter {
  std::wstring description;
  std::wstring value;
};

// Lists each keyword below Ndi\Params with the value the driver key holds for it, else the
// keyword's default, else an empty text.
std::vector<Parameter> Parameters(const std::wstring& driverKey) {
  std::vector<Parameter> parameters;
  if (driverKey.empty()) return parameters;
  std::wstring params = driverKey + L"\\Ndi\\Params";
  for (const std::wstring& keyword : SubKeyNames(params)) {
    std::wstring key = params + L"\\" + keyword;
    std::wstring value = ValueText(driverKey, keyword).value_or(ValueText(key, L"default").value_or(L""));
    // A list's value shows as its entry's text.
    if (std::optional<std::wstring> entry = ReadText(key + L"\\enum", value)) value = *entry;
    parameters.push_back({ReadText(key, L"ParamDesc").value_or(keyword), value});
  }
  return parameters;
}

void SetText(HWND page, int id, const std::wstring& text) { SetDlgItemTextW(page, id, text.c_str()); }

void FillList(HWND page, int id, const std::vector<std::wstring>& items) {
  HWND list = GetDlgItem(page, id);
  // Emptied first because the same list is filled again when its page is shown again or the
  // selection changes.
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::wstring& item : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

// Null until WM_INITDIALOG has stored the pointer, so callers have to test it before use.
const PageRecord* RecordOf(HWND page) {
  return reinterpret_cast<const PageRecord*>(GetWindowLongPtrW(page, DWLP_USER));
}

void ShowProperty(HWND page, const Facts& facts) {
  LRESULT index = SendDlgItemMessageW(page, IDC_DEVMGR_PROPERTY, CB_GETCURSEL, 0, 0);
  // With nothing selected the value list is emptied rather than left showing the previous
  // property.
  FillList(page, IDC_DEVMGR_VALUE, index == CB_ERR ? std::vector<std::wstring>{} : facts.Property(int(index)));
}

void ShowParameter(HWND page, const Facts& facts) {
  std::vector<Parameter> parameters = Parameters(facts.DriverKey());
  LRESULT index = SendDlgItemMessageW(page, IDC_NETCFGX_PROPERTIES, LB_GETCURSEL, 0, 0);
  // The parameters are read anew here and may be fewer than when the list was filled. The lower
  // bound also catches LB_ERR, which is -1.
  bool known = index >= 0 && static_cast<size_t>(index) < parameters.size();
  SetText(page, IDC_NETCFGX_VALUE, known ? parameters[static_cast<size_t>(index)].value : L"");
}

// Run once per page: the names are added without clearing the combo box, so a second run would
// list them twice.
void FillDetails(HWND page, HMODULE module, const Facts& facts) {
  HWND combo = GetDlgItem(page, IDC_DEVMGR_PROPERTY);
  for (UINT id = IDS_DEVMGR_PROPERTY_FIRST; id <= IDS_DEVMGR_PROPERTY_LAST; ++id) {
    std::wstring name = LoadText(module, id);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  // Setting the selection from code sends no CBN_SELCHANGE, so the value has to be shown
  // explicitly.
  ShowProperty(page, facts);
}

void FillAdvanced(HWND page, const Facts& facts) {
  std::vector<std::wstring> descriptions;
  for (const Parameter& parameter : Parameters(facts.DriverKey())) descriptions.push_back(parameter.description);
  FillList(page, IDC_NETCFGX_PROPERTIES, descriptions);
  // The stand-in's page shows the driver's values; it does not store them.
  SendDlgItemMessageW(page, IDC_NETCFGX_VALUE, EM_SETREADONLY, TRUE, 0);
  SendDlgItemMessageW(page, IDC_NETCFGX_PROPERTIES, LB_SETCURSEL, 0, 0);
  // As in FillDetails, LB_SETCURSEL sends no notification of its own.
  ShowParameter(page, facts);
}

// What the page shows of the device; the pages whose facts change with the device's
// state read them again each time they are shown.
void Fill(HWND page, const PageRecord& record, bool first) {
  HMODULE module = record.header.hInstance;
  Facts facts(module, record.instanceId);
  // The Advanced page is the one kind whose device name control is not filled.
  if (record.kind != SystemPage::Advanced) SetText(page, IDC_DEVMGR_NAME, DeviceName(facts.Device()));
  switch (record.kind) {
    case SystemPage::General:
      SetText(page, IDC_DEVMGR_TYPE, facts.ClassName());
      SetText(page, IDC_DEVMGR_MANUFACTURER, facts.EnumValue(L"Mfg"));
      SetText(page, IDC_DEVMGR_LOCATION, facts.EnumValue(L"LocationInformation"));
      SetText(page, IDC_DEVMGR_STATUS, facts.Status());
      break;
    case SystemPage::Driver:
      SetText(page, IDC_DEVMGR_PROVIDER, facts.DriverValue(L"ProviderName"));
      SetText(page, IDC_DEVMGR_DATE, facts.DriverValue(L"DriverDate"));
      SetText(page, IDC_DEVMGR_VERSION, facts.DriverValue(L"DriverVersion"));
      break;
    case SystemPage::Details:
      // Filled only at creation, so the property the user picked survives a change of tabs; the
      // Advanced page works the same way.
      if (first) FillDetails(page, module, facts);
      break;
    case SystemPage::Events: FillList(page, IDC_DEVMGR_EVENTS, facts.Events()); break;
    case SystemPage::Resources: SetText(page, IDC_DEVMGR_CONFLICTS, LoadText(module, IDS_DEVMGR_NO_CONFLICTS)); break;
    case SystemPage::Advanced:
      if (first) FillAdvanced(page, facts);
      break;
    case SystemPage::PowerManagement:
      CheckDlgButton(page, IDC_DEVMGR_ALLOW_OFF, BST_CHECKED);
      CheckDlgButton(page, IDC_DEVMGR_ALLOW_WAKE, BST_CHECKED);
      break;
  }
}

// Reacts only to a new selection in the Details combo box or the Advanced list. Page kind, control
// id and notification code must all match, since every control's commands arrive here.
void Command(HWND page, WPARAM wParam) {
  const PageRecord* record = RecordOf(page);
  if (!record) return;
  Facts facts(record->header.hInstance, record->instanceId);
  if (record->kind == SystemPage::Details && LOWORD(wParam) == IDC_DEVMGR_PROPERTY && HIWORD(wParam) == CBN_SELCHANGE)
    ShowProperty(page, facts);
  if (record->kind == SystemPage::Advanced && LOWORD(wParam) == IDC_NETCFGX_PROPERTIES &&
      HIWORD(wParam) == LBN_SELCHANGE)
    ShowParameter(page, facts);
}

INT_PTR CALLBACK SystemPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // For a property page lParam points to the sheet's copy of the record, not to the local one
      // in MakeSystemPage. It is stored first so that later messages can find it.
      SetWindowLongPtrW(page, DWLP_USER, lParam);
      Fill(page, *reinterpret_cast<const PageRecord*>(lParam), true);
      return TRUE;
    }
    case WM_NOTIFY:
      // Sent each time the tab becomes active, the first time included. Returning FALSE leaves the
      // message result at zero, which accepts the activation.
      if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE)
        if (const PageRecord* record = RecordOf(page)) Fill(page, *record, false);
      return FALSE;
    case WM_COMMAND: Command(page, wParam); return FALSE;
    default: return FALSE;
  }
}

}  // namespace

SystemModules::SystemModules()
    : m_devmgr(LoadSystemLibrary(L"devmgr.dll")), m_netcfgx(LoadSystemLibrary(L"netcfgx.dll")) {}

// Pages keep the module handle for their template, texts and procedure data, so they must be gone
// before the libraries are released.
SystemModules::~SystemModules() {
  if (m_devmgr) FreeLibrary(m_devmgr);
  if (m_netcfgx) FreeLibrary(m_netcfgx);
}

HMODULE SystemModules::ModuleOf(SystemPage page) const {
  return page == SystemPage::Advanced ? m_netcfgx : m_devmgr;
}

HPROPSHEETPAGE MakeSystemPage(SystemPage page, const SystemModules& modules, const MachineDevice& device) {
  HMODULE module = modules.ModuleOf(page);
  LPCWSTR name = MAKEINTRESOURCEW(TemplateOf(page));
  // Gives null when the library did not load or lacks the dialog, so callers have to leave such a
  // page out.
  if (!module || !FindResourceW(module, name, RT_DIALOG)) return nullptr;
  PageRecord record{};
  // The size covers the whole record, not just the header; that is what makes the sheet copy the
  // kind and the instance id along with it.
  record.header.dwSize = sizeof record;
  record.header.hInstance = module;
  record.header.pszTemplate = name;
  record.header.pfnDlgProc = SystemPageProc;
  record.kind = page;
  // copy() adds no terminator. The record starts zeroed and at most 259 of its 260 characters are
  // written, so the last one stays null.
  device.instanceId.copy(record.instanceId, MAX_PATH - 1);
  return CreatePropertySheetPageW(&record.header);
}

}  // namespace winplat::setupapi
