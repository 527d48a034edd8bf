// The module's global objects: built when the module is loaded, after the logs, in a
// fixed order, and destroyed in the reverse one when it is unloaded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/faults.h>
#include <sim/files.h>
#include <sim/loader.h>
#include <sim/system.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tavo_fixture.h"

namespace {

using testing::ElementsAre;

constexpr wchar_t kModulePath[] = L"C:\\Program Files\\Bramox\\TAVO\\TavoGlobals.dll";

// The module fills this through a pointer, so the order and size of the fields must match the
// struct its export writes.
struct TestGlobalState {
  bool bHandlesNull;
  bool bHasPropPageData;
  bool bHelpBrowserRefreshed;
};

// The messages of the module log that name one of the globals.
std::vector<std::string> GlobalsLogMessages() {
  wchar_t szTemp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, szTemp);
  std::vector<std::string> vMessages;
  // GetTempPathW ends its path with a backslash, so the file name is joined on directly. Messages
  // keep the order of the log, which the order test relies on.
  for (const std::string& sMessage : tavotest::LogMessages(std::wstring(szTemp) + L"Gui_TAVO.txt"))
    for (const char* pszGlobal : {"CGlobalVariable", "CTAVOCustomPage", "team of the global list"})
      if (sMessage.find(pszGlobal) != std::string::npos) {
        vMessages.push_back(sMessage);
        // A message that names two of the globals is still taken once.
        break;
      }
  return vMessages;
}

class ModuleGlobals : public testing::Test {
 protected:
  void SetUp() override { sim::loader::InstallFile(QOR_TAVO_GLOBALS_TESTLIB, kModulePath); }

  // The cast goes through void* because FARPROC and the wanted function type are unrelated. The
  // name must be one the module exports, since callers call the result at once.
  template <typename TFunction>
  static TFunction* Export(HMODULE hModule, const char* pszName) {
    return reinterpret_cast<TFunction*>(reinterpret_cast<void*>(GetProcAddress(hModule, pszName)));
  }

  // Each call loads and unloads the module, so the globals are built anew under whatever faults or
  // system version the test has set by then. The state is copied out before FreeLibrary; a failed
  // load is reported and leaves every flag false.
  static TestGlobalState StateAfterLoad() {
    TestGlobalState cState{};
    HMODULE hModule = LoadLibraryW(kModulePath);
    EXPECT_NE(hModule, nullptr);
    if (!hModule) return cState;
    Export<void(TestGlobalState*)>(hModule, "TestReadGlobalState")(&cState);
    FreeLibrary(hModule);
    return cState;
  }
};

TEST_F(ModuleGlobals, BuiltInOrderAndDestroyedInReverse) {
  HMODULE hModule = LoadLibraryW(kModulePath);
  ASSERT_NE(hModule, nullptr);
  // The team gives the list something to delete, which makes the list's own place in the
  // destruction order visible in the log.
  Export<void()>(hModule, "TestAddTeamToGlobalList")();
  ASSERT_TRUE(FreeLibrary(hModule));

  // Read only after the unload, so that the destructors' lines are there. The team goes before the
  // custom page, and the global variable, built first, goes last.
  EXPECT_THAT(GlobalsLogMessages(),
              ElementsAre("Entering CGlobalVariable::CGlobalVariable()", "Exiting CGlobalVariable::CGlobalVariable()",
                          "ENTRY:  CTAVOCustomPage::CTAVOCustomPage", "EXIT:  CTAVOCustomPage::CTAVOCustomPage",
                          "a team of the global list is deleted", "ENTRY:  CTAVOCustomPage::~CTAVOCustomPage",
                          "EXIT:  CTAVOCustomPage::~CTAVOCustomPage", "Entering CGlobalVariable::~CGlobalVariable()",
                          "Exiting CGlobalVariable::~CGlobalVariable()"));
}

TEST_F(ModuleGlobals, GlobalVariableStartsWithoutLibrariesAndWithItsBlock) {
  TestGlobalState cState = StateAfterLoad();
  EXPECT_TRUE(cState.bHandlesNull);
  EXPECT_TRUE(cState.bHasPropPageData);
  EXPECT_TRUE(cState.bHelpBrowserRefreshed);

  // Set after the first load was checked. StateAfterLoad also expects the load itself to succeed,
  // so a module that refused to load would fail here too.
  sim::faults::Fail("HeapAlloc", 0);
  EXPECT_FALSE(StateAfterLoad().bHasPropPageData) << "the module goes on without the block";
}

TEST_F(ModuleGlobals, HelpBrowserWaitsForItsRefreshOnlyOnServer2012x64) {
  sim::system::SetProcessorArchitecture(PROCESSOR_ARCHITECTURE_AMD64);
  sim::system::SetVersion(6, 2, 9200, VER_NT_SERVER);
  EXPECT_FALSE(StateAfterLoad().bHelpBrowserRefreshed);
  // Version 6.3 is Server 2012 R2. The architecture stays x64, so only the version can change the
  // answer.
  sim::system::SetVersion(6, 3, 9600, VER_NT_SERVER);
  EXPECT_TRUE(StateAfterLoad().bHelpBrowserRefreshed);
}

}  // namespace
