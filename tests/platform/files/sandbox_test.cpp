// The sandbox's mapping of drive paths onto the host folder, as tests reach it.
#include <gtest/gtest.h>
#include <sim/files.h>
#include <sim/sim.h>
#include <windows.h>

#include "show.h"

namespace fs = std::filesystem;

namespace {

TEST(Sandbox, FindsNamesWithoutRegardToCaseAndKeepsTheCaseOfNewNames) {
  sim::files::WriteText(L"C:\\Program Files\\Maker\\App.INI", L"x");
  fs::path existing = sim::files::Root() / "C" / "Program Files" / "Maker" / "App.INI";
  ASSERT_TRUE(fs::exists(existing));

  EXPECT_EQ(sim::files::HostPath(L"c:\\PROGRAM FILES\\maker\\app.ini"), existing);
  EXPECT_EQ(sim::files::HostPath(L"c:/program files/MAKER/New.Txt"), existing.parent_path() / "New.Txt");
  EXPECT_EQ(sim::files::HostPath(L"C:\\Missing\\Deeper\\File"), sim::files::Root() / "C" / "Missing" / "Deeper" / "File");
  EXPECT_EQ(sim::files::HostPath(L"d:\\x"), sim::files::Root() / "D" / "x");
  EXPECT_EQ(sim::files::HostPath(L"C:\\Program Files\\Maker\\..\\.\\Maker\\app.ini"), existing);
}

TEST(Sandbox, RefusesPathsWithoutAPlaceInTheSandbox) {
  for (const wchar_t* path : {L"C:\\a<b", L"C:\\a*", L"C:\\a?b\\c", L"C:\\a|b", L"C:\\a\"b", L"\\\\server\\share\\x",
                              L"\\\\.\\device", L""})
    EXPECT_THROW(sim::files::HostPath(path), std::runtime_error) << "path " << Show(path);
}

TEST(Sandbox, ResetLeavesOnlyTheStandardFolders) {
  sim::files::WriteText(L"C:\\Windows\\System32\\extra.dll", L"x");
  sim::files::WriteText(L"E:\\data.bin", L"x");
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\Windows"));
  sim::Reset();

  EXPECT_FALSE(sim::files::Exists(L"C:\\Windows\\System32\\extra.dll"));
  EXPECT_FALSE(sim::files::Exists(L"E:\\"));
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_STREQ(current, L"C:\\Windows\\System32");
  for (const wchar_t* folder : {L"C:\\Windows", L"C:\\Windows\\System32", L"C:\\Windows\\Temp", L"C:\\Program Files",
                                L"C:\\Program Files (x86)", L"C:\\ProgramData",
                                L"C:\\Users\\Administrator\\AppData\\Local\\Temp"})
    EXPECT_TRUE(fs::is_directory(sim::files::HostPath(folder))) << Show(folder);
}

TEST(Sandbox, CopyTreeMergesIntoFoldersOfAnyCase) {
  sim::files::WriteText(L"D:\\machine\\files\\WINDOWS\\system32\\Module.dll", L"module");
  sim::files::WriteText(L"D:\\machine\\files\\Program Files\\Maker\\TAVO\\custom.ini", L"[DEVICE]");
  sim::files::CopyTree(sim::files::HostPath(L"D:\\machine\\files"), L"C:\\");

  EXPECT_EQ(sim::files::HostPath(L"C:\\Windows\\System32\\Module.dll"),
            sim::files::Root() / "C" / "Windows" / "System32" / "Module.dll");
  EXPECT_EQ(sim::files::ReadText(L"C:\\Windows\\System32\\module.DLL"), L"module");
  EXPECT_EQ(sim::files::ReadText(L"c:\\program files\\maker\\tavo\\CUSTOM.INI"), L"[DEVICE]");
}

TEST(Sandbox, ReadTextDecodesTheStoredEncoding) {
  sim::files::WriteBytes(L"C:\\u16.txt", std::string("\xFF\xFEH\0i\0\xAC\x20", 8));
  sim::files::WriteBytes(L"C:\\u8.txt", "\xEF\xBB\xBFH\xC3\xA9");
  sim::files::WriteBytes(L"C:\\ansi.txt", "H\xE9");
  EXPECT_EQ(sim::files::ReadText(L"C:\\u16.txt"), L"Hi\u20AC");
  EXPECT_EQ(sim::files::ReadText(L"C:\\u8.txt"), L"H\u00E9");
  EXPECT_EQ(sim::files::ReadText(L"C:\\ansi.txt"), L"H\u00E9");
  EXPECT_THROW(sim::files::ReadBytes(L"C:\\missing.txt"), std::runtime_error);
}

}  // namespace
