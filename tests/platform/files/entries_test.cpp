// Files and folders by name: attributes, DeleteFileW, CreateDirectoryW,
// RemoveDirectoryW, CopyFileW and MoveFileExW.
#include <gtest/gtest.h>
#include <sim/files.h>
#include <sim/sim.h>
#include <share.h>
#include <windows.h>

#include <string>

#include "show.h"

namespace {

class Entries : public testing::Test {
 protected:
  void SetUp() override {
    sim::files::WriteText(L"C:\\Data\\file.txt", L"content");
    sim::files::WriteText(L"C:\\Data\\locked.txt", L"locked");
    sim::files::WriteText(L"C:\\Data\\Full\\inner.txt", L"inner");
    ASSERT_TRUE(SetFileAttributesW(L"C:\\Data\\locked.txt", FILE_ATTRIBUTE_READONLY));
  }
  static HANDLE Open(const wchar_t* path, DWORD access, DWORD share) {
    return CreateFileW(path, access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  }
};

TEST_F(Entries, GetFileAttributesW) {
  struct Case {
    const wchar_t* path;
    DWORD result;
    DWORD error;
  };
  const Case cases[] = {
      {L"c:\\DATA\\File.TXT", FILE_ATTRIBUTE_ARCHIVE, 0},
      {L"C:\\Data\\locked.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0},
      {L"C:\\Data", FILE_ATTRIBUTE_DIRECTORY, 0},
      {L"C:\\", FILE_ATTRIBUTE_DIRECTORY, 0},
      {L"C:\\Data\\missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {L"C:\\Missing\\file.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {L"C:\\Data\\file.txt\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {L"C:\\Data\\*.txt", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(c.path), c.result) << Show(c.path);
    EXPECT_EQ(GetLastError(), c.error) << Show(c.path);
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(L"C:\\Data\\file.txt", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(data.nFileSizeLow, 7u);
  EXPECT_FALSE(GetFileAttributesExW(L"C:\\Data\\file.txt", GetFileExMaxInfoLevel, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Entries, ReadOnlyAttributeGuardsWrites) {
  HANDLE writer = CreateFileW(L"C:\\Data\\locked.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(_wfsopen(L"C:\\Data\\locked.txt", L"a", _SH_DENYNO), nullptr);

  ASSERT_TRUE(SetFileAttributesW(L"C:\\Data\\locked.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(L"C:\\Data\\locked.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  writer = CreateFileW(L"C:\\Data\\locked.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
  EXPECT_FALSE(SetFileAttributesW(L"C:\\Data\\missing.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Entries, DeleteFileW) {
  struct Case {
    const wchar_t* path;
    DWORD error;  // ERROR_SUCCESS: deleted
  };
  const Case cases[] = {
      {L"C:\\DATA\\FILE.TXT", ERROR_SUCCESS},
      {L"C:\\Data\\file.txt", ERROR_FILE_NOT_FOUND},
      {L"C:\\Missing\\file.txt", ERROR_PATH_NOT_FOUND},
      {L"C:\\Data\\locked.txt", ERROR_ACCESS_DENIED},
      {L"C:\\Data\\Full", ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(DeleteFileW(c.path), c.error == ERROR_SUCCESS) << Show(c.path);
    EXPECT_EQ(GetLastError(), c.error) << Show(c.path);
  }
  EXPECT_FALSE(sim::files::Exists(L"C:\\Data\\file.txt"));
  EXPECT_TRUE(sim::files::Exists(L"C:\\Data\\locked.txt"));
}

TEST_F(Entries, DeleteFileWOfAnOpenFile) {
  HANDLE shared = Open(L"C:\\Data\\file.txt", GENERIC_READ, FILE_SHARE_READ);
  EXPECT_FALSE(DeleteFileW(L"C:\\Data\\file.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(shared);
  shared = Open(L"C:\\Data\\file.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
  EXPECT_TRUE(DeleteFileW(L"C:\\Data\\file.txt")) << "the open allows deleting";
  CloseHandle(shared);
}

TEST_F(Entries, Folders) {
  struct Case {
    const char* name;
    BOOL (*call)(LPCWSTR);
    const wchar_t* path;
    DWORD error;  // ERROR_SUCCESS: done
  };
  auto create = [](LPCWSTR path) { return CreateDirectoryW(path, nullptr); };
  const Case cases[] = {
      {"create", create, L"C:\\Data\\New", ERROR_SUCCESS},
      {"create again", create, L"c:\\data\\NEW", ERROR_ALREADY_EXISTS},
      {"create over a file", create, L"C:\\Data\\file.txt", ERROR_ALREADY_EXISTS},
      {"create below a missing folder", create, L"C:\\Missing\\New", ERROR_PATH_NOT_FOUND},
      {"create a root", create, L"C:\\", ERROR_ACCESS_DENIED},
      {"remove", RemoveDirectoryW, L"C:\\DATA\\new", ERROR_SUCCESS},
      {"remove again", RemoveDirectoryW, L"C:\\Data\\New", ERROR_FILE_NOT_FOUND},
      {"remove below a missing folder", RemoveDirectoryW, L"C:\\Missing\\New", ERROR_PATH_NOT_FOUND},
      {"remove a full folder", RemoveDirectoryW, L"C:\\Data\\Full", ERROR_DIR_NOT_EMPTY},
      {"remove a file", RemoveDirectoryW, L"C:\\Data\\file.txt", ERROR_DIRECTORY},
      {"remove the current folder", RemoveDirectoryW, L"C:\\Windows\\System32", ERROR_SHARING_VIOLATION},
  };
  ASSERT_TRUE(RemoveDirectoryW(L"C:\\Windows\\System32\\..\\Temp")) << "an empty folder";
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.call(c.path), c.error == ERROR_SUCCESS) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Data\\Made", nullptr));
  EXPECT_EQ(sim::files::HostPath(L"C:\\data\\made"), sim::files::Root() / "C" / "Data" / "Made");
}

TEST_F(Entries, CopyFileW) {
  struct Case {
    const wchar_t* from;
    const wchar_t* to;
    BOOL failIfExists;
    DWORD error;  // ERROR_SUCCESS: copied
  };
  const Case cases[] = {
      {L"c:\\data\\FILE.txt", L"C:\\Data\\Copy.txt", TRUE, ERROR_SUCCESS},
      {L"C:\\Data\\locked.txt", L"C:\\Data\\Copy.txt", TRUE, ERROR_FILE_EXISTS},
      {L"C:\\Data\\locked.txt", L"C:\\Data\\Copy.txt", FALSE, ERROR_SUCCESS},
      {L"C:\\Data\\file.txt", L"C:\\Data\\Copy.txt", FALSE, ERROR_ACCESS_DENIED},  // the copy is read-only now
      {L"C:\\Data\\missing.txt", L"C:\\Data\\Other.txt", FALSE, ERROR_FILE_NOT_FOUND},
      {L"C:\\Missing\\file.txt", L"C:\\Data\\Other.txt", FALSE, ERROR_PATH_NOT_FOUND},
      {L"C:\\Data\\file.txt", L"C:\\Missing\\Other.txt", FALSE, ERROR_PATH_NOT_FOUND},
      {L"C:\\Data\\Full", L"C:\\Data\\Other.txt", FALSE, ERROR_ACCESS_DENIED},
      {L"C:\\Data\\file.txt", L"C:\\Data\\Full", FALSE, ERROR_ACCESS_DENIED},
      {L"C:\\Data\\file.txt", L"C:\\Data\\FILE.TXT", FALSE, ERROR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    std::string name = Show(c.from) + " to " + Show(c.to);
    EXPECT_EQ(CopyFileW(c.from, c.to, c.failIfExists), c.error == ERROR_SUCCESS) << name;
    EXPECT_EQ(GetLastError(), c.error) << name;
  }
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\Data\\Copy.txt"), "locked");
  EXPECT_EQ(GetFileAttributesW(L"C:\\Data\\Copy.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(sim::files::HostPath(L"C:\\data\\copy.txt").filename(), "Copy.txt");
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\Data\\file.txt"), "content");
}

TEST_F(Entries, CopyFileWHonoursOpenFiles) {
  HANDLE writer = Open(L"C:\\Data\\file.txt", GENERIC_WRITE, FILE_SHARE_READ);
  EXPECT_TRUE(CopyFileW(L"C:\\Data\\file.txt", L"C:\\Data\\Copy.txt", TRUE)) << "a writer that shares reading";
  HANDLE reader = Open(L"C:\\Data\\Copy.txt", GENERIC_READ, FILE_SHARE_READ);
  EXPECT_FALSE(CopyFileW(L"C:\\Data\\file.txt", L"C:\\Data\\Copy.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(reader);
  CloseHandle(writer);
}

TEST_F(Entries, MoveFileExW) {
  sim::files::WriteText(L"D:\\other.txt", L"other");
  struct Case {
    const wchar_t* from;
    const wchar_t* to;
    DWORD flags;
    DWORD error;  // ERROR_SUCCESS: moved
  };
  const Case cases[] = {
      {L"C:\\Data\\file.txt", L"C:\\Data\\locked.txt", 0, ERROR_ALREADY_EXISTS},
      {L"C:\\Data\\file.txt", L"C:\\Data\\locked.txt", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
      {L"C:\\Data\\file.txt", L"C:\\Data\\Full", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
      {L"C:\\Data\\file.txt", L"C:\\Missing\\file.txt", 0, ERROR_PATH_NOT_FOUND},
      {L"C:\\Data\\missing.txt", L"C:\\Data\\x.txt", 0, ERROR_FILE_NOT_FOUND},
      {L"C:\\Data\\file.txt", L"D:\\file.txt", 0, ERROR_NOT_SAME_DEVICE},
      {L"C:\\Data\\file.txt", L"C:\\Data\\x.txt", MOVEFILE_DELAY_UNTIL_REBOOT, ERROR_NOT_SUPPORTED},
      {L"C:\\Data\\file.txt", nullptr, 0, ERROR_INVALID_PARAMETER},
      {L"c:\\data\\file.txt", L"C:\\Data\\Full\\Moved.txt", 0, ERROR_SUCCESS},
      {L"C:\\Data\\Full\\moved.txt", L"C:\\Data\\Full\\MOVED.TXT", 0, ERROR_SUCCESS},
      {L"C:\\Data\\Full\\Moved.txt", L"C:\\Data\\Full\\inner.txt", MOVEFILE_REPLACE_EXISTING, ERROR_SUCCESS},
      {L"C:\\Data\\Full", L"C:\\Data\\Folder", 0, ERROR_SUCCESS},
      {L"D:\\other.txt", L"C:\\Data\\other.txt", MOVEFILE_COPY_ALLOWED, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    std::string name = Show(c.from) + " to " + Show(c.to);
    EXPECT_EQ(MoveFileExW(c.from, c.to, c.flags), c.error == ERROR_SUCCESS) << name;
    EXPECT_EQ(GetLastError(), c.error) << name;
  }
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\Data\\Folder\\inner.txt"), "content");
  EXPECT_EQ(sim::files::HostPath(L"C:\\Data\\Folder\\INNER.txt").filename(), "inner.txt");
  EXPECT_FALSE(sim::files::Exists(L"C:\\Data\\Folder\\Moved.txt"));
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\Data\\other.txt"), "other");
}

TEST_F(Entries, MoveFileExWOfOpenFiles) {
  HANDLE source = Open(L"C:\\Data\\file.txt", GENERIC_READ, FILE_SHARE_READ);
  EXPECT_FALSE(MoveFileExW(L"C:\\Data\\file.txt", L"C:\\Data\\x.txt", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(source);
  HANDLE target = Open(L"C:\\Data\\Full\\inner.txt", GENERIC_READ, FILE_SHARE_READ);
  EXPECT_FALSE(MoveFileExW(L"C:\\Data\\file.txt", L"C:\\Data\\Full\\inner.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(target);
}

TEST(GetTempFileNameW, MakesAFileUnlessGivenANumber) {
  wchar_t name[MAX_PATH] = {};
  EXPECT_EQ(GetTempFileNameW(L"C:\\Windows\\Temp", L"TAVO", 0x1A2B, name), 0x1A2Bu);
  EXPECT_STREQ(name, L"C:\\Windows\\Temp\\TAV1A2B.tmp");
  EXPECT_FALSE(sim::files::Exists(name)) << "a given number makes only the name";
  EXPECT_EQ(GetTempFileNameW(L"C:\\Windows\\Temp\\", nullptr, 0x12345, name), 0x12345u);
  EXPECT_STREQ(name, L"C:\\Windows\\Temp\\2345.tmp") << "only the low 16 bits";

  UINT first = GetTempFileNameW(L"C:\\Windows\\Temp", L"tv", 0, name);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(sim::files::Exists(name));
  std::wstring firstName = name;
  UINT second = GetTempFileNameW(L"C:\\Windows\\Temp", L"tv", 0, name);
  EXPECT_NE(second, first);
  EXPECT_NE(firstName, name);
  EXPECT_EQ(sim::OpenHandles(), 0u);
}

TEST(GetTempFileNameW, Failures) {
  wchar_t name[MAX_PATH] = {};
  EXPECT_EQ(GetTempFileNameW(L"C:\\Missing", L"tv", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  std::wstring longFolder = L"C:\\" + std::wstring(MAX_PATH - 16, L'a');
  EXPECT_EQ(GetTempFileNameW(longFolder.c_str(), L"tv", 1, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
}

TEST(GetShortPathNameW, GivesAnExistingPathAsItStands) {
  sim::files::WriteText(L"C:\\Program Files\\Maker\\TAVO\\custom.ini", L"");
  struct Case {
    const wchar_t* path;
    DWORD error;  // ERROR_SUCCESS: the path comes back unchanged
  };
  const Case cases[] = {
      {L"C:\\Program Files\\Maker\\", ERROR_SUCCESS},
      {L"c:\\program files\\maker\\tavo\\CUSTOM.INI", ERROR_SUCCESS},
      {L"C:\\Program Files\\Missing\\", ERROR_FILE_NOT_FOUND},
      {L"C:\\Program Files\\Missing\\custom.ini", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    wchar_t buffer[MAX_PATH] = L"keep";
    SetLastError(0);
    DWORD result = GetShortPathNameW(c.path, buffer, MAX_PATH);
    EXPECT_EQ(result, c.error ? 0u : wcslen(c.path)) << Show(c.path);
    EXPECT_STREQ(buffer, c.error ? L"keep" : c.path) << Show(c.path);
    EXPECT_EQ(GetLastError(), c.error) << Show(c.path);
  }
  EXPECT_EQ(GetShortPathNameW(L"C:\\Program Files\\Maker\\", nullptr, 0), 24u);
}

}  // namespace
