// CreateFileW and the calls on file handles: dispositions, share modes, access
// rights, positions and sizes.
#include <gtest/gtest.h>
#include <sim/faults.h>
#include <sim/files.h>
#include <sim/sim.h>
#include <windows.h>

#include <string>

#include "show.h"

namespace {

constexpr DWORD kShareRW = FILE_SHARE_READ | FILE_SHARE_WRITE;

// A handle closed when the test is done with it.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  HANDLE get() const { return m_handle; }
  bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
  void Close() {
    if (valid()) CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE m_handle;
};

Handle Open(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD attributes = 0) {
  return Handle(CreateFileW(path, access, share, nullptr, disposition, attributes, nullptr));
}

std::string Contents(HANDLE file) {
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[256];
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  return std::string(buffer, read);
}

TEST(CreateFileW, Dispositions) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    const char* after;  // contents afterwards; null: no file
  };
  const Case cases[] = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {0, true, false, ERROR_INVALID_PARAMETER, "old"},
      {6, false, false, ERROR_INVALID_PARAMETER, nullptr},
  };
  for (const Case& c : cases) {
    sim::Reset();
    if (c.exists) sim::files::WriteText(L"C:\\ProgramData\\Data.bin", L"old");
    SetLastError(12345);
    Handle file = Open(L"c:\\programdata\\DATA.BIN", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    std::string name = "disposition " + std::to_string(c.disposition) + (c.exists ? " on a file" : " on nothing");
    EXPECT_EQ(file.valid(), c.opens) << name;
    EXPECT_EQ(GetLastError(), c.error) << name;
    file.Close();
    EXPECT_EQ(sim::files::Exists(L"C:\\ProgramData\\Data.bin"), c.after != nullptr) << name;
    if (c.after) {
      EXPECT_EQ(sim::files::ReadBytes(L"C:\\ProgramData\\Data.bin"), c.after) << name;
    }
  }
}

TEST(CreateFileW, NewFilesKeepTheCaseGiven) {
  Handle file = Open(L"c:\\program files\\Fresh.Log", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_TRUE(file.valid());
  EXPECT_EQ(sim::files::HostPath(L"C:\\Program Files\\fresh.log"),
            sim::files::Root() / "C" / "Program Files" / "Fresh.Log");
}

TEST(CreateFileW, Failures) {
  sim::files::WriteText(L"C:\\file.txt", L"x");
  Handle readOnly = Open(L"C:\\locked.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(readOnly.valid()) << "the creating handle may write";
  readOnly.Close();
  struct Case {
    const wchar_t* path;
    DWORD access;
    DWORD disposition;
    DWORD error;  // ERROR_SUCCESS: opens
  };
  const Case cases[] = {
      {L"C:\\Missing\\x.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {L"C:\\Missing\\x.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {L"C:\\file.txt\\x", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {L"Q:\\x.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {L"C:\\Windows", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {L"C:\\", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {L"C:\\a<b.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_INVALID_NAME},
      {L"\\\\server\\share\\x.txt", GENERIC_READ, OPEN_EXISTING, ERROR_BAD_NETPATH},
      {L"C:\\file.txt", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
      {L"C:\\locked.txt", GENERIC_READ, OPEN_EXISTING, ERROR_SUCCESS},
      {L"C:\\locked.txt", GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {L"C:\\locked.txt", FILE_APPEND_DATA, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {L"C:\\locked.txt", GENERIC_READ, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    std::string name = Show(c.path);
    SetLastError(0);
    Handle file = Open(c.path, c.access, kShareRW, c.disposition);
    EXPECT_EQ(file.valid(), c.error == ERROR_SUCCESS) << name;
    EXPECT_EQ(GetLastError(), c.error) << name;
  }
}

TEST(CreateFileW, InjectedFailure) {
  sim::faults::Fail("CreateFileW", ERROR_SHARING_VIOLATION);
  Handle file = Open(L"C:\\x.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_FALSE(file.valid());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(sim::files::Exists(L"C:\\x.txt"));
}

TEST(ShareModes, SecondOpenOfTheSameFile) {
  struct Case {
    const char* name;
    DWORD firstAccess, firstShare;
    DWORD secondAccess, secondShare, secondDisposition;
    bool allowed;
  };
  const Case cases[] = {
      {"second writer of a file shared for reading", GENERIC_WRITE, FILE_SHARE_READ, GENERIC_WRITE, kShareRW,
       OPEN_EXISTING, false},
      {"reader of a file shared for reading", GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, kShareRW, OPEN_EXISTING,
       true},
      {"reader that denies the writer already there", GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ,
       OPEN_EXISTING, false},
      {"two readers sharing reads", GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
       true},
      {"reader of an exclusive file", GENERIC_READ, 0, GENERIC_READ, kShareRW, OPEN_EXISTING, false},
      {"writer of a file shared for writing", GENERIC_READ, kShareRW, GENERIC_WRITE, kShareRW, OPEN_EXISTING, true},
      {"appender of a file shared for reading", GENERIC_READ, FILE_SHARE_READ, FILE_APPEND_DATA, kShareRW,
       OPEN_EXISTING, false},
      {"emptying a file shared for reading", GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, kShareRW, CREATE_ALWAYS,
       false},
      {"open without data access beside an exclusive one", GENERIC_READ | GENERIC_WRITE, 0, FILE_READ_ATTRIBUTES, 0,
       OPEN_EXISTING, true},
      {"reader beside an open without data access", FILE_READ_ATTRIBUTES, 0, GENERIC_READ, 0, OPEN_EXISTING, true},
  };
  for (const Case& c : cases) {
    sim::Reset();
    sim::files::WriteText(L"C:\\Logs\\Trace.txt", L"line");
    Handle first = Open(L"C:\\Logs\\Trace.txt", c.firstAccess, c.firstShare, OPEN_EXISTING);
    ASSERT_TRUE(first.valid()) << c.name;
    SetLastError(0);
    Handle second = Open(L"c:\\LOGS\\trace.TXT", c.secondAccess, c.secondShare, c.secondDisposition);
    EXPECT_EQ(second.valid(), c.allowed) << c.name;
    if (!c.allowed) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << c.name;
      EXPECT_EQ(sim::files::ReadBytes(L"C:\\Logs\\Trace.txt"), "line") << c.name;
    }
  }
}

TEST(ShareModes, LastHandleCloseReleasesTheFile) {
  Handle first = Open(L"C:\\log.txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  HANDLE duplicate = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), first.get(), GetCurrentProcess(), &duplicate, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  first.Close();
  EXPECT_FALSE(Open(L"C:\\log.txt", GENERIC_WRITE, kShareRW, OPEN_EXISTING).valid()) << "the duplicate holds it";
  EXPECT_TRUE(CloseHandle(duplicate));
  EXPECT_TRUE(Open(L"C:\\log.txt", GENERIC_WRITE, kShareRW, OPEN_EXISTING).valid());
}

TEST(FileHandles, ReadWriteAndPosition) {
  Handle file = Open(L"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.get(), "hello world", 11, &written, nullptr));
  EXPECT_EQ(written, 11u);
  EXPECT_EQ(Contents(file.get()), "hello world");

  char buffer[4];
  DWORD read = 99;
  EXPECT_TRUE(ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) << "at the end";
  EXPECT_EQ(read, 0u);

  EXPECT_EQ(SetFilePointer(file.get(), -5, nullptr, FILE_END), 6u);
  ASSERT_TRUE(WriteFile(file.get(), "W", 1, &written, nullptr));
  LARGE_INTEGER position{};
  ASSERT_TRUE(SetFilePointerEx(file.get(), LARGE_INTEGER{}, &position, FILE_CURRENT));
  EXPECT_EQ(position.QuadPart, 7);
  ASSERT_TRUE(SetEndOfFile(file.get()));
  EXPECT_EQ(GetFileSize(file.get(), nullptr), 7u);
  EXPECT_TRUE(FlushFileBuffers(file.get()));
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\data.bin"), "hello W");
}

TEST(FileHandles, AppendOnlyWritesAtTheEnd) {
  sim::files::WriteText(L"C:\\log.txt", L"one\n");
  Handle file = Open(L"C:\\log.txt", FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_EXISTING);
  SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.get(), "two\n", 4, &written, nullptr));
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\log.txt"), "one\ntwo\n");
}

TEST(FileHandles, RightsOfTheHandle) {
  sim::files::WriteText(L"C:\\data.bin", L"abc");
  Handle reader = Open(L"C:\\data.bin", GENERIC_READ, kShareRW, OPEN_EXISTING);
  Handle writer = Open(L"C:\\data.bin", GENERIC_WRITE, kShareRW, OPEN_EXISTING);
  char buffer[4];
  DWORD count = 7;
  SetLastError(0);
  EXPECT_FALSE(WriteFile(reader.get(), "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(ReadFile(writer.get(), buffer, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetEndOfFile(reader.get()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(FlushFileBuffers(reader.get()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(FileHandles, PositionsBeyondThirtyTwoBits) {
  Handle file = Open(L"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  SetLastError(0);
  EXPECT_EQ(SetFilePointer(file.get(), -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));

  LONG high = 1;
  EXPECT_EQ(SetFilePointer(file.get(), 5, &high, FILE_BEGIN), 5u);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(SetFilePointer(file.get(), 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "too far for a 32-bit answer";

  high = 0;
  SetLastError(ERROR_GEN_FAILURE);
  EXPECT_EQ(SetFilePointer(file.get(), -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR)) << "0xFFFFFFFF is a position here";
  ASSERT_TRUE(SetEndOfFile(file.get()));
  DWORD sizeHigh = 7;
  EXPECT_EQ(GetFileSize(file.get(), &sizeHigh), 0xFFFFFFFFu);
  EXPECT_EQ(sizeHigh, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file.get(), &size));
  EXPECT_EQ(size.QuadPart, 0xFFFFFFFFLL);
}

TEST(FileHandles, ClosedOrForeignHandles) {
  HANDLE raw = CreateFileW(L"C:\\x.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(raw, INVALID_HANDLE_VALUE);
  EXPECT_EQ(sim::OpenHandles(), 1u);
  EXPECT_TRUE(CloseHandle(raw));
  EXPECT_EQ(sim::OpenHandles(), 0u);
  char buffer[1];
  DWORD count = 0;
  LARGE_INTEGER value{};
  const std::pair<const char*, bool> cases[] = {
      {"ReadFile", ReadFile(raw, buffer, 1, &count, nullptr)},
      {"WriteFile", WriteFile(raw, buffer, 1, &count, nullptr)},
      {"SetFilePointerEx", SetFilePointerEx(raw, value, nullptr, FILE_BEGIN)},
      {"GetFileSizeEx", GetFileSizeEx(raw, &value)},
      {"FlushFileBuffers", FlushFileBuffers(raw)},
      {"SetEndOfFile", SetEndOfFile(raw)},
      {"CloseHandle", CloseHandle(raw)},
  };
  for (const auto& [name, result] : cases) EXPECT_FALSE(result) << name;
  SetLastError(0);
  EXPECT_EQ(GetFileSize(raw, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  EXPECT_EQ(SetFilePointer(raw, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
