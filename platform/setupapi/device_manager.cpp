#include "setupapi/device_manager.h"

#include <devguid.h>

#include <memory>

#include "base/text.h"
#include "comctl32/propsheet.h"
#include "setupapi/machine_devices.h"
#include "setupapi/recorded_list.h"
#include "setupapi/registry_view.h"
#include "setupapi/system_pages.h"

namespace winplat::setupapi {
namespace {

RecordedList<DeviceSheet>& Shown() {
  static auto* shown = new RecordedList<DeviceSheet>(ResetRank::Setup);  // lives for the whole process
  return *shown;
}

// The device records installers were handed. An installer may read its record from a
// thread of its own after the call (the module's post-processing does), which may run
// on after the sheet closed; so a record stays readable until the world is reset, while
// its set is gone and calls with it fail.
SP_DEVINFO_DATA& KeptRecord() {
  static auto* records = new RecordedList<std::shared_ptr<SP_DEVINFO_DATA>>(ResetRank::Setup);  // whole process
  auto record = std::make_shared<SP_DEVINFO_DATA>();
  records->Add(record);
  return *record;
}

// The set Device Manager makes for the one device it works on.
class DeviceSet {
 public:
  DeviceSet(const MachineDevice& device, HWND owner) : m_data(KeptRecord()) {
    m_set = SetupDiCreateDeviceInfoList(device.classGuid ? &*device.classGuid : nullptr, owner);
    m_data.cbSize = sizeof m_data;
    m_opened =
        m_set != INVALID_HANDLE_VALUE && SetupDiOpenDeviceInfoW(m_set, device.instanceId.c_str(), owner, 0, &m_data);
  }
  ~DeviceSet() {
    if (m_set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(m_set);
  }
  DeviceSet(const DeviceSet&) = delete;
  DeviceSet& operator=(const DeviceSet&) = delete;

  bool Opened() const { return m_opened; }
  HDEVINFO Set() const { return m_set; }
  PSP_DEVINFO_DATA Data() { return &m_data; }

  // The request's parameters set, then the installers called.
  DWORD Call(DI_FUNCTION function, SP_CLASSINSTALL_HEADER& params, DWORD size) {
    params.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    params.InstallFunction = function;
    if (!SetupDiSetClassInstallParamsW(m_set, &m_data, &params, size)) return GetLastError();
    return SetupDiCallClassInstaller(function, m_set, &m_data) ? NO_ERROR : GetLastError();
  }

  SP_DEVINSTALL_PARAMS_W InstallParams() {
    SP_DEVINSTALL_PARAMS_W params{};
    params.cbSize = sizeof params;
    SetupDiGetDeviceInstallParamsW(m_set, &m_data, &params);
    return params;
  }

  bool RestartDue() { return InstallParams().Flags & (DI_NEEDRESTART | DI_NEEDREBOOT); }

 private:
  HDEVINFO m_set = INVALID_HANDLE_VALUE;
  SP_DEVINFO_DATA& m_data;
  bool m_opened = false;
};

bool IsRootEnumerated(const MachineDevice& device) { return text::StartsWithNoCase(device.instanceId, L"ROOT\\"); }

// The network class installer adds its Advanced page for a driver that declares
// parameters.
bool HasDriverParameters(const MachineDevice& device) {
  std::wstring driverKey = DriverKeyPath(device);
  return !driverKey.empty() && !SubKeyNames(driverKey + L"\\Ndi\\Params").empty();
}

std::vector<SystemPage> SystemPages(const MachineDevice& device, DWORD flagsEx) {
  std::vector<SystemPage> pages{SystemPage::General, SystemPage::Driver, SystemPage::Details, SystemPage::Events};
  // Only hardware on a bus has resources and wakes the machine.
  bool hardware = !IsRootEnumerated(device);
  bool network = device.classGuid == GUID_DEVCLASS_NET;
  if (hardware) pages.push_back(SystemPage::Resources);
  if (network && HasDriverParameters(device)) pages.push_back(SystemPage::Advanced);
  if (network && hardware && !(flagsEx & DI_FLAGSEX_POWERPAGE_ADDED)) pages.push_back(SystemPage::PowerManagement);
  return pages;
}

DeviceChange RunChange(std::wstring_view instanceId, HWND owner, DI_FUNCTION function, SP_CLASSINSTALL_HEADER& params,
                       DWORD size) {
  std::optional<MachineDevice> device = FindMachineDevice(instanceId);
  if (!device) return {ERROR_NO_SUCH_DEVINST, false};
  DeviceSet set(*device, owner);
  if (!set.Opened()) return {GetLastError(), false};
  DWORD result = set.Call(function, params, size);
  return {result, set.RestartDue()};
}

}  // namespace

// One sheet from the request for its pages to its end.
class SheetRun {
 public:
  SheetRun(const MachineDevice& device, HWND owner)
      : m_device(device), m_set(std::make_unique<DeviceSet>(device, owner)) {
    m_sheet.device = device.instanceId;
    m_sheet.title = DeviceName(device) + L" Properties";
    m_sheet.owner = owner;
  }

  DWORD OpenError() const { return m_set->Opened() ? NO_ERROR : m_openError; }
  DeviceSheet& Sheet() { return m_sheet; }
  bool RestartDue() { return m_set ? m_set->RestartDue() : m_sheet.restartDue; }

  // DIF_ADDPROPERTYPAGE_ADVANCED, then the system's pages and after them the
  // installers', in the order they were added.
  void CollectPages() {
    SP_ADDPROPERTYPAGE_DATA pages{};
    m_sheet.pagesResult = m_set->Call(DIF_ADDPROPERTYPAGE_ADVANCED, pages.ClassInstallHeader, sizeof pages);
    for (SystemPage page : SystemPages(m_device, m_set->InstallParams().FlagsEx))
      if (HPROPSHEETPAGE made = MakeSystemPage(page, m_modules, m_device)) Add(made, true);
    for (HPROPSHEETPAGE made : InstallersPages()) Add(made, false);
  }

  // The sheet is gone with its result: a restart that is due is asked for, and the
  // device's set goes.
  void Finish(INT_PTR result) {
    m_sheet.result = result;
    m_sheet.restartDue = m_set->RestartDue() || (result > 0 && (result & ID_PSRESTARTWINDOWS));
    m_set.reset();
    if (m_sheet.restartDue) SetupPromptReboot(nullptr, m_sheet.owner, FALSE);
    Shown().Add(m_sheet);
  }

 private:
  void Add(HPROPSHEETPAGE page, bool system) { m_sheet.pages.push_back({comctl32::PageTitle(page), page, system}); }

  // The pages the installers left in the request's parameters. A request that failed
  // shows none of them, so they are destroyed here; what is no page is left out.
  std::vector<HPROPSHEETPAGE> InstallersPages() {
    SP_ADDPROPERTYPAGE_DATA pages{};
    pages.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    std::vector<HPROPSHEETPAGE> made;
    if (!SetupDiGetClassInstallParamsW(m_set->Set(), m_set->Data(), &pages.ClassInstallHeader, sizeof pages,
                                       nullptr) ||
        pages.ClassInstallHeader.InstallFunction != DIF_ADDPROPERTYPAGE_ADVANCED)
      return made;
    for (DWORD i = 0; i < pages.NumDynamicPages && i < MAX_INSTALLWIZARD_DYNAPAGES; ++i)
      if (comctl32::IsPage(pages.DynamicPages[i])) made.push_back(pages.DynamicPages[i]);
    if (m_sheet.pagesResult == NO_ERROR) return made;
    for (HPROPSHEETPAGE page : made) DestroyPropertySheetPage(page);
    return {};
  }

  MachineDevice m_device;
  // The libraries of the system's pages, loaded until the run ends, when the sheet and
  // its pages are gone.
  SystemModules m_modules;
  std::unique_ptr<DeviceSet> m_set;
  DWORD m_openError = GetLastError();
  DeviceSheet m_sheet;
};

OpenedSheet::OpenedSheet(std::unique_ptr<SheetRun> run)
    : m_run(std::move(run)), m_window(reinterpret_cast<HWND>(ShowDeviceSheet(m_run->Sheet(), false))) {}

OpenedSheet::~OpenedSheet() { Finish(); }

const DeviceSheet& OpenedSheet::Sheet() const { return m_run->Sheet(); }

void OpenedSheet::Pump() {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (m_window && IsWindow(m_window) && PropSheet_IsDialogMessage(m_window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool OpenedSheet::Closed() const {
  return !m_window || !IsWindow(m_window) || !PropSheet_GetCurrentPageHwnd(m_window);
}

bool OpenedSheet::RestartDue() const { return m_run->RestartDue(); }

const DeviceSheet& OpenedSheet::Finish() {
  if (m_finished) return m_run->Sheet();
  m_finished = true;
  INT_PTR result = 0;
  if (m_window && IsWindow(m_window)) {
    result = PropSheet_GetResult(m_window);
    DestroyWindow(m_window);
  }
  m_run->Finish(result);
  return m_run->Sheet();
}

DWORD OpenDeviceProperties(std::wstring_view instanceId, HWND owner, DeviceSheet* shown) {
  std::optional<MachineDevice> device = FindMachineDevice(instanceId);
  if (!device) return ERROR_NO_SUCH_DEVINST;
  SheetRun run(*device, owner);
  if (DWORD error = run.OpenError()) return error;
  run.CollectPages();
  run.Finish(ShowDeviceSheet(run.Sheet(), true));
  if (shown) *shown = run.Sheet();
  return NO_ERROR;
}

DWORD OpenDeviceSheet(std::wstring_view instanceId, HWND owner, std::unique_ptr<OpenedSheet>* opened) {
  std::optional<MachineDevice> device = FindMachineDevice(instanceId);
  if (!device) return ERROR_NO_SUCH_DEVINST;
  auto run = std::make_unique<SheetRun>(*device, owner);
  if (DWORD error = run->OpenError()) return error;
  run->CollectPages();
  *opened = std::make_unique<OpenedSheet>(std::move(run));
  return NO_ERROR;
}

DeviceChange ChangeDeviceState(std::wstring_view instanceId, DWORD stateChange, HWND owner) {
  SP_PROPCHANGE_PARAMS params{};
  params.StateChange = stateChange;
  params.Scope = DICS_FLAG_GLOBAL;
  params.HwProfile = 0;
  return RunChange(instanceId, owner, DIF_PROPERTYCHANGE, params.ClassInstallHeader, sizeof params);
}

DeviceChange RemoveDevice(std::wstring_view instanceId, HWND owner) {
  SP_REMOVEDEVICE_PARAMS params{};
  params.Scope = DI_REMOVEDEVICE_GLOBAL;
  params.HwProfile = 0;
  return RunChange(instanceId, owner, DIF_REMOVE, params.ClassInstallHeader, sizeof params);
}

std::vector<DeviceSheet> ShownSheets() { return Shown().All(); }

}  // namespace winplat::setupapi
