// GetModuleHandleW, GetModuleHandleExW, GetModuleFileNameW, DisableThreadLibraryCalls
// and the system libraries that the stand-in implements in code.
#include <gtest/gtest.h>
#include <sim/loader.h>
#include <windows.h>

#include <string>

#include "loader/builtin.h"

namespace {

constexpr wchar_t kLibraryPath[] = L"C:\\Program Files\\Maker\\TestLib.dll";

unsigned References(HMODULE module) {
  for (const auto& loaded : sim::loader::LoadedModules())
    if (loaded.handle == module) return loaded.pinned ? 0 : loaded.references;
  return 0;
}

class ModuleHandleTest : public testing::Test {
 protected:
  void SetUp() override {
    sim::loader::InstallFile(QOR_LOADER_TEST_LIBRARY, kLibraryPath);
    module_ = LoadLibraryW(kLibraryPath);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    while (References(module_) > 0) FreeLibrary(module_);
  }

  HMODULE module_ = nullptr;
};

TEST_F(ModuleHandleTest, GetModuleHandleExCountsUnlessAskedNotTo) {
  HMODULE found = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(0, L"testlib.dll", &found));
  EXPECT_EQ(found, module_);
  EXPECT_EQ(References(module_), 2u);

  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, kLibraryPath, &found));
  EXPECT_EQ(References(module_), 2u);

  FARPROC export_ = GetProcAddress(module_, "TestLibraryAdd");
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(export_), &found));
  EXPECT_EQ(found, module_);

  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&References), &found));
  EXPECT_EQ(found, GetModuleHandleW(nullptr)) << "an address in the program";
}

TEST_F(ModuleHandleTest, APinnedModuleStaysLoaded) {
  HMODULE found = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, kLibraryPath, &found));
  EXPECT_TRUE(FreeLibrary(module_));
  EXPECT_TRUE(FreeLibrary(module_));
  EXPECT_EQ(GetModuleHandleW(kLibraryPath), module_);
  ASSERT_EQ(sim::loader::LoadedModules().size(), 1u);
  EXPECT_TRUE(sim::loader::LoadedModules()[0].pinned);
}

TEST_F(ModuleHandleTest, GetModuleHandleExRejectsBadArguments) {
  struct Case {
    const char* what;
    DWORD flags;
    LPCWSTR name;
    bool output;
    DWORD error;
  } cases[] = {
      {"no output", 0, kLibraryPath, false, ERROR_INVALID_PARAMETER},
      {"pin and unchanged", GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, kLibraryPath,
       true, ERROR_INVALID_PARAMETER},
      {"unknown flag", 0x100, kLibraryPath, true, ERROR_INVALID_PARAMETER},
      {"no address", GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, nullptr, true, ERROR_INVALID_PARAMETER},
      {"not loaded", 0, L"Other.dll", true, ERROR_MOD_NOT_FOUND},
      {"address of no module", GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(16), true,
       ERROR_MOD_NOT_FOUND},
  };
  for (const Case& c : cases) {
    HMODULE found = reinterpret_cast<HMODULE>(1);
    SetLastError(0);
    EXPECT_FALSE(GetModuleHandleExW(c.flags, c.name, c.output ? &found : nullptr)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    if (c.output) {
      EXPECT_EQ(found, nullptr) << c.what;
    }
  }
  EXPECT_EQ(References(module_), 1u);
}

TEST_F(ModuleHandleTest, GetModuleFileNameTruncatesAsDocumented) {
  const std::wstring path = kLibraryPath;
  const DWORD length = static_cast<DWORD>(path.size());
  struct Case {
    DWORD size;
    DWORD result;
    std::wstring text;
    DWORD error;
  } cases[] = {
      {length + 1, length, path, 0},
      {length, length, path.substr(0, length - 1), ERROR_INSUFFICIENT_BUFFER},
      {4, 4, L"C:\\", ERROR_INSUFFICIENT_BUFFER},
      {1, 1, L"", ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : cases) {
    wchar_t buffer[MAX_PATH];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(module_, buffer, c.size), c.result) << c.size;
    EXPECT_EQ(buffer, c.text) << c.size;
    EXPECT_EQ(GetLastError(), c.error) << c.size;
  }
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameW(module_, nullptr, 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(MainProgram, HasTheConfiguredPath) {
  wchar_t buffer[MAX_PATH];
  ASSERT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 27u);
  EXPECT_STREQ(buffer, L"C:\\Windows\\System32\\mmc.exe");
  EXPECT_EQ(GetModuleHandleW(L"MMC.EXE"), GetModuleHandleW(nullptr));

  sim::loader::SetMainProgramPath(L"C:\\Windows\\System32\\svchost.exe");
  GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, MAX_PATH);
  EXPECT_STREQ(buffer, L"C:\\Windows\\System32\\svchost.exe");
  EXPECT_TRUE(FreeLibrary(GetModuleHandleW(nullptr))) << "the program is never unloaded";
  EXPECT_NE(GetModuleHandleW(L"SVCHOST.exe"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"svchost"), nullptr) << "the default extension is .DLL";
}

TEST_F(ModuleHandleTest, DisableThreadLibraryCallsIsRecorded) {
  EXPECT_TRUE(DisableThreadLibraryCalls(module_));
  EXPECT_TRUE(sim::loader::LoadedModules().at(0).threadCallsDisabled);
  SetLastError(0);
  EXPECT_FALSE(DisableThreadLibraryCalls(reinterpret_cast<HMODULE>(0x1000)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A system library of this test program, implemented in code.
int WINAPI TwiceOf(int value) { return 2 * value; }
int WINAPI Always7() { return 7; }

const struct RegisterTestLibraries {
  RegisterTestLibraries() {
    winplat::loader::RegisterBuiltinModule(
        L"qortest.dll", {{"TwiceOf", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&TwiceOf)), 2},
                         {"Always7", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&Always7))}});
    winplat::loader::RegisterBuiltinModule(L"qorbase.dll", {}, true);
  }
} registerTestLibraries;

TEST(BuiltinModule, LoadsFromTheSystemFolder) {
  EXPECT_EQ(GetModuleHandleW(L"qortest.dll"), nullptr) << "not loaded before it is asked for";
  HMODULE module = LoadLibraryW(L"C:\\Windows\\System32\\QorTest.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(LoadLibraryW(L"qortest"), module);
  auto twice = reinterpret_cast<int (*)(int)>(reinterpret_cast<void*>(GetProcAddress(module, "TwiceOf")));
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice(21), 42);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, reinterpret_cast<LPCSTR>(2))),
            reinterpret_cast<void*>(twice))
      << "by ordinal";
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(3)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(module, "twiceof"), nullptr) << "export names keep their case";

  wchar_t path[MAX_PATH];
  GetModuleFileNameW(module, path, MAX_PATH);
  EXPECT_STREQ(path, L"C:\\Windows\\System32\\QorTest.dll") << "as the caller wrote it";
  ASSERT_EQ(sim::loader::LoadedModules().size(), 1u);
  EXPECT_TRUE(sim::loader::LoadedModules()[0].builtin);
  EXPECT_EQ(sim::loader::LoadedModules()[0].references, 2u);
  FreeLibrary(module);
  FreeLibrary(module);
  EXPECT_EQ(GetModuleHandleW(L"qortest.dll"), nullptr);
}

TEST(BuiltinModule, AnAlwaysLoadedLibraryNeedsNoLoad) {
  HMODULE module = GetModuleHandleW(L"QORBASE");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(L"qorbase.dll"), module);
  EXPECT_EQ(LoadLibraryW(L"C:\\Windows\\System32\\qorbase.dll"), module);
}

}  // namespace
