// devmgr's DeviceProperties_RunDLLW: loaded from the system folder by name, it opens
// the sheet of the device its command line names.
#include <gmock/gmock.h>
#include <sim/devmgr.h>
#include <sim/loader.h>
#include <sim/machine.h>
#include <sim/user32.h>
#include <windows.h>
#include <prsht.h>

namespace {

using RunDll = void(WINAPI*)(HWND, HINSTANCE, LPCWSTR, int);

// ShowWindow's commands as the callers pass them.
constexpr int kShow = 5, kShowNormal = 1;

constexpr const wchar_t* kAdapter = L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE";
constexpr const wchar_t* kAdapterSheet = L"Bramox(R) Ethernet Connection E-118 Properties";

// The sheet DeviceProperties_RunDLLW shows is modal: the user closes it from inside its
// loop, once it waits for input.
void CancelTheSheetWhenShown(bool* shown) {
  sim::user32::WhenIdle([shown] {
    HWND sheet = FindWindowW(nullptr, kAdapterSheet);
    *shown = sheet && IsWindowVisible(sheet);
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  });
}

class DevmgrTest : public testing::Test {
 protected:
  void SetUp() override {
    auto loaded = sim::LoadMachine(QOR_SAMPLE_MACHINE_DIR);
    ASSERT_TRUE(loaded) << loaded.error;
    sim::loader::InstallFile(QOR_DEVMGR_MODULE, L"C:\\Windows\\System32\\devmgr.dll");
    m_devmgr = LoadLibraryW(L"C:\\Windows\\System32\\devmgr.DLL");
    ASSERT_NE(m_devmgr, nullptr);
    m_runDll = reinterpret_cast<RunDll>(reinterpret_cast<void*>(GetProcAddress(m_devmgr, "DeviceProperties_RunDLLW")));
    ASSERT_NE(m_runDll, nullptr);
  }
  void TearDown() override { FreeLibrary(m_devmgr); }

  HMODULE m_devmgr = nullptr;
  RunDll m_runDll = nullptr;
};

TEST_F(DevmgrTest, TheModuleIsFoundByItsNameOnceLoaded) {
  EXPECT_EQ(GetModuleHandleW(L"devmgr"), m_devmgr);
  EXPECT_EQ(GetModuleHandleW(L"DEVMGR.DLL"), m_devmgr);
}

TEST_F(DevmgrTest, TheDeviceOfTheCommandLineGetsItsSheet) {
  HWND owner = reinterpret_cast<HWND>(0x5550);
  std::wstring line = std::wstring(L"/MachineName \"\" /DeviceID ") + kAdapter;
  bool shown = false;
  CancelTheSheetWhenShown(&shown);
  m_runDll(owner, m_devmgr, line.c_str(), kShow);
  EXPECT_TRUE(shown) << "the call returns once the sheet is closed";
  auto calls = sim::devmgr::RunDllCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].owner, owner);
  EXPECT_EQ(calls[0].instance, m_devmgr);
  EXPECT_EQ(calls[0].commandLine, line);
  EXPECT_EQ(calls[0].showCommand, kShow);
  EXPECT_EQ(calls[0].machine, L"");
  EXPECT_EQ(calls[0].deviceId, kAdapter);
  EXPECT_TRUE(calls[0].opened);
  auto sheets = sim::devmgr::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].device, kAdapter);
  EXPECT_EQ(sheets[0].owner, owner);
}

TEST_F(DevmgrTest, CommandLinesThatOpenNoSheet) {
  struct Case {
    const char* name;
    std::wstring line;
    std::wstring device;
  } cases[] = {
      {"a device the machine lacks, as a team's NetCfgInstanceId would be",
       L"/MachineName \"\" /DeviceID {4475828A-7BBE-4AA0-AB46-86328C6D7579}",
       L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}"},
      {"another machine", std::wstring(L"/MachineName OTHER-HOST /DeviceID ") + kAdapter, kAdapter},
      {"no device", L"/MachineName \"\" /DeviceID", L""},
      {"an empty line, as a command line too long to copy arrives", L"", L""},
      {"an unknown field", std::wstring(L"/Device ") + kAdapter, L""},
  };
  for (const Case& c : cases) m_runDll(nullptr, m_devmgr, c.line.c_str(), kShow);
  auto calls = sim::devmgr::RunDllCalls();
  ASSERT_EQ(calls.size(), std::size(cases));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_FALSE(calls[i].opened) << cases[i].name;
    EXPECT_EQ(calls[i].deviceId, cases[i].device) << cases[i].name;
  }
  EXPECT_TRUE(sim::devmgr::Sheets().empty());
}

TEST_F(DevmgrTest, TheLocalMachineByNameAndAQuotedDeviceId) {
  std::wstring line = std::wstring(L"/MachineName \\\\win-host /DeviceID \"") + kAdapter + L"\"";
  bool shown = false;
  CancelTheSheetWhenShown(&shown);
  m_runDll(nullptr, m_devmgr, line.c_str(), kShowNormal);
  EXPECT_TRUE(shown);
  auto calls = sim::devmgr::RunDllCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].machine, L"\\\\win-host");
  EXPECT_TRUE(calls[0].opened);
}

}  // namespace
