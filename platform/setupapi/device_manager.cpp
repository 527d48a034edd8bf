#include "setupapi/device_manager.h"

#include <devguid.h>

#include <memory>

#include "base/text.h"
#include "setupapi/machine_devices.h"
#include "setupapi/recorded_list.h"
#include "setupapi/registry_view.h"

namespace winplat::setupapi {
namespace {

RecordedList<DeviceSheet>& Shown() {
  static auto* shown = new RecordedList<DeviceSheet>(ResetRank::Setup);  // lives for the whole process
  return *shown;
}

// The device records installers were handed. An installer may read its record from a
// thread of its own after the call (the module's post-processing does), and the sheet
// here closes at once; so a record stays readable until the world is reset, while its
// set is gone and calls with it fail.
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

std::wstring DeviceName(const MachineDevice& device) {
  std::wstring key = EnumKeyPath(device.instanceId);
  std::optional<std::wstring> name = ReadText(key, L"FriendlyName");
  if (!name || name->empty()) name = ReadText(key, L"DeviceDesc");
  return name.value_or(device.instanceId);
}

bool IsRootEnumerated(const MachineDevice& device) { return text::StartsWithNoCase(device.instanceId, L"ROOT\\"); }

// The network class installer adds its Advanced page for a driver that declares
// parameters.
bool HasDriverParameters(const MachineDevice& device) {
  std::wstring driverKey = DriverKeyPath(device);
  return !driverKey.empty() && !SubKeyNames(driverKey + L"\\Ndi\\Params").empty();
}

std::vector<SheetPage> SystemPages(const MachineDevice& device, DWORD flagsEx) {
  std::vector<SheetPage> pages;
  for (const wchar_t* title : {L"General", L"Driver", L"Details", L"Events"}) pages.push_back({title});
  // Only hardware on a bus has resources and wakes the machine.
  bool hardware = !IsRootEnumerated(device);
  bool network = device.classGuid == GUID_DEVCLASS_NET;
  if (hardware) pages.push_back({L"Resources"});
  if (network && HasDriverParameters(device)) pages.push_back({L"Advanced"});
  if (network && hardware && !(flagsEx & DI_FLAGSEX_POWERPAGE_ADDED)) pages.push_back({L"Power Management"});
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

DWORD OpenDeviceProperties(std::wstring_view instanceId, HWND owner, DeviceSheet* shown) {
  std::optional<MachineDevice> device = FindMachineDevice(instanceId);
  if (!device) return ERROR_NO_SUCH_DEVINST;
  DeviceSet set(*device, owner);
  if (!set.Opened()) return GetLastError();

  DeviceSheet sheet;
  sheet.device = device->instanceId;
  sheet.title = DeviceName(*device) + L" Properties";
  sheet.owner = owner;
  SP_ADDPROPERTYPAGE_DATA pages{};
  sheet.pagesResult = set.Call(DIF_ADDPROPERTYPAGE_ADVANCED, pages.ClassInstallHeader, sizeof pages);
  sheet.pages = SystemPages(*device, set.InstallParams().FlagsEx);
  // The installers' pages go after the system's, in the order they were added.
  pages = {};
  pages.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  if (sheet.pagesResult == NO_ERROR &&
      SetupDiGetClassInstallParamsW(set.Set(), set.Data(), &pages.ClassInstallHeader, sizeof pages, nullptr) &&
      pages.ClassInstallHeader.InstallFunction == DIF_ADDPROPERTYPAGE_ADVANCED) {
    for (DWORD i = 0; i < pages.NumDynamicPages && i < MAX_INSTALLWIZARD_DYNAPAGES; ++i)
      sheet.pages.push_back({L"", pages.DynamicPages[i], false});
  }

  ShowDeviceSheet(set.Set(), set.Data(), sheet);
  sheet.restartDue = set.RestartDue();
  Shown().Add(sheet);
  if (shown) *shown = std::move(sheet);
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
