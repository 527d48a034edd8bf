// An export a test took away: GetProcAddress of a library by that file name does not
// find it, wherever the library was loaded from; its other exports stay.
#include <gtest/gtest.h>
#include <sim/loader.h>
#include <sim/sim.h>
#include <windows.h>

namespace {

TEST(HiddenExportTest, TheHiddenExportIsNotFoundTheOthersAre) {
  sim::loader::InstallFile(QOR_LOADER_TEST_LIBRARY, L"C:\\Program Files\\Test\\TestLib.dll");
  sim::loader::HideExport(L"testlib.DLL", "TestLibraryAdd");
  HMODULE library = LoadLibraryW(L"C:\\Program Files\\Test\\TestLib.dll");
  ASSERT_NE(library, nullptr);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(library, "TestLibraryAdd"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_NE(GetProcAddress(library, "DllMain"), nullptr);
  FreeLibrary(library);
}

TEST(HiddenExportTest, AResetBringsTheExportBack) {
  sim::loader::HideExport(L"TestLib.dll", "TestLibraryAdd");
  sim::Reset();
  sim::loader::InstallFile(QOR_LOADER_TEST_LIBRARY, L"C:\\Program Files\\Test\\TestLib.dll");
  HMODULE library = LoadLibraryW(L"C:\\Program Files\\Test\\TestLib.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(GetProcAddress(library, "TestLibraryAdd"), nullptr);
  FreeLibrary(library);
}

}  // namespace
