#pragma once
// The module's tests: a small machine with the product installed and two network
// adapters, the module's companion of the tests (testlib/) loaded as the platform loads a
// co-installer, device information sets of the test's own, and the module log.
#include <gtest/gtest.h>
#include <setupapi.h>
#include <sim/clock.h>
#include <sim/files.h>
#include <sim/loader.h>
#include <sim/registry.h>
#include <sim/sim.h>
#include <sim/sync.h>
#include <windows.h>

#include <devguid.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tavo_test_api.h"

namespace tavotest {

inline constexpr wchar_t kAdapter[] = L"PCI\\VEN_B5A0&DEV_0118\\3&0001&0&FE";
inline constexpr wchar_t kAdapterGuid[] = L"{11111111-2222-3333-4444-555555555555}";
inline constexpr wchar_t kOtherAdapter[] = L"PCI\\VEN_B5A0&DEV_0412\\3&0002&0&FF";
inline constexpr wchar_t kAdapterDriverKey[] =
    L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0000";
inline constexpr wchar_t kModuleKey[] = L"HKLM\\SOFTWARE\\BRAMOX\\Network_Services\\TAVO";
inline constexpr wchar_t kSuiteKey[] = L"HKLM\\SOFTWARE\\BRAMOX\\Network_Services\\QOR2";
inline constexpr wchar_t kSuiteDir[] = L"C:\\Program Files\\Bramox\\Network_Services\\QOR2";
inline constexpr wchar_t kResourceDir[] = L"C:\\Program Files\\Bramox\\Network_Services\\QOR2\\Resource";
inline constexpr wchar_t kCompanionPath[] = L"C:\\Windows\\System32\\TavoTest.dll";

// The product with its suite, resource and install folders, the English language
// installed, and two adapters of the network class with their NetCfgInstanceIds.
inline void LoadSmallMachine() {
  auto imported = sim::registry::ImportText(LR"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\BRAMOX\Network_Services\QOR2]
"InstalledDir"="C:\\Program Files\\Bramox\\Network_Services\\QOR2"
"ResourcePath"="C:\\Program Files\\Bramox\\Network_Services\\QOR2\\Resource"
"InstalledLangShortString"="ENU"
"TRACE"=dword:00000001

[HKEY_LOCAL_MACHINE\SOFTWARE\BRAMOX\Network_Services\TAVO]
"InstallDir"="C:\\Program Files\\Bramox\\Network_Services"
"ResDllName"="TavoLang"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\PCI\VEN_B5A0&DEV_0118\3&0001&0&FE]
"DeviceDesc"="Bramox(R) Test Adapter"
"ClassGUID"="{4d36e972-e325-11ce-bfc1-08002be10318}"
"Driver"="{4d36e972-e325-11ce-bfc1-08002be10318}\\0000"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\PCI\VEN_B5A0&DEV_0412\3&0002&0&FF]
"DeviceDesc"="Bramox(R) Test Adapter #2"
"ClassGUID"="{4d36e972-e325-11ce-bfc1-08002be10318}"
"Driver"="{4d36e972-e325-11ce-bfc1-08002be10318}\\0001"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}\0000]
"DriverDesc"="Bramox(R) Test Adapter"
"NetCfgInstanceId"="{11111111-2222-3333-4444-555555555555}"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}\0001]
"DriverDesc"="Bramox(R) Test Adapter #2"
"NetCfgInstanceId"="{66666666-7777-8888-9999-000000000000}"
)");
  ASSERT_TRUE(imported) << imported.error;
  // The module log goes into the suite's folder.
  std::filesystem::create_directories(sim::files::HostPath(kSuiteDir));
}

inline void InstallLanguage(const char* builtFile, const wchar_t* fileName) {
  sim::loader::InstallFile(builtFile, std::wstring(kResourceDir) + L"\\" + fileName);
}

// The messages of a module log (by default the one in the suite's folder), without the
// prefix that ends after the tier.
inline std::vector<std::string> LogMessages(const std::wstring& log = std::wstring(kSuiteDir) + L"\\Gui_TAVO.txt") {
  std::vector<std::string> messages;
  if (!sim::files::Exists(log)) return messages;
  const std::string bytes = sim::files::ReadBytes(log);
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    const size_t tier = line.find("\tTIER ");
    const size_t message = tier == std::string::npos ? std::string::npos : line.find("\t\t", tier);
    messages.push_back(message == std::string::npos ? line : line.substr(message + 2));
    start = end + 2;
  }
  return messages;
}

// Whether some message of the module log contains the text.
// After Device Manager's sheet of a device closed, the module's post-processing thread
// still looks for it for a minute: the virtual minute passes at once, and this thread
// answers meanwhile what the looks ask of its windows (their titles).
inline bool EndTheModulesLookForTheSheet() {
  for (int round = 0; round < 100; ++round) {
    sim::clock::Advance(61000);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (sim::sync::JoinThreads(100)) return true;
  }
  return false;
}

inline bool Logged(const std::string& text) {
  for (const std::string& message : LogMessages())
    if (message.find(text) != std::string::npos) return true;
  return false;
}

// A device information set of the network class with one device, destroyed with the
// object.
class DeviceSet {
 public:
  explicit DeviceSet(const wchar_t* instanceId) : m_set(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_NET, nullptr)) {
    m_data.cbSize = sizeof m_data;
    EXPECT_TRUE(SetupDiOpenDeviceInfoW(m_set, instanceId, nullptr, 0, &m_data)) << GetLastError();
  }
  ~DeviceSet() { SetupDiDestroyDeviceInfoList(m_set); }
  DeviceSet(const DeviceSet&) = delete;
  DeviceSet& operator=(const DeviceSet&) = delete;

  HDEVINFO set() const { return m_set; }
  PSP_DEVINFO_DATA device() { return &m_data; }

  // The class-install parameters of a DIF_PROPERTYCHANGE with that state change.
  void SetStateChange(DWORD stateChange) {
    SP_PROPCHANGE_PARAMS params{};
    params.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    params.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
    params.StateChange = stateChange;
    params.Scope = DICS_FLAG_GLOBAL;
    EXPECT_TRUE(SetupDiSetClassInstallParamsW(m_set, &m_data, &params.ClassInstallHeader, sizeof params));
  }

  void AddInstallFlags(DWORD flags) {
    SP_DEVINSTALL_PARAMS_W params{};
    params.cbSize = sizeof params;
    ASSERT_TRUE(SetupDiGetDeviceInstallParamsW(m_set, &m_data, &params));
    params.Flags |= flags;
    ASSERT_TRUE(SetupDiSetDeviceInstallParamsW(m_set, &m_data, &params));
  }

 private:
  HDEVINFO m_set;
  SP_DEVINFO_DATA m_data{};
};

// The companion loaded as the module on the small machine, with its language library.
class ModuleTest : public testing::Test {
 protected:
  void SetUp() override { FreshMachine(); }

  void TearDown() override {
    if (m_api) m_api->HoldForegroundThreads(false);
    EXPECT_TRUE(sim::sync::JoinThreads(5000)) << "a thread of the module still runs";
  }

  // An empty world with the small machine and the English library, for a test or a case
  // of a table.
  void FreshMachine() {
    if (m_api) m_api->HoldForegroundThreads(false);
    sim::sync::JoinThreads(5000);
    sim::Reset();
    m_api = nullptr;
    m_module = nullptr;
    LoadSmallMachine();
    InstallLanguage(QOR_TAVOLANG_ENU, L"TavoLangENU.dll");
    sim::loader::InstallFile(QOR_TAVO_TESTLIB, kCompanionPath);
  }

  // Loads the companion; its DllMain starts the module.
  const Api& Load() {
    m_module = LoadLibraryW(kCompanionPath);
    EXPECT_NE(m_module, nullptr) << GetLastError();
    if (!m_module) throw std::runtime_error("the module's companion did not load");
    auto testApi = reinterpret_cast<TestApiFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "TestApi")));
    m_api = testApi();
    return *m_api;
  }

  // Frees the companion; its DllMain stops the module unless the entry pinned it.
  BOOL Unload() {
    m_api = nullptr;
    return FreeLibrary(std::exchange(m_module, nullptr));
  }

  DWORD Entry(DI_FUNCTION difCode, HDEVINFO set, PSP_DEVINFO_DATA device, bool postProcessing) {
    using EntryFn = DWORD (*)(DI_FUNCTION, HDEVINFO, PSP_DEVINFO_DATA, PCOINSTALLER_CONTEXT_DATA);
    auto entry = reinterpret_cast<EntryFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "QOR2TAVOEntry")));
    EXPECT_NE(entry, nullptr);
    COINSTALLER_CONTEXT_DATA context{postProcessing ? TRUE : FALSE, NO_ERROR, nullptr};
    return entry ? entry(difCode, set, device, &context) : ~0u;
  }

  DWORD Entry(DI_FUNCTION difCode, DeviceSet& device, bool postProcessing = false) {
    return Entry(difCode, device.set(), device.device(), postProcessing);
  }

  // Each of the four DIF codes the module handles, in both stages, answered NO_ERROR
  // without reaching a handler.
  void ExpectEveryCallIgnored(DeviceSet& device) {
    for (DI_FUNCTION difCode : {DIF_INSTALLDEVICE, DIF_REMOVE, DIF_PROPERTYCHANGE, DIF_ADDPROPERTYPAGE_ADVANCED})
      for (bool post : {false, true})
        EXPECT_EQ(Entry(difCode, device, post), static_cast<DWORD>(NO_ERROR)) << std::hex << difCode << " " << post;
    EXPECT_TRUE(m_api->Calls().empty());
  }

  // The names of the doubles called since the last clear, in order.
  std::vector<std::string> Called() const {
    std::vector<std::string> names;
    for (const HandlerCall& call : m_api->Calls()) names.push_back(call.function);
    return names;
  }

  HMODULE m_module = nullptr;
  const Api* m_api = nullptr;
};

}  // namespace tavotest
