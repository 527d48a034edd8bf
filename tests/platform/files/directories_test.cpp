// GetFullPathNameW, the current folder, the machine's folders and GetTempPathW.
#include <gtest/gtest.h>
#include <sim/environment.h>
#include <sim/faults.h>
#include <sim/files.h>
#include <windows.h>

#include <string>

#include "show.h"

namespace {

TEST(GetFullPathNameW, ResolvesAgainstTheCurrentFolder) {
  struct Case {
    const wchar_t* input;
    const wchar_t* expected;
    const wchar_t* filePart;  // null: no file part
  };
  const Case cases[] = {
      {L"C:\\a\\b", L"C:\\a\\b", L"b"},
      {L"c:/a/b", L"C:\\a\\b", L"b"},
      {L"C:\\a\\\\b", L"C:\\a\\b", L"b"},
      {L"C:\\a\\.\\b\\..\\c", L"C:\\a\\c", L"c"},
      {L"C:\\..\\..", L"C:\\", nullptr},
      {L"C:\\", L"C:\\", nullptr},
      {L"C:", L"C:\\Windows\\System32", L"System32"},
      {L"C:x", L"C:\\Windows\\System32\\x", L"x"},
      {L"D:x", L"D:\\x", L"x"},
      {L"file.txt", L"C:\\Windows\\System32\\file.txt", L"file.txt"},
      {L"..\\x", L"C:\\Windows\\x", L"x"},
      {L"\\Gui_TAVO.txt", L"C:\\Gui_TAVO.txt", L"Gui_TAVO.txt"},
      {L"C:\\a\\b\\", L"C:\\a\\b\\", nullptr},
      {L"C:\\a\\b\\..\\", L"C:\\a", L"a"},
      {L"C:\\a\\*.ini", L"C:\\a\\*.ini", L"*.ini"},
      {L"\\\\?\\C:\\a", L"C:\\a", L"a"},
  };
  for (const Case& c : cases) {
    wchar_t buffer[MAX_PATH] = {};
    LPWSTR filePart = buffer;
    DWORD result = GetFullPathNameW(c.input, MAX_PATH, buffer, &filePart);
    EXPECT_EQ(result, wcslen(c.expected)) << Show(c.input);
    EXPECT_STREQ(buffer, c.expected) << Show(c.input);
    if (c.filePart)
      EXPECT_STREQ(filePart, c.filePart) << Show(c.input);
    else
      EXPECT_EQ(filePart, nullptr) << Show(c.input);
  }
}

TEST(GetFullPathNameW, SmallBufferGetsTheSizeNeeded) {
  wchar_t buffer[8] = L"keep";
  EXPECT_EQ(GetFullPathNameW(L"C:\\Windows\\x", 8, buffer, nullptr), 13u);
  EXPECT_EQ(GetFullPathNameW(L"C:\\Windows\\x", 12, buffer, nullptr), 13u);
  EXPECT_EQ(GetFullPathNameW(L"C:\\Windows\\x", 0, nullptr, nullptr), 13u);
  EXPECT_STREQ(buffer, L"keep");
}

TEST(GetFullPathNameW, PathsOutsideTheDrivesFail) {
  for (const wchar_t* path : {L"", L"\\\\server\\share\\a", L"\\\\.\\pipe\\x"}) {
    wchar_t buffer[MAX_PATH];
    SetLastError(0);
    EXPECT_EQ(GetFullPathNameW(path, MAX_PATH, buffer, nullptr), 0u) << Show(path);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << Show(path);
  }
}

TEST(CurrentDirectory, FollowsSetCurrentDirectoryW) {
  sim::files::WriteText(L"C:\\Program Files\\Maker\\file.txt", L"x");
  struct Case {
    const wchar_t* path;
    BOOL result;
    DWORD error;
    const wchar_t* current;  // after the call
  };
  const Case cases[] = {
      {L"c:\\program files\\MAKER\\", TRUE, 0, L"C:\\program files\\MAKER"},
      {L"..", TRUE, 0, L"C:\\program files"},
      {L"C:\\", TRUE, 0, L"C:\\"},
      {L"C:\\Missing", FALSE, ERROR_FILE_NOT_FOUND, L"C:\\"},
      {L"C:\\Missing\\Deeper", FALSE, ERROR_PATH_NOT_FOUND, L"C:\\"},
      {L"C:\\Program Files\\Maker\\file.txt", FALSE, ERROR_DIRECTORY, L"C:\\"},
      {L"Windows\\System32", TRUE, 0, L"C:\\Windows\\System32"},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(SetCurrentDirectoryW(c.path), c.result) << Show(c.path);
    EXPECT_EQ(GetLastError(), c.error) << Show(c.path);
    wchar_t current[MAX_PATH] = {};
    EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, current), wcslen(c.current)) << Show(c.path);
    EXPECT_STREQ(current, c.current) << Show(c.path);
  }
}

TEST(MachineFolders, ReportTheWindowsAndSystemFolders) {
  wchar_t buffer[MAX_PATH] = {};
  EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), 19u);
  EXPECT_STREQ(buffer, L"C:\\Windows\\System32");
  EXPECT_EQ(GetWindowsDirectoryW(buffer, MAX_PATH), 10u);
  EXPECT_STREQ(buffer, L"C:\\Windows");
  EXPECT_EQ(GetSystemWindowsDirectoryW(buffer, MAX_PATH), 10u);
  EXPECT_STREQ(buffer, L"C:\\Windows");

  wchar_t small[19] = L"keep";
  EXPECT_EQ(GetSystemDirectoryW(small, 19), 20u);
  EXPECT_STREQ(small, L"keep");
  EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), 20u);
}

TEST(GetTempPathW, TakesTheFirstVariableThatIsSet) {
  struct Case {
    const wchar_t* tmp;
    const wchar_t* temp;
    const wchar_t* userProfile;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"C:\\Users\\Administrator\\AppData\\Local\\Temp", L"C:\\Other", L"C:\\Users\\Administrator",
       L"C:\\Users\\Administrator\\AppData\\Local\\Temp\\"},
      {nullptr, L"C:\\Other\\", L"C:\\Users\\Administrator", L"C:\\Other\\"},
      {nullptr, nullptr, L"C:\\Users\\Administrator", L"C:\\Users\\Administrator\\"},
      {nullptr, nullptr, nullptr, L"C:\\Windows\\"},
      {L"relative", nullptr, nullptr, L"C:\\Windows\\System32\\relative\\"},
      {L"d:/scratch/../tmp", nullptr, nullptr, L"D:\\tmp\\"},
  };
  auto value = [](const wchar_t* text) { return text ? std::optional<std::wstring>(text) : std::nullopt; };
  for (const Case& c : cases) {
    sim::environment::Set(L"TMP", value(c.tmp));
    sim::environment::Set(L"TEMP", value(c.temp));
    sim::environment::Set(L"USERPROFILE", value(c.userProfile));
    wchar_t buffer[MAX_PATH + 1] = {};
    EXPECT_EQ(GetTempPathW(MAX_PATH + 1, buffer), wcslen(c.expected)) << Show(c.expected);
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST(GetTempPathW, SmallBufferAndInjectedFailure) {
  // The default: C:\Users\Administrator\AppData\Local\Temp\ (42 characters).
  wchar_t buffer[42] = L"keep";
  EXPECT_EQ(GetTempPathW(42, buffer), 43u);
  EXPECT_STREQ(buffer, L"keep");
  EXPECT_EQ(GetTempPathW(0, nullptr), 43u);

  sim::faults::Fail("GetTempPathW", ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetTempPathW(42, buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
