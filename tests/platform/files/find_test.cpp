// FindFirstFileW, FindNextFileW and FindClose.
#include <gtest/gtest.h>
#include <sim/files.h>
#include <sim/sim.h>
#include <windows.h>

#include <string>
#include <vector>

#include "show.h"

namespace {

// Every name a search finds, in order; the handle is always closed.
std::vector<std::wstring> Names(const wchar_t* pattern, DWORD* error) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data{};
  SetLastError(0);
  HANDLE search = FindFirstFileW(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return names;
  }
  do names.emplace_back(data.cFileName);
  while (FindNextFileW(search, &data));
  *error = GetLastError();
  EXPECT_TRUE(FindClose(search));
  return names;
}

class FindFiles : public testing::Test {
 protected:
  void SetUp() override {
    sim::files::WriteText(L"C:\\Maker\\TAVO\\custom.ini", L"[DEVICE]");
    sim::files::WriteText(L"C:\\Maker\\TAVO\\Help.CHM", L"help");
    sim::files::WriteText(L"C:\\Maker\\TAVO\\TeamPane.dll", L"12345");
    sim::files::WriteText(L"C:\\Maker\\TAVO\\readme", L"");
    ASSERT_TRUE(CreateDirectoryW(L"C:\\Maker\\TAVO\\ENU", nullptr));
  }
};

TEST_F(FindFiles, Wildcards) {
  using List = std::vector<std::wstring>;
  struct Case {
    const wchar_t* pattern;
    List names;
    DWORD error;  // after the last name, or of FindFirstFileW
  };
  const Case cases[] = {
      {L"C:\\Maker\\TAVO\\*", {L".", L"..", L"custom.ini", L"ENU", L"Help.CHM", L"readme", L"TeamPane.dll"},
       ERROR_NO_MORE_FILES},
      {L"C:\\Maker\\TAVO\\*.*", {L".", L"..", L"custom.ini", L"ENU", L"Help.CHM", L"readme", L"TeamPane.dll"},
       ERROR_NO_MORE_FILES},
      {L"c:\\maker\\tavo\\*.DLL", {L"TeamPane.dll"}, ERROR_NO_MORE_FILES},
      {L"C:\\Maker\\TAVO\\*.ini", {L"custom.ini"}, ERROR_NO_MORE_FILES},
      {L"C:\\Maker\\TAVO\\?eam*", {L"TeamPane.dll"}, ERROR_NO_MORE_FILES},
      {L"C:\\Maker\\TAVO\\he?p.chm", {L"Help.CHM"}, ERROR_NO_MORE_FILES},
      {L"C:\\Maker\\TAVO\\CUSTOM.INI", {L"custom.ini"}, ERROR_NO_MORE_FILES},
      {L"C:\\Maker\\TAVO\\e*", {L"ENU"}, ERROR_NO_MORE_FILES},
      {L"C:\\Maker\\tavo", {L"TAVO"}, ERROR_NO_MORE_FILES},
      {L"C:\\*", {L"Maker", L"Program Files", L"Program Files (x86)", L"ProgramData", L"Users", L"Windows"},
       ERROR_NO_MORE_FILES},
      {L"C:\\Maker\\TAVO\\*.exe", {}, ERROR_FILE_NOT_FOUND},
      {L"C:\\Maker\\TAVO\\missing.ini", {}, ERROR_FILE_NOT_FOUND},
      {L"C:\\Maker\\TAVO\\", {}, ERROR_FILE_NOT_FOUND},
      {L"C:\\Maker\\Missing\\*", {}, ERROR_PATH_NOT_FOUND},
      {L"C:\\Maker\\TAVO\\custom.ini\\*", {}, ERROR_PATH_NOT_FOUND},
      {L"C:\\Maker\\TAVO\\a|b", {}, ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(Names(c.pattern, &error), c.names) << Show(c.pattern);
    EXPECT_EQ(error, c.error) << Show(c.pattern);
  }
  EXPECT_EQ(sim::OpenHandles(), 0u);
}

TEST_F(FindFiles, FindDataDescribesTheEntry) {
  ASSERT_TRUE(SetFileAttributesW(L"C:\\Maker\\TAVO\\Help.chm", FILE_ATTRIBUTE_READONLY));
  struct Case {
    const wchar_t* pattern;
    DWORD attributes;
    DWORD size;
  };
  const Case cases[] = {
      {L"C:\\Maker\\TAVO\\teampane.dll", FILE_ATTRIBUTE_ARCHIVE, 5},
      {L"C:\\Maker\\TAVO\\help.chm", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 4},
      {L"C:\\Maker\\TAVO\\enu", FILE_ATTRIBUTE_DIRECTORY, 0},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(c.pattern, &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << Show(c.pattern);
    EXPECT_EQ(data.dwFileAttributes, c.attributes) << Show(c.pattern);
    EXPECT_EQ(data.nFileSizeLow, c.size) << Show(c.pattern);
    EXPECT_EQ(data.nFileSizeHigh, 0u) << Show(c.pattern);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u) << Show(c.pattern);
    EXPECT_STREQ(data.cAlternateFileName, L"") << Show(c.pattern);
    FindClose(search);
  }
}

TEST(FindClose, RefusesOtherHandles) {
  HANDLE file = CreateFileW(L"C:\\x.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  SetLastError(0);
  EXPECT_FALSE(FindClose(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  WIN32_FIND_DATAW data{};
  EXPECT_FALSE(FindNextFileW(file, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(file);
}

}  // namespace
