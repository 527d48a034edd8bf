// The module itself, as the build assembles it into the sample machine: Device Manager
// of the stand-in loads it as the co-installer of an adapter and makes its DIF calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/clock.h>
#include <sim/devmgr.h>
#include <sim/loader.h>
#include <sim/machine.h>
#include <sim/setupapi.h>
#include <sim/sync.h>

#include <ostream>

#include "tavo_fixture.h"

namespace tavotest {
namespace {

using testing::ElementsAre;

// The sample machine's on-board adapter, with the module as its co-installer.
constexpr wchar_t kE118[] = L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE";
constexpr wchar_t kEntry[] = L"QOR2TAVO.dll,QOR2TAVOEntry";
constexpr wchar_t kModule[] = L"C:\\Windows\\System32\\QOR2TAVO.dll";

struct Step {
  DI_FUNCTION function;
  std::wstring installer;
  bool post;
  DWORD result;
  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Step& step) {
  return out << "{" << std::hex << step.function << " " << testing::PrintToString(step.installer)
             << (step.post ? " post -> " : " pre -> ") << step.result << "}";
}

std::vector<Step> Steps() {
  std::vector<Step> steps;
  for (const auto& call : sim::setupapi::InstallerCalls())
    steps.push_back({call.function, call.installer, call.postProcessing, call.result});
  sim::setupapi::ClearInstallerCalls();
  return steps;
}

class DeviceManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    auto loaded = sim::LoadMachine(QOR_BUILT_SAMPLE_MACHINE_DIR);
    ASSERT_TRUE(loaded) << loaded.error;
    // The stand-in's sheet closes at once: the module's thread waits its minute for it
    // in virtual time.
    sim::clock::Freeze(SYSTEMTIME{2026, 3, 1, 2, 10, 0, 0, 0});
  }
  void TearDown() override {
    EXPECT_TRUE(sim::sync::JoinThreads(5000));
    // The pinned module never ends here: its ActiveX host class, which its end would
    // unregister, goes with the test.
    UnregisterClassW(L"AtlAxWin140", GetModuleHandleW(kModule));
  }

  const std::wstring m_class = sim::setupapi::kClassInstaller;
};

TEST_F(DeviceManagerTest, TheModuleAnswersTheDifCallsOfAnAdapter) {
  sim::devmgr::Sheet sheet = sim::devmgr::OpenProperties(kE118);
  ASSERT_TRUE(EndTheModulesLookForTheSheet());
  EXPECT_THAT(Steps(), ElementsAre(Step{DIF_ADDPROPERTYPAGE_ADVANCED, kEntry, false, ERROR_DI_POSTPROCESSING_REQUIRED},
                                   Step{DIF_ADDPROPERTYPAGE_ADVANCED, m_class, false, NO_ERROR},
                                   Step{DIF_ADDPROPERTYPAGE_ADVANCED, kEntry, true, NO_ERROR}));
  EXPECT_EQ(sheet.pagesResult, static_cast<DWORD>(NO_ERROR));

  EXPECT_EQ(sim::devmgr::Disable(kE118).result, static_cast<DWORD>(NO_ERROR));
  EXPECT_THAT(Steps(), ElementsAre(Step{DIF_PROPERTYCHANGE, kEntry, false, NO_ERROR},
                                   Step{DIF_PROPERTYCHANGE, m_class, false, NO_ERROR}));
  EXPECT_EQ(sim::devmgr::Enable(kE118).result, static_cast<DWORD>(NO_ERROR));
  EXPECT_THAT(Steps(), ElementsAre(Step{DIF_PROPERTYCHANGE, kEntry, false, NO_ERROR},
                                   Step{DIF_PROPERTYCHANGE, m_class, false, NO_ERROR}));
  EXPECT_EQ(sim::devmgr::Remove(kE118).result, static_cast<DWORD>(NO_ERROR));
  EXPECT_THAT(Steps(), ElementsAre(Step{DIF_REMOVE, kEntry, false, NO_ERROR}, Step{DIF_REMOVE, m_class, false, NO_ERROR}));

  // The module came from the system folder with its English library, and stays.
  std::vector<sim::loader::LoadedModule> modules = sim::loader::LoadedModules();
  ASSERT_FALSE(modules.empty());
  EXPECT_EQ(modules[0].path, kModule);
  EXPECT_TRUE(modules[0].pinned);
  EXPECT_TRUE(modules[0].threadCallsDisabled);
  EXPECT_TRUE(Logged("DIF_CODE value: 0023"));
  EXPECT_TRUE(Logged("DIF_CODE value: 0005"));
  EXPECT_EQ(sim::setupapi::OpenDeviceInfoSets(), 0u);
}

TEST_F(DeviceManagerTest, TheModuleExportsItsEntryUndecorated) {
  HMODULE module = LoadLibraryW(kModule);
  ASSERT_NE(module, nullptr) << GetLastError();
  EXPECT_NE(GetProcAddress(module, "QOR2TAVOEntry"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "IsAdministrator"), nullptr) << "the module's helpers stay inside";
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
}  // namespace tavotest
