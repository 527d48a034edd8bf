// The module's start and stop through the loader: the language library that becomes its
// resource instance, the registry value it resets once, the branding library, and a stop
// that leaves nothing of the start behind; and the Services process, where it does
// nothing at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/com.h>
#include <sim/loader.h>
#include <sim/machine.h>
#include <sim/registry.h>
#include <sim/sim.h>
#include <sim/sync.h>
#include <sim/system.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "tavo_fixture.h"
#include "helppane_ids.h"

namespace tavotest {
namespace {

using testing::IsEmpty;

std::optional<sim::loader::LoadedModule> Loaded(const std::wstring& fileName) {
  for (const sim::loader::LoadedModule& module : sim::loader::LoadedModules()) {
    // Without a backslash find_last_of gives npos, and npos + 1 is 0, so the whole path counts as
    // the name.
    const std::wstring name = module.path.substr(module.path.find_last_of(L'\\') + 1);
    if (_wcsicmp(name.c_str(), fileName.c_str()) == 0) return module;
  }
  return std::nullopt;
}

// A missing value, another type or another size gives nullopt, not 0, so a test that expects 0u
// can't pass on a value that was never written.
std::optional<DWORD> AsfInstances() {
  std::optional<sim::registry::Value> value = sim::registry::GetValue(kModuleKey, L"ASF_Instances");
  if (!value || value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) return std::nullopt;
  DWORD number = 0;
  std::copy(value->data.begin(), value->data.end(), reinterpret_cast<BYTE*>(&number));
  return number;
}

bool MutexExists(const wchar_t* name) {
  // OpenMutexW opens an existing mutex and never creates one. The handle is closed at once, as it
  // would otherwise keep the mutex alive and add to the handle count that StopUndoesStart
  // compares.
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name);
  if (mutex) CloseHandle(mutex);
  return mutex != nullptr;
}

using ModuleStartTest = ModuleTest;

TEST_F(ModuleStartTest, TheLanguageLibraryOfTheUsersLanguageElseTheEnglishOneBecomesTheResourceInstance) {
  struct Case {
    const char* what;
    const wchar_t* installed;  // the language setup installed
    bool german;               // a German library in the resource folder
    bool english;              // an English one
    const wchar_t* loaded;     // the library the module takes; null: none
  } cases[] = {
      {"German installed", L"DEU", true, true, L"TavoLangDEU.dll"},
      {"English installed for a German user: German is no library of the product", L"ENU", true, true,
       L"TavoLangENU.dll"},
      {"the user's library missing", L"ENU", false, true, L"TavoLangENU.dll"},
      {"German installed, its library missing", L"DEU", false, true, L"TavoLangENU.dll"},
      {"no library at all", L"ENU", false, false, nullptr},
  };
  for (const Case& c : cases) {
    // The library is chosen while the module loads, so the language, the registry and the files of
    // a case must all be in place before Load().
    FreshMachine();
    // The user is German in every case, so a result that differs between cases comes from the
    // installed language or the files present.
    sim::system::SetUserUILanguage(0x0407);
    sim::registry::SetString(kSuiteKey, L"InstalledLangShortString", c.installed);
    if (c.german) InstallLanguage(QOR_TAVOLANG_DEU, L"TavoLangDEU.dll");
    if (!c.english) std::filesystem::remove(sim::files::HostPath(std::wstring(kResourceDir) + L"\\TavoLangENU.dll"));
    const Api& api = Load();
    ModuleState state = api.State();
    // With neither library the module falls back to its own instance for resources, and logs both
    // the failed load and the missing handle.
    if (!c.loaded) {
      EXPECT_EQ(state.language, nullptr) << c.what;
      EXPECT_EQ(state.resourceInstance, state.moduleInstance) << c.what;
      EXPECT_TRUE(Logged("LoadLibrary() for eng lang resource FAILED")) << c.what;
      EXPECT_TRUE(Logged("gTAVOGlobalVariable.m_hInstTAVOLang is NULL")) << c.what;
      continue;
    }
    std::optional<sim::loader::LoadedModule> library = Loaded(c.loaded);
    ASSERT_TRUE(library) << c.what;
    EXPECT_EQ(state.language, library->handle) << c.what;
    EXPECT_EQ(state.resourceInstance, library->handle) << c.what;
    EXPECT_TRUE(library->dataFile) << c.what << ": only its resources are mapped";
    // The English library is reached through the fallback even when ENU is the installed language,
    // so the message is expected in each case that ends with it and must be absent when the German
    // one loads.
    EXPECT_EQ(Logged("LoadLibrary for TAVOLang FAILED, load eng lang resource"),
              _wcsicmp(c.loaded, L"TavoLangENU.dll") == 0)
        << c.what;
  }
}

TEST_F(ModuleStartTest, TheLanguageLibrarysNameIsATextAndLeadsOnlyToTheProductsFolder) {
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {"a number", REG_DWORD, {1, 0, 0, 0}},
      {"binary", REG_BINARY, {'T', 0, 0, 0, 'a', 0, 0, 0}},
  };
  for (const Case& c : cases) {
    FreshMachine();
    sim::registry::SetValue(kModuleKey, L"ResDllName", c.type, c.data);
    // The English library is there on a fresh machine, yet a value that isn't text leaves the
    // module with no language library at all instead of the default one.
    EXPECT_EQ(Load().State().language, nullptr) << c.what;
  }
  // A name with folders still names the product's library in the product's folder.
  FreshMachine();
  // This copy gives the folders in the value something to lead to. Both files have the same name,
  // so the check below compares the full path of the loaded library.
  sim::loader::InstallFile(QOR_TAVOLANG_DEU, L"C:\\Windows\\TavoLangENU.dll");
  sim::registry::SetString(kModuleKey, L"ResDllName", L"..\\..\\..\\..\\Windows\\TavoLang");
  HMODULE language = Load().State().language;
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(_wcsicmp(Loaded(L"TavoLangENU.dll")->path.c_str(), (std::wstring(kResourceDir) + L"\\TavoLangENU.dll").c_str()),
            0);
}

TEST_F(ModuleStartTest, ASF_InstancesIsResetOnceWhenTheModuleStarts) {
  sim::registry::SetDword(kModuleKey, L"ASF_Instances", 7);
  Load();
  EXPECT_EQ(AsfInstances(), 0u);

  // 9 differs from both the first value and the reset one, so a second reset or a leftover 7 would
  // show.
  sim::registry::SetDword(kModuleKey, L"ASF_Instances", 9);
  // The module is already loaded, so this only raises its reference count and doesn't start it
  // again. The matching FreeLibrary below keeps the count right for the later unload.
  HMODULE again = LoadLibraryW(kCompanionPath);
  DeviceSet adapter(kAdapter);
  Entry(DIF_ADDPROPERTYPAGE_ADVANCED, adapter, false);
  EXPECT_EQ(AsfInstances(), 9u) << "neither a second load nor the entry resets it";
  FreeLibrary(again);

  // Without the module key, the value is written into a key the module makes.
  FreshMachine();
  // The minus sign before the key name makes the import delete the key.
  sim::registry::ImportText(L"Windows Registry Editor Version 5.00\n\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\BRAMOX\\Network_Services\\TAVO]\n");
  Load();
  EXPECT_EQ(AsfInstances(), 0u);
}

TEST_F(ModuleStartTest, TheBrandingLibraryIsLoadedOnceAndFreedAtStop) {
  sim::loader::InstallFile(QOR_SKINLANG, std::wstring(kResourceDir) + L"\\SkinLang.dll");
  const Api& api = Load();
  EXPECT_TRUE(api.LoadBrandingResource());
  EXPECT_TRUE(api.LoadBrandingResource());
  std::optional<sim::loader::LoadedModule> branding = Loaded(L"SkinLang.dll");
  ASSERT_TRUE(branding);
  // One reference after two calls shows that the second call reused the handle. With two, a single
  // free at stop would leave the library mapped.
  EXPECT_EQ(branding->references, 1u);
  EXPECT_TRUE(branding->dataFile);
  EXPECT_EQ(api.State().branding, branding->handle);
  EXPECT_NE(LoadBitmapW(branding->handle, MAKEINTRESOURCEW(101)), nullptr) << "the maker's logo";
  wchar_t wszSeparator[8] = {};
  // LoadStringW returns the number of characters copied without the ending null, so the separator
  // is 3 characters long.
  EXPECT_EQ(LoadStringW(branding->handle, IDS_STATUS_SEPARATOR, wszSeparator, 8), 3)
      << "the help pane's status texts, which the Data Center tab takes from this library";

  ASSERT_TRUE(Unload());
  EXPECT_FALSE(Loaded(L"SkinLang.dll"));

  FreshMachine();
  EXPECT_FALSE(Load().LoadBrandingResource()) << "no branding library installed";
}

TEST_F(ModuleStartTest, StopUndoesStart) {
  // The machine is set up step by step here so that the two counts below can be taken with the
  // module installed but not yet loaded.
  sim::Reset();
  auto loaded = sim::LoadMachine(QOR_BUILT_SAMPLE_MACHINE_DIR);
  ASSERT_TRUE(loaded) << loaded.error;
  sim::loader::InstallFile(QOR_TAVO_TESTLIB, kCompanionPath);
  const size_t handles = sim::OpenHandles();
  const size_t heapBlocks = sim::system::HeapBlocks();

  const Api& api = Load();
  // The services and the branding library are asked for so that the stop has more to release than
  // what a bare start leaves.
  ASSERT_NE(api.LoadTeamService(), nullptr);
  ASSERT_NE(api.LoadVLANService(), nullptr);
  ASSERT_TRUE(api.LoadBrandingResource());
  ASSERT_NE(api.State().language, nullptr);
  EXPECT_TRUE(MutexExists(L"PowerManagementMutex"));
  // The full list before the unload gives the empty one after it its meaning.
  EXPECT_EQ(sim::loader::LoadedModules().size(), 5u);

  ASSERT_TRUE(Unload());
  EXPECT_THAT(sim::loader::LoadedModules(), IsEmpty());
  EXPECT_FALSE(MutexExists(L"PowerManagementMutex"));
  EXPECT_EQ(sim::sync::NamedObjects(), 0u);
  // Handles and heap blocks are compared with the counts from before the load, since the test
  // world may hold some of its own; named objects and registry keys must be down to zero.
  EXPECT_EQ(sim::OpenHandles(), handles);
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
  EXPECT_EQ(sim::system::HeapBlocks(), heapBlocks);
  EXPECT_EQ(sim::com::ApartmentId(), std::nullopt);
}

TEST_F(ModuleStartTest, InTheServicesProcessTheModuleDoesNothing) {
  // Set before Load(), because the module's start already depends on the host program. The upper
  // case shows that letter case doesn't matter.
  sim::loader::SetMainProgramPath(L"C:\\Windows\\System32\\SERVICES.EXE");
  sim::registry::SetDword(kModuleKey, L"ASF_Instances", 7);
  const Api& api = Load();
  DeviceSet adapter(kAdapter);
  adapter.SetStateChange(DICS_DISABLE);
  ExpectEveryCallIgnored(adapter);
  EXPECT_EQ(api.State().language, nullptr);
  EXPECT_EQ(sim::loader::LoadedModules().size(), 1u) << "no library but the module";
  EXPECT_EQ(sim::sync::NamedObjects(), 0u);
  // The 7 written before the load is still there, so the reset of the start was skipped as well.
  EXPECT_EQ(AsfInstances(), 7u);
  EXPECT_FALSE(sim::files::Exists(std::wstring(kSuiteDir) + L"\\Gui_TAVO.txt"));
  EXPECT_FALSE(sim::loader::LoadedModules()[0].pinned);

  // The log is looked for again after the unload, because the stop could write to it too.
  ASSERT_TRUE(Unload());
  EXPECT_FALSE(sim::files::Exists(std::wstring(kSuiteDir) + L"\\Gui_TAVO.txt"));
}

TEST_F(ModuleStartTest, IsHostProcessComparesTheExecutablesNameWithoutFolderOrExtension) {
  const std::pair<const wchar_t*, BOOL> cases[] = {
      {L"C:\\Windows\\System32\\services.exe", TRUE}, {L"C:\\Windows\\System32\\SERVICES.EXE", TRUE},
      {L"D:\\Tools\\Services", TRUE},                 {L"C:\\Windows\\System32\\svchost.exe", FALSE},
      {L"C:\\Tools\\services.exe.bak", FALSE},        {L"C:\\Services\\mmc.exe", FALSE},
  };
  // The module is loaded once and the program path changes afterwards, so IsHostProcess must read
  // the path on each call. Only the last extension is cut: services.exe.bak becomes services.exe,
  // which isn't Services, and a folder named Services doesn't count.
  const Api& api = Load();
  for (const auto& [program, services] : cases) {
    sim::loader::SetMainProgramPath(program);
    EXPECT_EQ(api.IsHostProcess(L"Services"), services) << std::wstring(program).c_str();
  }
}

}  // namespace
}  // namespace tavotest
