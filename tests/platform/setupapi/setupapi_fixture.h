#pragma once
// A small machine for the SetupAPI tests: two network adapters (one on the PCI bus, one
// virtual miniport of the root enumerator) and a storage controller, each with its
// instance key and driver key, and the system folder where co-installers are installed.
#include <windows.h>
#include <devguid.h>
#include <gtest/gtest.h>
#include <setupapi.h>
#include <sim/debug.h>
#include <sim/loader.h>
#include <sim/registry.h>
#include <sim/setupapi.h>

#include <ostream>
#include <string>
#include <vector>

namespace setupapi_test {

inline constexpr const wchar_t* kPciAdapter = L"PCI\\VEN_1234&DEV_0001\\3&0001&0&FE";
inline constexpr const wchar_t* kRootAdapter = L"ROOT\\TESTMP\\0000";
inline constexpr const wchar_t* kStorage = L"PCI\\VEN_1234&DEV_0002\\3&0002&0&FF";
inline constexpr const wchar_t* kNetClassKey =
    L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}";
inline constexpr const wchar_t* kPciAdapterDriverKey =
    L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0000";

inline std::wstring EnumKey(const std::wstring& instanceId) {
  return L"HKLM\\SYSTEM\\CurrentControlSet\\Enum\\" + instanceId;
}

inline void LoadSmallMachine() {
  auto imported = sim::registry::ImportText(
      LR"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\PCI\VEN_1234&DEV_0001\3&0001&0&FE]
"DeviceDesc"="Test Gigabit Adapter"
"FriendlyName"="Test Gigabit Adapter #2"
"ClassGUID"="{4d36e972-e325-11ce-bfc1-08002be10318}"
"Driver"="{4d36e972-e325-11ce-bfc1-08002be10318}\\0000"
"ConfigFlags"=dword:00000000

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\PCI\VEN_1234&DEV_0001\3&0001&0&FE\Device Parameters]
"Tuning"="1"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\PCI\VEN_1234&DEV_0002\3&0002&0&FF]
"DeviceDesc"="Test Storage Controller"
"ClassGUID"="{4d36e97b-e325-11ce-bfc1-08002be10318}"
"Driver"="{4d36e97b-e325-11ce-bfc1-08002be10318}\\0000"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\ROOT\TESTMP\0000]
"DeviceDesc"="Test Virtual Miniport"
"ClassGUID"="{4d36e972-e325-11ce-bfc1-08002be10318}"
"Driver"="{4d36e972-e325-11ce-bfc1-08002be10318}\\0001"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}\0000]
"DriverDesc"="Test Gigabit Adapter"
"NetCfgInstanceId"="{11111111-2222-3333-4444-555555555555}"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}\0000\Ndi\Params\*JumboPacket]
"ParamDesc"="Jumbo Packet"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}\0001]
"DriverDesc"="Test Virtual Miniport"
"NetCfgInstanceId"="{66666666-7777-8888-9999-000000000000}"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e97b-e325-11ce-bfc1-08002be10318}\0000]
"DriverDesc"="Test Storage Controller"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Network\{4D36E972-E325-11CE-BFC1-08002BE10318}\{11111111-2222-3333-4444-555555555555}\Connection]
"Name"="Ethernet"
)");
  ASSERT_TRUE(imported) << imported.error;
}

// A copy of the test co-installer in the system folder, under its own name, which its
// environment variables carry (see testlib/coinstaller.cpp).
inline std::wstring InstallCoInstaller(const std::wstring& name) {
  sim::loader::InstallFile(QOR_TEST_COINSTALLER, L"C:\\Windows\\System32\\" + name + L".dll");
  return name + L".dll,TestCoInstaller";
}

// The system's libraries that Device Manager's own pages and the network class
// installer's Advanced page are made of, in the system folder.
inline void InstallSystemPages() {
  sim::loader::InstallFile(QOR_DEVMGR_MODULE, L"C:\\Windows\\System32\\devmgr.dll");
  sim::loader::InstallFile(QOR_NETCFGX_MODULE, L"C:\\Windows\\System32\\netcfgx.dll");
}

inline void RegisterCoInstallers(const std::wstring& driverKey, const std::vector<std::wstring>& entries) {
  sim::registry::SetMultiString(driverKey, L"CoInstallers32", entries);
}

inline void SetCoInstallerAnswer(const std::wstring& name, const std::wstring& what, const std::wstring& value) {
  SetEnvironmentVariableW((name + L"_" + what).c_str(), value.c_str());
}

// One call of an installer, as the tests compare the journal with what they expect.
struct Step {
  DI_FUNCTION function;
  std::wstring installer;
  bool post;
  DWORD installResult;
  DWORD result;
  bool operator==(const Step&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Step& step) {
  return out << "{" << std::hex << step.function << " " << testing::PrintToString(step.installer)
             << (step.post ? " post " : " pre ") << step.installResult << " -> " << step.result << "}";
}

inline std::vector<Step> Steps() {
  std::vector<Step> steps;
  for (const auto& call : sim::setupapi::InstallerCalls())
    steps.push_back({call.function, call.installer, call.postProcessing, call.installResult, call.result});
  return steps;
}

// A device information set that is destroyed with the test's scope.
class DeviceList {
 public:
  explicit DeviceList(HDEVINFO set) : m_set(set) {}
  ~DeviceList() {
    if (m_set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(m_set);
  }
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  HDEVINFO get() const { return m_set; }
  bool valid() const { return m_set != INVALID_HANDLE_VALUE; }

  // The instance ids of the set's devices, in the order SetupDiEnumDeviceInfo gives.
  std::vector<std::wstring> InstanceIds() const {
    std::vector<std::wstring> ids;
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof data;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(m_set, i, &data); ++i) {
      wchar_t id[MAX_PATH] = {};
      if (SetupDiGetDeviceInstanceIdW(m_set, &data, id, MAX_PATH, nullptr)) ids.push_back(id);
    }
    return ids;
  }

  // The set's element for the device, opened into it.
  SP_DEVINFO_DATA Open(const std::wstring& instanceId) const {
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof data;
    EXPECT_TRUE(SetupDiOpenDeviceInfoW(m_set, instanceId.c_str(), nullptr, 0, &data)) << GetLastError();
    return data;
  }

 private:
  HDEVINFO m_set;
};

// Lists of one device, as the tests of its properties and parameters use them.
class OneDevice : public testing::Test {
 protected:
  void SetUp() override {
    LoadSmallMachine();
    m_data = m_list.Open(kPciAdapter);
  }

  DeviceList m_list{SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_NET, nullptr)};
  SP_DEVINFO_DATA m_data{};
};

}  // namespace setupapi_test
