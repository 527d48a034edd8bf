// SetupDiCallClassInstaller: the co-installers registered for a device, the class
// installer the stand-in plays, and what the journal shows of them.
#include <gmock/gmock.h>
#include <sim/debug.h>
#include <sim/registry.h>

#include "setupapi_fixture.h"

namespace setupapi_test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ClassInstallerTest : public OneDevice {
 protected:
  void SetUp() override {
    OneDevice::SetUp();
    m_first = InstallCoInstaller(L"COFIRST");
    m_second = InstallCoInstaller(L"COSECOND");
    RegisterCoInstallers(kPciAdapterDriverKey, {m_first, m_second});
  }

  bool Call(DI_FUNCTION function) { return SetupDiCallClassInstaller(function, m_list.get(), &m_data); }

  bool ChangeState(DWORD state) {
    SP_PROPCHANGE_PARAMS params{};
    params.ClassInstallHeader = {sizeof(SP_CLASSINSTALL_HEADER), DIF_PROPERTYCHANGE};
    params.StateChange = state;
    params.Scope = DICS_FLAG_GLOBAL;
    EXPECT_TRUE(SetupDiSetClassInstallParamsW(m_list.get(), &m_data, &params.ClassInstallHeader, sizeof params));
    return Call(DIF_PROPERTYCHANGE);
  }

  std::wstring m_first, m_second;
  const std::wstring m_class = sim::setupapi::kClassInstaller;
};

TEST_F(ClassInstallerTest, CoInstallersThenTheClassInstallerThenPostProcessingInReverse) {
  SetCoInstallerAnswer(L"COFIRST", L"PRE", L"post");
  SetCoInstallerAnswer(L"COSECOND", L"PRE", L"post");
  ASSERT_TRUE(Call(DIF_INSTALLDEVICE)) << GetLastError();
  EXPECT_THAT(Steps(), ElementsAre(Step{DIF_INSTALLDEVICE, m_first, false, 0, ERROR_DI_POSTPROCESSING_REQUIRED},
                                   Step{DIF_INSTALLDEVICE, m_second, false, 0, ERROR_DI_POSTPROCESSING_REQUIRED},
                                   Step{DIF_INSTALLDEVICE, m_class, false, 0, NO_ERROR},
                                   Step{DIF_INSTALLDEVICE, m_second, true, NO_ERROR, NO_ERROR},
                                   Step{DIF_INSTALLDEVICE, m_first, true, NO_ERROR, NO_ERROR}));
  // Each copy finds in post-processing the value it left in pre-processing.
  EXPECT_THAT(sim::debug::Output(),
              ElementsAre(L"COFIRST pre 2", L"COSECOND pre 2", L"COSECOND post 2 result=0 private=kept",
                          L"COFIRST post 2 result=0 private=kept"));
}

TEST_F(ClassInstallerTest, OnlyTheCoInstallersThatAskedArePostProcessed) {
  SetCoInstallerAnswer(L"COSECOND", L"PRE", L"post");
  ASSERT_TRUE(Call(DIF_PROPERTIES));
  EXPECT_THAT(Steps(), ElementsAre(Step{DIF_PROPERTIES, m_first, false, 0, NO_ERROR},
                                   Step{DIF_PROPERTIES, m_second, false, 0, ERROR_DI_POSTPROCESSING_REQUIRED},
                                   Step{DIF_PROPERTIES, m_class, false, 0, NO_ERROR},
                                   Step{DIF_PROPERTIES, m_second, true, NO_ERROR, NO_ERROR}));
}

TEST_F(ClassInstallerTest, AFailedPreProcessingStopsTheRequestButPostProcessesTheEarlierOnes) {
  SetCoInstallerAnswer(L"COFIRST", L"PRE", L"post");
  SetCoInstallerAnswer(L"COSECOND", L"PRE", L"E0000232");
  ASSERT_TRUE(ChangeState(DICS_DISABLE) == false);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_REMOVE_DEVINST));
  EXPECT_THAT(Steps(), ElementsAre(Step{DIF_PROPERTYCHANGE, m_first, false, 0, ERROR_DI_POSTPROCESSING_REQUIRED},
                                   Step{DIF_PROPERTYCHANGE, m_second, false, 0, ERROR_CANT_REMOVE_DEVINST},
                                   Step{DIF_PROPERTYCHANGE, m_first, true, ERROR_CANT_REMOVE_DEVINST,
                                        ERROR_CANT_REMOVE_DEVINST}));
  EXPECT_FALSE(sim::setupapi::StatusOf(kPciAdapter).disabled);
}

TEST_F(ClassInstallerTest, PostProcessingHasTheLastWord) {
  SetCoInstallerAnswer(L"COFIRST", L"PRE", L"post");
  SetCoInstallerAnswer(L"COFIRST", L"POST", L"5");
  EXPECT_FALSE(Call(DIF_INSTALLDEVICE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(ClassInstallerTest, ACoInstallerThatCannotBeLoadedIsPassedOver) {
  RegisterCoInstallers(kPciAdapterDriverKey,
                       {L"MISSING.dll,Entry", m_first.substr(0, m_first.find(L',')) + L",NoSuchEntry", m_second});
  ASSERT_TRUE(Call(DIF_INSTALLDEVICE));
  auto calls = sim::setupapi::InstallerCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_FALSE(calls[0].loaded);
  EXPECT_EQ(calls[0].result, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(calls[1].loaded);
  EXPECT_EQ(calls[1].result, static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(calls[2].installer, m_second);
  EXPECT_EQ(calls[3].installer, m_class);
}

TEST_F(ClassInstallerTest, CoInstallersComeFromTheSystemFolderOnly) {
  sim::loader::InstallFile(QOR_TEST_COINSTALLER, L"C:\\Temp\\COTEMP.dll");
  RegisterCoInstallers(kPciAdapterDriverKey,
                       {L"C:\\Temp\\COTEMP.dll,TestCoInstaller", L"..\\..\\Temp\\COTEMP.dll,TestCoInstaller"});
  ASSERT_TRUE(Call(DIF_INSTALLDEVICE));
  auto calls = sim::setupapi::InstallerCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_FALSE(calls[0].loaded);
  EXPECT_FALSE(calls[1].loaded);
  EXPECT_THAT(sim::debug::Output(), IsEmpty());
}

TEST_F(ClassInstallerTest, ClassCoInstallersComeFirstAndStayLoadedWithTheSet) {
  std::wstring classOne = InstallCoInstaller(L"COCLASS");
  sim::registry::SetMultiString(L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\CoDeviceInstallers",
                                L"{4D36E972-E325-11CE-BFC1-08002BE10318}", {classOne});
  ASSERT_TRUE(Call(DIF_INSTALLDEVICE));
  ASSERT_TRUE(Call(DIF_INSTALLDEVICE));
  auto calls = Steps();
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[0].installer, classOne);
  EXPECT_EQ(calls[1].installer, m_first);
  size_t loaded = 0;
  for (const auto& module : sim::loader::LoadedModules()) loaded += module.path.ends_with(L".dll");
  EXPECT_EQ(loaded, 3u);
}

TEST_F(ClassInstallerTest, TheCoInstallersAreFreedWithTheSet) {
  ASSERT_TRUE(Call(DIF_INSTALLDEVICE));
  EXPECT_EQ(sim::loader::LoadedModules().size(), 2u);
  {
    DeviceList other(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_NET, nullptr));
    SP_DEVINFO_DATA data = other.Open(kPciAdapter);
    ASSERT_TRUE(SetupDiCallClassInstaller(DIF_INSTALLDEVICE, other.get(), &data));
  }
  EXPECT_EQ(sim::loader::LoadedModules().size(), 2u);
  EXPECT_EQ(sim::loader::LoadedModules()[0].references, 1u);
}

TEST_F(ClassInstallerTest, TheClassInstallerDisablesAndEnablesInConfigFlags) {
  ASSERT_TRUE(ChangeState(DICS_DISABLE));
  auto status = sim::setupapi::StatusOf(kPciAdapter);
  EXPECT_TRUE(status.disabled);
  EXPECT_TRUE(status.present);
  EXPECT_EQ(status.problem, 22u);
  EXPECT_EQ(sim::registry::GetValue(EnumKey(kPciAdapter), L"ConfigFlags")->data[0], 1);
  ASSERT_TRUE(ChangeState(DICS_ENABLE));
  EXPECT_FALSE(sim::setupapi::StatusOf(kPciAdapter).disabled);
  // Starting and restarting the driver leave nothing behind.
  ASSERT_TRUE(ChangeState(DICS_PROPCHANGE));
  EXPECT_FALSE(sim::setupapi::StatusOf(kPciAdapter).disabled);
}

TEST_F(ClassInstallerTest, APropertyChangeWithoutItsParametersFails) {
  EXPECT_FALSE(Call(DIF_PROPERTYCHANGE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_CLASSINSTALL_PARAMS));
  EXPECT_EQ(Steps().back(), (Step{DIF_PROPERTYCHANGE, m_class, false, 0, ERROR_NO_CLASSINSTALL_PARAMS}));
}

TEST_F(ClassInstallerTest, RemovalTakesTheDeviceItsDriverKeyAndItsConnection) {
  ASSERT_TRUE(Call(DIF_REMOVE));
  EXPECT_FALSE(sim::setupapi::StatusOf(kPciAdapter).exists);
  EXPECT_FALSE(sim::registry::KeyExists(kPciAdapterDriverKey));
  EXPECT_FALSE(sim::registry::KeyExists(
      L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\"
      L"{11111111-2222-3333-4444-555555555555}"));
  EXPECT_TRUE(sim::setupapi::StatusOf(kRootAdapter).exists);
  EXPECT_THAT(m_list.InstanceIds(), IsEmpty());
  SetLastError(0);
  EXPECT_FALSE(Call(DIF_INSTALLDEVICE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_DEVINST));
}

TEST_F(ClassInstallerTest, AFailedRemovalKeepsTheDevice) {
  SetCoInstallerAnswer(L"COFIRST", L"PRE", L"E0000232");
  EXPECT_FALSE(Call(DIF_REMOVE));
  EXPECT_TRUE(sim::setupapi::StatusOf(kPciAdapter).exists);
}

}  // namespace
}  // namespace setupapi_test
