/*
 * Puts a simulated machine with the companion in place under each sheet test and drives the module
 * through its exported entry. SetUp must run first: it loads the machine, installs and loads the
 * library, and tells the module through its exported table what kind each device is. AddPages then
 * stores a request in the device's class install parameters, runs Entry and reads the same
 * parameters back. TearDown waits for the module's threads and does not unload it.
 */
#pragma once
// The sheet tests: the sample machine, and the module's companion with doubles of the
// device kinds, sheet search and tab sets (testlib/sheet_doubles.cpp) loaded as the
// platform loads a co-installer.
#include <gtest/gtest.h>
#include <setupapi.h>
#include <sim/loader.h>
#include <sim/machine.h>
#include <sim/sync.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sheet_test_api.h"
#include "tavo_fixture.h"

namespace tavotest {

// Devices of the sample machine with their NetCfgInstanceIds.
inline constexpr wchar_t kE118[] = L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE";
inline constexpr wchar_t kE118Guid[] = L"{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}";
inline constexpr wchar_t kE118Name[] = L"Bramox(R) Ethernet Connection E-118";
inline constexpr wchar_t kPartition[] = L"PCI\\VEN_B5A0&DEV_2640&SUBSYS_0001B5A0&REV_02\\4&1C3A5E07&0&00E0";
inline constexpr wchar_t kPartitionGuid[] = L"{05DCD7D6-11C4-4846-A431-7645DD1A5ABD}";
inline constexpr wchar_t kTeam[] = L"ROOT\\BRMX_TLXMP\\0000";
inline constexpr wchar_t kTeamGuid[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";
inline constexpr wchar_t kAdapterVLAN[] = L"ROOT\\BRMX_VLANMP\\0000";
inline constexpr wchar_t kAdapterVLANGuid[] = L"{70A319D5-A4AF-452C-8A0A-F6823BED061D}";
// This parent adapter is not among the devices listed here, so only its GUID is given.
inline constexpr wchar_t kAdapterVLANParent[] = L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";
inline constexpr wchar_t kAdapterVLANName[] = L"Bramox(R) Server Adapter S-412 - VLAN : Management";
inline constexpr wchar_t kTeamVLAN[] = L"ROOT\\BRMX_VLANMP\\0001";
inline constexpr wchar_t kTeamVLANGuid[] = L"{0CCE6BD0-9245-4030-A3B3-F41E4E130C78}";
inline constexpr wchar_t kSheetCompanion[] = L"C:\\Windows\\System32\\TavoSheet.dll";

class SheetTest : public testing::Test {
 protected:
  void SetUp() override {
    auto loaded = sim::LoadMachine(QOR_BUILT_SAMPLE_MACHINE_DIR);
    ASSERT_TRUE(loaded) << loaded.error;
    // The file must be on the simulated disk before LoadLibraryW can find it.
    sim::loader::InstallFile(QOR_TAVO_SHEET_TESTLIB, kSheetCompanion);
    m_module = LoadLibraryW(kSheetCompanion);
    ASSERT_NE(m_module, nullptr) << GetLastError();
    // The detour through void* keeps compilers from warning about a cast between unrelated
    // function types.
    auto sheetApi = reinterpret_cast<SheetApiFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "SheetApi")));
    ASSERT_NE(sheetApi, nullptr);
    m_api = sheetApi();
    // Kind 0 marks the ports, 1 the team and 2 the VLANs. Only the VLANs name a parent, and the
    // last argument is 1 just for the VLAN whose parent is the team.
    m_api->SetDeviceKind(kE118, 0, L"", 0);
    m_api->SetDeviceKind(kPartition, 0, L"", 0);
    m_api->SetDeviceKind(kTeam, 1, L"", 0);
    m_api->SetDeviceKind(kAdapterVLAN, 2, kAdapterVLANParent, 0);
    m_api->SetDeviceKind(kTeamVLAN, 2, kTeamGuid, 1);
  }
  void TearDown() override { EXPECT_TRUE(sim::sync::JoinThreads(5000)) << "a thread of the module still runs"; }

  DWORD Entry(DI_FUNCTION difCode, DeviceSet& device, bool postProcessing) {
    using EntryFn = DWORD (*)(DI_FUNCTION, HDEVINFO, PSP_DEVINFO_DATA, PCOINSTALLER_CONTEXT_DATA);
    auto entry = reinterpret_cast<EntryFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "QOR2TAVOEntry")));
    // Throws because the ASSERT macros need a function that returns void.
    if (!entry) throw std::runtime_error("the companion has no entry");
    // The context is new for each call, so no private data passes from pre-processing to
    // post-processing.
    COINSTALLER_CONTEXT_DATA context{postProcessing ? TRUE : FALSE, NO_ERROR, nullptr};
    return entry(difCode, device.set(), device.device(), &context);
  }

  // The pre-processing of a sheet's opening with the pages already there, as Device
  // Manager makes it; the pages the data holds afterwards.
  std::vector<HPROPSHEETPAGE> AddPages(DeviceSet& device, std::vector<HPROPSHEETPAGE> before = {}) {
    SP_ADDPROPERTYPAGE_DATA data{};
    // setupapi expects the size of the header here, not of the whole record.
    data.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    data.ClassInstallHeader.InstallFunction = DIF_ADDPROPERTYPAGE_ADVANCED;
    // The record has room for 20 handles, so `before` may hold no more than that.
    for (HPROPSHEETPAGE page : before) data.DynamicPages[data.NumDynamicPages++] = page;
    EXPECT_TRUE(SetupDiSetClassInstallParamsW(device.set(), device.device(), &data.ClassInstallHeader, sizeof data));
    EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, device, false), ERROR_DI_POSTPROCESSING_REQUIRED);
    // Cleared so that the pages returned can only come from the stored parameters.
    data = {};
    data.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    EXPECT_TRUE(SetupDiGetClassInstallParamsW(device.set(), device.device(), &data.ClassInstallHeader, sizeof data,
                                              nullptr));
    return {data.DynamicPages, data.DynamicPages + data.NumDynamicPages};
  }

  HMODULE m_module = nullptr;
  const SheetApi* m_api = nullptr;
};

}  // namespace tavotest
