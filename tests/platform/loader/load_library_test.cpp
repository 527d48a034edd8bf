// LoadLibraryW, LoadLibraryExW, FreeLibrary and GetProcAddress over a real shared
// object installed into the machine's drives.
#include <gtest/gtest.h>
#include <sim/debug.h>
#include <sim/environment.h>
#include <sim/files.h>
#include <sim/loader.h>
#include <sim/sim.h>
#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kLibraryPath[] = L"C:\\Program Files\\Maker\\TAVO\\TestLib.dll";

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

std::wstring Attach(const std::wstring& path) { return L"attach " + path; }
std::wstring Detach(const std::wstring& path) { return L"detach " + path; }

class LoadLibraryTest : public testing::Test {
 protected:
  void SetUp() override { Install(kLibraryPath); }

  static void Install(const std::wstring& path) { sim::loader::InstallFile(QOR_LOADER_TEST_LIBRARY, path); }

  static unsigned References(HMODULE module) {
    for (const auto& loaded : sim::loader::LoadedModules())
      if (loaded.handle == module) return loaded.references;
    return 0;
  }

  static std::wstring FileName(HMODULE module) {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
  }
};

TEST_F(LoadLibraryTest, CallsAnExportOfTheLoadedLibrary) {
  HMODULE module = LoadLibraryW(kLibraryPath);
  ASSERT_NE(module, nullptr) << GetLastError();
  auto add = reinterpret_cast<int (*)(int, int)>(reinterpret_cast<void*>(GetProcAddress(module, "TestLibraryAdd")));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);

  SetLastError(0);
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // The library links the platform, but the platform's functions are not its exports.
  EXPECT_EQ(GetProcAddress(module, "OutputDebugStringW"), nullptr) << "a dependency's symbol";
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(1)), nullptr) << "a shared object has no ordinals";
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(LoadLibraryTest, CountsReferencesAndNotifiesOnFirstLoadAndLastFree) {
  HMODULE first = LoadLibraryW(kLibraryPath);
  HMODULE second = LoadLibraryW(kLibraryPath);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(References(first), 2u);
  EXPECT_EQ(sim::debug::Output(), std::vector<std::wstring>{Attach(kLibraryPath)});

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(References(first), 1u);
  EXPECT_EQ(sim::debug::Output().size(), 1u) << "no detach while a reference is left";
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(sim::debug::Output(), (std::vector<std::wstring>{Attach(kLibraryPath), Detach(kLibraryPath)}));
  EXPECT_TRUE(sim::loader::LoadedModules().empty());

  SetLastError(0);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(LoadLibraryTest, SpellingsOfOneFileGiveOneModule) {
  HMODULE module = LoadLibraryW(kLibraryPath);
  ASSERT_NE(module, nullptr);
  for (const wchar_t* name : {L"c:\\program files\\maker\\tavo\\testlib.dll", L"C:\\PROGRAM FILES\\MAKER\\TAVO\\TESTLIB",
                              L"C:\\Program Files\\Maker\\TAVO\\..\\TAVO\\TestLib.DLL", L"testlib", L"TESTLIB.dll"}) {
    EXPECT_EQ(LoadLibraryW(name), module) << name;
    EXPECT_EQ(GetModuleHandleW(name), module) << name;
  }
  EXPECT_EQ(References(module), 6u);
  EXPECT_EQ(sim::debug::Output().size(), 1u);
  EXPECT_EQ(FileName(module), kLibraryPath) << "the path of the first load";
  while (References(module) > 0) FreeLibrary(module);
}

TEST_F(LoadLibraryTest, ReportsWhyALibraryCannotBeLoaded) {
  sim::files::WriteText(L"C:\\Program Files\\Maker\\TAVO\\Notes.dll", L"not a library");
  struct Case {
    const wchar_t* name;
    DWORD error;
  } cases[] = {
      {L"C:\\Program Files\\Maker\\TAVO\\Missing.dll", ERROR_MOD_NOT_FOUND},
      {L"C:\\Program Files\\Maker\\TAVO\\TestLib.", ERROR_MOD_NOT_FOUND},  // a trailing dot: no extension
      {L"Missing", ERROR_MOD_NOT_FOUND},
      {L"C:\\Program Files\\Maker\\TAVO\\Notes.dll", ERROR_BAD_EXE_FORMAT},
      {L"", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(c.name), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(sim::loader::LoadedModules().empty());
}

TEST_F(LoadLibraryTest, ARefusingDllMainFailsTheLoad) {
  sim::environment::Set(L"TESTLIB_REFUSE_ATTACH", L"1");
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(kLibraryPath), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(sim::debug::Output(), (std::vector<std::wstring>{Attach(kLibraryPath), Detach(kLibraryPath)}));
  EXPECT_TRUE(sim::loader::LoadedModules().empty());
}

TEST_F(LoadLibraryTest, BareNamesFollowTheSearchOrder) {
  struct Case {
    const wchar_t* folder;
    const wchar_t* name;
    DWORD flags;
  } cases[] = {
      {L"C:\\Windows\\System32", L"Searched.dll", 0},  // the program's folder (mmc.exe's) and the system folder
      {L"C:\\Windows\\System", L"Searched.dll", 0},
      {L"C:\\Windows", L"Searched", 0},
      {L"C:\\Tools", L"Searched.dll", 0},  // on PATH
      {L"C:\\Windows\\System32", L"Searched.dll", LOAD_LIBRARY_SEARCH_SYSTEM32},
      {L"C:\\Program Files\\Maker\\TAVO", L"TAVO\\Searched.dll", 0},  // relative to C:\Program Files\Maker
  };
  sim::environment::Set(L"PATH", L"C:\\Empty;C:\\Tools");
  sim::loader::SetMainProgramPath(L"C:\\Program Files\\Maker\\Host.exe");
  for (const Case& c : cases) {
    std::wstring path = std::wstring(c.folder) + L"\\Searched.dll";
    Install(path);
    HMODULE module = LoadLibraryExW(c.name, nullptr, c.flags);
    ASSERT_NE(module, nullptr) << path;
    EXPECT_EQ(Upper(FileName(module)), Upper(path));
    FreeLibrary(module);
    std::filesystem::remove(sim::files::HostPath(path));  // a later case must not find it
  }
}

TEST_F(LoadLibraryTest, ABareNameFindsTheModuleLoadedFirst) {
  sim::loader::SetMainProgramPath(L"C:\\Program Files\\Maker\\Host.exe");
  Install(L"C:\\Program Files\\Maker\\Both.dll");
  Install(L"C:\\Windows\\System32\\Both.dll");
  HMODULE system = LoadLibraryExW(L"Both.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  HMODULE local = LoadLibraryW(L"C:\\Program Files\\Maker\\Both.dll");
  ASSERT_NE(system, nullptr);
  ASSERT_NE(local, nullptr);
  EXPECT_NE(local, system) << "two files, two modules";
  EXPECT_EQ(FileName(system), L"C:\\Windows\\System32\\Both.dll");
  EXPECT_EQ(FileName(local), L"C:\\Program Files\\Maker\\Both.dll");
  EXPECT_EQ(LoadLibraryW(L"both"), system) << "not searched for again, though the program's folder comes first";
  EXPECT_EQ(GetModuleHandleW(L"BOTH.DLL"), system);
  FreeLibrary(system);
  FreeLibrary(system);
  FreeLibrary(local);
}

TEST_F(LoadLibraryTest, DataFilesGiveResourcesOnly) {
  HMODULE data = LoadLibraryExW(kLibraryPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HMODULE image = LoadLibraryExW(kLibraryPath, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(data, nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(LDR_IS_DATAFILE(data));
  EXPECT_TRUE(LDR_IS_IMAGEMAPPING(image));
  EXPECT_TRUE(sim::debug::Output().empty()) << "nothing runs";
  EXPECT_EQ(GetProcAddress(data, "TestLibraryAdd"), nullptr);
  EXPECT_EQ(GetModuleHandleW(kLibraryPath), nullptr);
  wchar_t path[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameW(data, path, MAX_PATH), 0u);

  HMODULE loaded = LoadLibraryW(kLibraryPath);
  EXPECT_EQ(LoadLibraryExW(kLibraryPath, nullptr, LOAD_LIBRARY_AS_DATAFILE), loaded) << "the image serves";
  HMODULE exclusive = LoadLibraryExW(kLibraryPath, nullptr, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE);
  EXPECT_NE(exclusive, loaded);
  EXPECT_TRUE(LDR_IS_DATAFILE(exclusive));
  EXPECT_EQ(References(loaded), 2u);

  for (HMODULE module : {data, image, exclusive, loaded, loaded}) EXPECT_TRUE(FreeLibrary(module));
  EXPECT_TRUE(sim::loader::LoadedModules().empty());
}

TEST_F(LoadLibraryTest, UnresolvedLoadsSkipDllMain) {
  HMODULE module = LoadLibraryExW(kLibraryPath, nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "TestLibraryAdd"), nullptr);
  EXPECT_EQ(LoadLibraryW(kLibraryPath), module);
  FreeLibrary(module);
  FreeLibrary(module);
  EXPECT_TRUE(sim::debug::Output().empty());
}

TEST_F(LoadLibraryTest, ASharedObjectCarriesItsResources) {
  HMODULE image = LoadLibraryW(kLibraryPath);
  HMODULE data = LoadLibraryExW(kLibraryPath, nullptr, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE);
  for (HMODULE module : {image, data}) {
    wchar_t text[64] = L"";
    EXPECT_EQ(LoadStringW(module, 1, text, 64), 22);
    EXPECT_STREQ(text, L"From the shared object");
  }
  std::vector<BYTE> info(GetFileVersionInfoSizeW(kLibraryPath, nullptr));
  ASSERT_FALSE(info.empty()) << GetLastError();
  ASSERT_TRUE(GetFileVersionInfoW(kLibraryPath, 0, static_cast<DWORD>(info.size()), info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<LPVOID*>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020005u);
  FreeLibrary(data);
  FreeLibrary(image);
}

TEST_F(LoadLibraryTest, RejectsUnknownFlagsAndAFileHandle) {
  for (auto [file, flags] : {std::pair<HANDLE, DWORD>{nullptr, 0x80000000u}, {INVALID_HANDLE_VALUE, 0u}}) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryExW(kLibraryPath, file, flags), nullptr) << flags;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << flags;
  }
}

TEST_F(LoadLibraryTest, ResetEndsTheProcessForLoadedLibraries) {
  ASSERT_NE(LoadLibraryW(kLibraryPath), nullptr);
  sim::Reset();
  EXPECT_TRUE(sim::loader::LoadedModules().empty());
  Install(kLibraryPath);
  EXPECT_NE(LoadLibraryW(kLibraryPath), nullptr) << "loads again after the reset";
}

}  // namespace
