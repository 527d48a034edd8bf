// How the pages find network devices: the driver provider, the device instance id of an
// adapter or a team, and the install flags of the device being handled.
#include <devguid.h>
#include <setupapi.h>
#include <sim/registry.h>
#include <sim/setupapi.h>

#include "../da/da_fixture.h"
#include "pagechecks.h"

namespace {

using datest::Narrow;

// These ids appear again, written out, in the registry text that SetUp imports. A change here
// needs the same change there.
constexpr wchar_t kAdapter[] = L"PCI\\VEN_B5A0&DEV_0A21\\4&1A2B3C&0&00E0";
constexpr wchar_t kAdapterGuid[] = L"{1C4B0E66-8F3A-4E1F-9B43-0F61A7C5D201}";
constexpr wchar_t kSecondGuid[] = L"{7E1D2C3B-4A59-4687-9A8B-C0D1E2F30405}";
constexpr wchar_t kSecondAdapter[] = L"PCI\\VEN_B5A0&DEV_0A21\\4&1A2B3C&0&01E0";
constexpr wchar_t kTeamGuid[] = L"{A0B1C2D3-E4F5-4607-8899-AABBCCDDEEFF}";
constexpr wchar_t kTeamMiniport[] = L"ROOT\\QORTEAM\\0000";

// Two adapters of the maker behind a device with an empty NetCfgInstanceId and one
// without any, and the network connection of a team's virtual miniport.
class DeviceChecks : public datest::DataAccessTest {
 protected:
  void SetUp() override {
    DataAccessTest::SetUp();
    // Each Enum key leads through its Driver value to a numbered class key, which holds the
    // NetCfgInstanceId and the provider name: the first adapter, for instance, leads to 0002. The
    // second adapter has no connection key, so its instance id can come only from the class keys.
    // The team has only a connection key, so its id can come only from there. Backslashes are
    // doubled in the values but not in the key names, as the .reg format wants it.
    auto cImported = sim::registry::ImportText(LR"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\ROOT\BLANK\0000]
"ClassGUID"="{4d36e972-e325-11ce-bfc1-08002be10318}"
"Driver"="{4d36e972-e325-11ce-bfc1-08002be10318}\\0000"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\ROOT\NOID\0000]
"ClassGUID"="{4d36e972-e325-11ce-bfc1-08002be10318}"
"Driver"="{4d36e972-e325-11ce-bfc1-08002be10318}\\0001"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\PCI\VEN_B5A0&DEV_0A21\4&1A2B3C&0&00E0]
"ClassGUID"="{4d36e972-e325-11ce-bfc1-08002be10318}"
"Driver"="{4d36e972-e325-11ce-bfc1-08002be10318}\\0002"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\PCI\VEN_B5A0&DEV_0A21\4&1A2B3C&0&01E0]
"ClassGUID"="{4d36e972-e325-11ce-bfc1-08002be10318}"
"Driver"="{4d36e972-e325-11ce-bfc1-08002be10318}\\0003"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}\0000]
"NetCfgInstanceId"=""
"ProviderName"="Blank Provider"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}\0001]
"ProviderName"="Nameless Provider"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}\0002]
"NetCfgInstanceId"="{1C4B0E66-8F3A-4E1F-9B43-0F61A7C5D201}"
"ProviderName"="Bramox"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}\0003]
"NetCfgInstanceId"="{7E1D2C3B-4A59-4687-9A8B-C0D1E2F30405}"
"ProviderName"="Bramox Second"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Network\{4D36E972-E325-11CE-BFC1-08002BE10318}\{1C4B0E66-8F3A-4E1F-9B43-0F61A7C5D201}\Connection]
"PnpInstanceID"="PCI\\VEN_B5A0&DEV_0A21\\4&1A2B3C&0&00E0"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Network\{4D36E972-E325-11CE-BFC1-08002BE10318}\{A0B1C2D3-E4F5-4607-8899-AABBCCDDEEFF}\Connection]
"PnpInstanceID"="ROOT\\QORTEAM\\0000"
)");
    // A fatal failure in SetUp keeps the test body from running, so no test works on a half-filled
    // registry.
    ASSERT_TRUE(cImported) << cImported.error;
  }

  // Every test of this fixture also checks that registry keys and device information sets were
  // closed again. The counts are taken before the base class tears down.
  void TearDown() override {
    EXPECT_EQ(sim::registry::OpenKeys(), 0u);
    EXPECT_EQ(sim::setupapi::OpenDeviceInfoSets(), 0u);
    DataAccessTest::TearDown();
  }
};

TEST_F(DeviceChecks, TheProviderNameIsThatOfTheDeviceWhoseIdOccursInTheText) {
  const struct {
    std::wstring wsGiven;
    const wchar_t* pszProvider;
  } kCases[] = {
      {kAdapterGuid, L"Bramox"},
      {std::wstring(L"\\DEVICE\\") + kSecondGuid, L"Bramox Second"},
      {L"{1c4b0e66-8f3a-4e1f-9b43-0f61a7c5d201}", L""},  // the search keeps case
      {L"{00000000-0000-0000-0000-000000000000}", L""},
      // An empty NetCfgInstanceId would occur in any text: it matches none.
      {L"", L""},
      {std::wstring(520, L'x') + kAdapterGuid, L""},  // too long to take
  };
  for (const auto& c : kCases) {
    // The stale text shows that the result is emptied when no device matches.
    std::wstring wsProvider = L"stale";
    GetDriverProviderName(c.wsGiven, wsProvider);
    EXPECT_EQ(wsProvider, c.pszProvider) << Narrow(c.wsGiven.substr(0, 60));
  }
}

// The limit lies between 49 and 50 characters: 49 and the terminating null fill a buffer of 50.
// The second call reuses the string that holds the 49 characters, so the expected empty result
// also proves that it was cleared.
TEST_F(DeviceChecks, AProviderNameTooLongForItsBufferIsPassedOver) {
  const std::wstring wsKey =
      L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0002";
  sim::registry::SetString(wsKey, L"ProviderName", std::wstring(49, L'p'));
  std::wstring wsProvider;
  GetDriverProviderName(kAdapterGuid, wsProvider);
  EXPECT_EQ(wsProvider, std::wstring(49, L'p'));
  sim::registry::SetString(wsKey, L"ProviderName", std::wstring(50, L'p'));
  GetDriverProviderName(kAdapterGuid, wsProvider);
  EXPECT_EQ(wsProvider, L"");
}

// On failure the caller's string is left alone, unlike the provider name, which is emptied. Case
// counts here too, and a null id is accepted as an id that is not found.
TEST_F(DeviceChecks, TheInstanceIdComesFromTheClassWalkElseFromTheConnection) {
  // An adapter that is not present must still be found, so the walk may not be limited to present
  // devices.
  sim::setupapi::SetPresent(kSecondAdapter, false);
  const struct {
    const char* pszWhat;
    const wchar_t* pszGuid;
    bool bFound;
    const wchar_t* pszInstanceId;
  } kCases[] = {
      {"an adapter", kAdapterGuid, true, kAdapter},
      {"an adapter that is not present", kSecondGuid, true, kSecondAdapter},
      {"a team's miniport, through its connection", kTeamGuid, true, kTeamMiniport},
      {"the right id in lower case", L"{1c4b0e66-8f3a-4e1f-9b43-0f61a7c5d201}", false, L"unchanged"},
      {"an unknown id", L"{00000000-0000-0000-0000-000000000000}", false, L"unchanged"},
      {"an empty id", L"", false, L"unchanged"},
      {"no id", nullptr, false, L"unchanged"},
  };
  for (const auto& c : kCases) {
    std::wstring wsInstanceId = L"unchanged";
    EXPECT_EQ(getDeviceInstanceValue(c.pszGuid, wsInstanceId), c.bFound) << c.pszWhat;
    EXPECT_EQ(wsInstanceId, c.pszInstanceId) << c.pszWhat;
  }
}

// The connection key exists but lacks its PnpInstanceID value. The 2 at the end of the logged text
// is ERROR_FILE_NOT_FOUND. The team function is called directly, so the class walk plays no part.
TEST_F(DeviceChecks, AConnectionWithoutItsInstanceIdIsNotFound) {
  sim::registry::CreateKey(
      L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\"
      L"{11111111-2222-3333-4444-555555555555}\\Connection");
  std::wstring wsInstanceId = L"unchanged";
  EXPECT_FALSE(getDeviceInstanceValue_Team(L"{11111111-2222-3333-4444-555555555555}", wsInstanceId));
  EXPECT_EQ(wsInstanceId, L"unchanged");
  EXPECT_TRUE(Logged("No PnpInstanceID for the connection {11111111-2222-3333-4444-555555555555}: 2"));
}

TEST_F(DeviceChecks, InstallFlagsAreAddedToThoseTheDeviceHas) {
  HDEVINFO hDevInfo = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_NET, nullptr);
  ASSERT_NE(hDevInfo, INVALID_HANDLE_VALUE);
  SP_DEVINFO_DATA cDevice{};
  // SetupAPI checks cbSize to recognize the structure, so it has to be set before the call, here
  // and for the install parameters below.
  cDevice.cbSize = sizeof(cDevice);
  ASSERT_TRUE(SetupDiOpenDeviceInfoW(hDevInfo, kAdapter, nullptr, 0, &cDevice));
  SP_DEVINSTALL_PARAMS_W cParams{};
  cParams.cbSize = sizeof(cParams);
  ASSERT_TRUE(SetupDiGetDeviceInstallParamsW(hDevInfo, &cDevice, &cParams));
  // One flag is set beforehand so that the test can tell adding flags from replacing them.
  cParams.Flags |= DI_NEEDRESTART;
  ASSERT_TRUE(SetupDiSetDeviceInstallParamsW(hDevInfo, &cDevice, &cParams));

  // The third argument goes to Flags and the fourth to FlagsEx. A zero leaves that field as it is,
  // so each call must keep what the other one added.
  EXPECT_EQ(SetDevInstallFlags(hDevInfo, &cDevice, 0, DI_FLAGSEX_POWERPAGE_ADDED), 1);
  EXPECT_EQ(SetDevInstallFlags(hDevInfo, &cDevice, DI_NEEDREBOOT, 0), 1);
  SP_DEVINSTALL_PARAMS_W cAfter{};
  cAfter.cbSize = sizeof(cAfter);
  ASSERT_TRUE(SetupDiGetDeviceInstallParamsW(hDevInfo, &cDevice, &cAfter));
  // The mask limits the comparison to the two flags of interest, since the device may carry
  // others.
  EXPECT_EQ(cAfter.Flags & (DI_NEEDRESTART | DI_NEEDREBOOT), static_cast<DWORD>(DI_NEEDRESTART | DI_NEEDREBOOT));
  EXPECT_EQ(cAfter.FlagsEx & DI_FLAGSEX_POWERPAGE_ADDED, static_cast<DWORD>(DI_FLAGSEX_POWERPAGE_ADDED));
  // The set has to be gone before TearDown counts the open ones.
  SetupDiDestroyDeviceInfoList(hDevInfo);

  // An invalid handle gives 0 and a logged 6, which is ERROR_INVALID_HANDLE.
  EXPECT_EQ(SetDevInstallFlags(INVALID_HANDLE_VALUE, nullptr, 0, DI_FLAGSEX_POWERPAGE_ADDED), 0);
  EXPECT_TRUE(Logged("SetupDiGetDeviceInstallParams FAILED: 6"));
}

}  // namespace
