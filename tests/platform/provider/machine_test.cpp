// sim::LoadMachine: the bundled sample as a whole machine, machine folders that cannot be
// loaded, and the provider's state saved for the next load.
#include <sim/files.h>
#include <sim/registry.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "provider_support.h"

namespace {

using namespace provider_test;
namespace fs = std::filesystem;

// Machine folders of the test's own, outside the sandbox (which a reset empties), made of
// the sample's files and changes.
class MachineFolder : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("qor-machines-" + std::to_string(getpid()));
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path CopyOfSample(const std::string& name) {
    fs::path folder = root / name;
    fs::create_directories(folder);
    for (const char* file : {"registry.reg", "provider.mof"}) fs::copy_file(SampleMachine() / file, folder / file);
    return folder;
  }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }

  ComThread com;
  fs::path root;
};

TEST_F(MachineFolder, TheSampleHoldsEveryKindOfDevice) {
  auto loaded = sim::LoadMachine(SampleMachine());
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(sim::wbem::InstancePaths(kNamespace, L"Sulan_NetService").size(), 1u);
  EXPECT_EQ(sim::wbem::InstancePaths(kNamespace, L"Sulan_PhysicalEthernetAdapter").size(), 7u);
  EXPECT_EQ(sim::wbem::InstancePaths(kNamespace, L"Sulan_TeamOfAdapters").size(), 1u);
  EXPECT_EQ(sim::wbem::InstancePaths(kNamespace, L"Sulan_TeamedMemberAdapter").size(), 2u);
  EXPECT_EQ(sim::wbem::InstancePaths(kNamespace, L"Sulan_VLAN").size(), 2u);

  int partitions = 0;
  for (const std::wstring& path : sim::wbem::InstancePaths(kNamespace, L"Sulan_PhysicalEthernetAdapter")) {
    auto number = sim::wbem::GetProperty(kNamespace, path, L"PartitionNumber");
    if (number && !number->null) ++partitions;
  }
  EXPECT_EQ(partitions, 4);

  std::map<std::wstring, std::set<std::wstring>> kinds;  // setting base -> kind classes
  for (const wchar_t* base : {L"Sulan_AdapterSetting", L"Sulan_TeamSetting", L"Sulan_VLANSetting"})
    for (const std::wstring& path : sim::wbem::InstancePaths(kNamespace, base))
      kinds[base].insert(path.substr(0, path.find(L'.')));
  EXPECT_EQ(kinds[L"Sulan_AdapterSetting"],
            (std::set<std::wstring>{L"Sulan_AdapterSettingEnum", L"Sulan_AdapterSettingString",
                                    L"Sulan_AdapterSettingInt", L"Sulan_AdapterSettingMultiSelection",
                                    L"Sulan_AdapterSettingSlider", L"Sulan_AdapterSettingMultiString"}));
  EXPECT_EQ(kinds[L"Sulan_TeamSetting"].size(), 5u);
  EXPECT_EQ(kinds[L"Sulan_VLANSetting"].size(), 2u);

  EXPECT_TRUE(sim::registry::KeyExists(L"HKLM\\SOFTWARE\\BRAMOX\\Network_Services\\QOR2\\WMI\\Providers"));
  EXPECT_EQ(sim::provider::OpenClientSets(), 0u);
}

TEST_F(MachineFolder, TheModuleFindsTheSampleAsItLooksForIt) {
  ASSERT_TRUE(sim::LoadMachine(SampleMachine()));
  CComPtr<IWbemServices> services = Connect(L"\\\\127.0.0.1\\ROOT\\BramoxQOR2");
  ASSERT_TRUE(services);
  CComPtr<IWbemClassObject> adapter;
  ASSERT_EQ(services->GetObject(CComBSTR((kPrefix + AdapterPath(kS412P1)).c_str()), 0, nullptr, &adapter, nullptr),
            S_OK);
  EXPECT_EQ(Text(adapter, L"__PATH"), kPrefix + AdapterPath(kS412P1)) << "the path the module builds";

  CComPtr<IEnumWbemClassObject> members;
  ASSERT_EQ(services->ExecQuery(CComBSTR(L"WQL"),
                                CComBSTR((L"REFERENCES OF {" + kPrefix + AdapterPath(kS412P1) +
                                          L"} WHERE ResultClass = Sulan_TeamedMemberAdapter")
                                             .c_str()),
                                0, nullptr, &members),
            S_OK);
  CComPtr<IWbemClassObject> member;
  ULONG returned = 0;
  ASSERT_EQ(members->Next(WBEM_INFINITE, 1, &member, &returned), S_OK);
  CComPtr<IWbemClassObject> team;
  ASSERT_EQ(services->GetObject(CComBSTR((kPrefix + TeamPath(kTeam)).c_str()), 0, nullptr, &team, nullptr), S_OK);
  EXPECT_EQ(Text(member, L"GroupComponent"), Text(team, L"__PATH")) << "a member names its team by the team's path";
}

TEST_F(MachineFolder, FilesAreCopiedOntoTheDriveWhenPresent) {
  fs::path folder = CopyOfSample("withfiles");
  Write(folder / "files" / "Program Files" / "Bramox" / "TAVO" / "custom.ini", "[Tabs]");
  ASSERT_TRUE(sim::LoadMachine(folder));
  EXPECT_EQ(sim::files::ReadText(L"C:\\Program Files\\Bramox\\TAVO\\custom.ini"), L"[Tabs]");
}

TEST_F(MachineFolder, AFolderThatCannotBeLoadedNamesTheFileAndTheLine) {
  fs::path folder = CopyOfSample("broken");
  struct Case {
    const char* name;
    const char* file;
    std::string text;   // the file's new content; empty: the file is removed
    std::string error;  // what the error starts with
  } cases[] = {
      {"no registry", "registry.reg", "", (folder / "registry.reg").string() + ": no such file"},
      {"a bad registry line", "registry.reg",
       "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\X]\r\nbad\r\n",
       (folder / "registry.reg").string() + ":4:"},
      {"a bad MOF line", "provider.mof",
       "#pragma namespace(\"\\\\\\\\.\\\\ROOT\\\\BramoxQOR2\")\nclass X\n{ string ;\n};\n",
       (folder / "provider.mof").string() + ":3:"},
      {"no core service", "provider.mof", "#pragma namespace(\"\\\\\\\\.\\\\ROOT\\\\BramoxQOR2\")\nclass X { };\n",
       (folder / "provider.mof").string() + ": the provider's namespace ROOT\\BramoxQOR2"},
  };
  std::string registry = Read(folder / "registry.reg");
  std::string mof = Read(folder / "provider.mof");
  for (const Case& c : cases) {
    sim::Reset();
    Write(folder / "registry.reg", registry);
    Write(folder / "provider.mof", mof);
    if (c.text.empty())
      fs::remove(folder / c.file);
    else
      Write(folder / c.file, c.text);
    auto loaded = sim::LoadMachine(folder);
    EXPECT_FALSE(loaded) << c.name;
    EXPECT_EQ(loaded.error.substr(0, c.error.size()), c.error) << c.name << ": " << loaded.error;
  }
}

TEST_F(MachineFolder, TheRegistryNamesTheProvidersNamespace) {
  fs::path folder = CopyOfSample("custom");
  std::string mof = Read(folder / "provider.mof");
  std::string from = "ROOT\\\\BramoxQOR2", to = "ROOT\\\\Custom";
  ASSERT_NE(mof.find(from), std::string::npos);
  mof.replace(mof.find(from), from.size(), to);
  Write(folder / "provider.mof", mof);
  std::string registry = Read(folder / "registry.reg");
  std::string value = "\"Namespace\"=\"BramoxQOR2\"";
  ASSERT_NE(registry.find(value), std::string::npos);
  registry.replace(registry.find(value), value.size(), "\"Namespace\"=\"Custom\"");
  Write(folder / "registry.reg", registry);

  auto loaded = sim::LoadMachine(folder);
  ASSERT_TRUE(loaded) << loaded.error;
  CComPtr<IWbemServices> services = Connect(L"\\\\127.0.0.1\\ROOT\\Custom");
  ASSERT_TRUE(services);
  CComPtr<IWbemClassObject> out;
  ASSERT_EQ(services->ExecMethod(CComBSTR(L"Sulan_NetService.Name=\"BramoxQOR2\""), CComBSTR(L"BeginApply"), 0, nullptr,
                                 nullptr, &out, nullptr),
            S_OK)
      << "the provider answers in the registry's namespace";
  EXPECT_EQ(sim::provider::OpenClientSets(), 1u);
}

TEST_F(MachineFolder, SavedStateLoadsBackWithWhatWasApplied) {
  fs::path folder = CopyOfSample("saved");
  auto loaded = sim::LoadMachine(folder);
  ASSERT_TRUE(loaded) << loaded.error;
  const std::wstring jumbo = SettingPath(L"Sulan_AdapterSettingEnum", L"*JumboPacket", kS412P2);
  {
    CComPtr<IWbemServices> services = Connect(L"\\\\.\\ROOT\\BramoxQOR2");
    ASSERT_TRUE(services);
    CComPtr<IWbemClassObject> setting;
    ASSERT_EQ(services->GetObject(CComBSTR(jumbo.c_str()), 0, nullptr, &setting, nullptr), S_OK);
    CComVariant value(9014);
    setting->Put(L"CurrentValue", 0, &value, 0);
    ASSERT_EQ(services->PutInstance(setting, WBEM_FLAG_UPDATE_ONLY, nullptr, nullptr), S_OK);
  }
  auto saved = sim::SaveProviderState(folder / "provider.mof");
  ASSERT_TRUE(saved) << saved.error;

  sim::Reset();
  loaded = sim::LoadMachine(folder);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(sim::wbem::GetProperty(kNamespace, jumbo, L"CurrentValue")->Text(), L"9014");
  EXPECT_EQ(sim::wbem::InstancePaths(kNamespace, L"Sulan_AdapterSetting").size(), 344u) << "nothing else was lost";
}

}  // namespace
