#pragma once
// The removal's and the exports' tests: the sample machine, the removal's companion of
// the tests loaded as the module, its devices told apart as the registry says, and the
// effects a removal leaves: message boxes, sibling-library calls, page refreshes.
#include <gtest/gtest.h>
#include <sim/loader.h>
#include <sim/machine.h>
#include <sim/provider.h>
#include <sim/siblings.h>
#include <sim/sync.h>
#include <sim/user32.h>
#include <sim/wbem.h>
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "removal_test_api.h"
#include "tavo_fixture.h"

namespace tavotest {

// The devices have a namespace of their own: other fixtures of this program name the
// same devices with other types, and inline variables of one name are one object.
namespace removaldevices {

struct SampleDevice {
  const wchar_t* instance;
  const wchar_t* id;  // its NetCfgInstanceId
};

inline constexpr SampleDevice kE118{L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE",
                                    L"{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}"};
inline constexpr SampleDevice kPrimary{L"PCI\\VEN_B5A0&DEV_0412&SUBSYS_0002B5A0&REV_01\\4&3B9D7E21&0&0018",
                                       L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}"};
inline constexpr SampleDevice kSecondary{L"PCI\\VEN_B5A0&DEV_0412&SUBSYS_0002B5A0&REV_01\\4&3B9D7E21&0&0118",
                                         L"{3486D5C3-C568-42CE-B78E-BB5AA6050C01}"};
inline constexpr SampleDevice kTeam{L"ROOT\\BRMX_TLXMP\\0000", L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}"};
// VLAN 20 on the primary member, and VLAN 100 on the team.
inline constexpr SampleDevice kManagementVlan{L"ROOT\\BRMX_VLANMP\\0000", L"{70A319D5-A4AF-452C-8A0A-F6823BED061D}"};
inline constexpr SampleDevice kStorageVlan{L"ROOT\\BRMX_VLANMP\\0001", L"{0CCE6BD0-9245-4030-A3B3-F41E4E130C78}"};
}  // namespace removaldevices
using namespace removaldevices;

inline constexpr wchar_t kManagementVlanKey[] =
    L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0008";
inline constexpr wchar_t kRemovalCompanionPath[] = L"C:\\Windows\\System32\\TavoRemovalTest.dll";

class RemovalTest : public testing::Test {
 protected:
  void SetUp() override { FreshWorld(); }
  void TearDown() override { Unload(); }

  // The sample machine with the companion loaded as the module; for a test or a case.
  void FreshWorld() {
    Unload();
    sim::Reset();
    auto loaded = sim::LoadMachine(QOR_BUILT_SAMPLE_MACHINE_DIR);
    ASSERT_TRUE(loaded) << loaded.error;
    sim::loader::InstallFile(QOR_TAVO_REMOVAL_TESTLIB, kRemovalCompanionPath);
    m_module = LoadLibraryW(kRemovalCompanionPath);
    ASSERT_NE(m_module, nullptr) << GetLastError();
    auto api = reinterpret_cast<RemovalTestApiFn>(
        reinterpret_cast<void*>(GetProcAddress(m_module, "RemovalTestApi")));
    ASSERT_NE(api, nullptr);
    m_api = api();
    for (const SampleDevice* adapter : {&kE118, &kPrimary, &kSecondary}) m_api->SetAdapter(adapter->id);
    m_api->SetVirtual(kTeam.id, 1);
    m_api->SetVirtual(kManagementVlan.id, 2);
    m_api->SetVirtual(kStorageVlan.id, 2);
    m_api->SetVLANParent(kManagementVlan.id, 0, kPrimary.id);
    m_api->SetVLANParent(kStorageVlan.id, 1, kTeam.id);
  }

  void Unload() {
    m_other.reset();
    EXPECT_TRUE(sim::sync::JoinThreads(5000));
    m_api = nullptr;
    if (m_module) FreeLibrary(std::exchange(m_module, nullptr));
  }

  template <class TFunction>
  TFunction Export(const char* name) {
    auto found = reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    if (!found) throw std::runtime_error(std::string("no export ") + name);
    return found;
  }

  // String id of the module's language library.
  std::wstring Text(UINT id) const {
    wchar_t text[1024] = L"";
    LoadStringW(m_api->Language(), id, text, 1024);
    return text;
  }

  void ExpectBox(UINT captionId, UINT textId, UINT style, int answer) {
    sim::user32::ExpectMessageBox(Text(textId), Text(captionId), style, answer);
  }

  DWORD Remove(const SampleDevice& device) {
    DeviceSet set(device.instance);
    return m_api->Handler(set.set(), set.device());
  }

  // The provider's relative path of the instance of that class whose path names the id.
  static std::wstring InstancePath(const wchar_t* className, const std::wstring& id) {
    for (const std::wstring& path : sim::wbem::InstancePaths(sim::provider::kNamespace, className))
      if (path.find(id) != std::wstring::npos) return path;
    ADD_FAILURE() << "no instance for the id";
    return L"";
  }

  static void SetProviderProperty(const wchar_t* className, const std::wstring& id, const wchar_t* property,
                                  const wchar_t* mofValue) {
    auto set = sim::wbem::SetProperty(sim::provider::kNamespace, InstancePath(className, id), property, mofValue);
    ASSERT_TRUE(set) << set.error;
  }

  // One more VLAN of the primary member.
  static void AddVlanToPrimary(int number) {
    CQorString mof;
    mof.FormatString(LR"(#pragma namespace("\\\\.\\ROOT\\BramoxQOR2")
instance of Sulan_VLAN
{
    CreationClassName = "Sulan_VLAN";
    Name = "{6B1E3F55-0000-4000-8000-0000000000%02d}";
    SystemCreationClassName = "Win32_ComputerSystem";
    SystemName = "WIN-HOST";
    Caption = "Bramox(R) Server Adapter S-412 - VLAN : Extra";
    ParentID = "{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";
    VLANName = "Extra";
    VLANNumber = %d;
    StatusInfo = 3;
};
)",
                     number, number);
    auto loaded = sim::wbem::LoadMofText(mof);
    ASSERT_TRUE(loaded) << loaded.error;
  }

  // The sibling calls that change something, refreshes with their arguments.
  static std::vector<std::wstring> SiblingEffects() {
    std::vector<std::wstring> effects;
    for (const sim::siblings::Call& call : sim::siblings::Calls()) {
      std::wstring name(call.function.begin(), call.function.end());
      if (name.find(L"Refresh") != std::wstring::npos) {
        for (const std::wstring& argument : call.arguments) name += L" " + argument;
      } else if (name != L"TEAM_DisplayWarnings" && name != L"TEAM_ModifyMemberList" && name != L"TEAM_RemoveTeam" &&
                 name != L"VLAN_RemoveVLAN") {
        continue;
      }
      effects.push_back(name);
    }
    return effects;
  }

  HMODULE m_module = nullptr;
  const RemovalApi* m_api = nullptr;
  std::unique_ptr<sim::sync::OtherProcess> m_other;
};

}  // namespace tavotest
