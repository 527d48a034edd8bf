// _wfsopen, _wfopen and _wfopen_s over the sandbox: share flags, modes, text
// translation and write-through.
#include <gtest/gtest.h>
#include <sim/files.h>
#include <share.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "show.h"

namespace {

// A stream closed when the test is done with it.
struct Stream {
  FILE* file;
  explicit Stream(FILE* f) : file(f) {}
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() { Close(); }
  void Close() {
    if (file) fclose(file);
    file = nullptr;
  }
};

constexpr const wchar_t* kLog = L"C:\\Gui_TAVO.txt";

TEST(WfsOpen, LogDenyingWritersRefusesASecondWriter) {
  Stream log(_wfsopen(kLog, L"w", _SH_DENYWR));
  ASSERT_NE(log.file, nullptr);
  struct Case {
    const wchar_t* mode;
    int shflag;
    bool opens;
  };
  const Case cases[] = {
      {L"w", _SH_DENYNO, false},
      {L"a+", _SH_DENYNO, false},
      {L"r", _SH_DENYNO, true},
      {L"r", _SH_DENYWR, false},  // would deny the writer already there
      {L"r+", _SH_DENYNO, false},
  };
  for (const Case& c : cases) {
    errno = 0;
    Stream second(_wfsopen(L"c:\\GUI_tavo.TXT", c.mode, c.shflag));
    EXPECT_EQ(second.file != nullptr, c.opens) << Show(c.mode) << " " << c.shflag;
    if (!c.opens) {
      EXPECT_EQ(errno, EACCES);
    }
  }
  EXPECT_EQ(CreateFileW(kLog, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  log.Close();
  Stream again(_wfsopen(kLog, L"w", _SH_DENYWR));
  EXPECT_NE(again.file, nullptr) << "fclose released the file";
}

TEST(WfsOpen, TextStreamsStoreLineEndsAsCarriageReturnLineFeed) {
  Stream text(_wfsopen(L"C:\\text.txt", L"w", _SH_DENYWR));
  Stream binary(_wfsopen(L"C:\\binary.txt", L"wb", _SH_DENYWR));
  ASSERT_TRUE(text.file && binary.file);
  fputs("one\ntwo\n", text.file);
  fputs("one\ntwo\n", binary.file);
  ASSERT_EQ(fflush(text.file), 0);
  fflush(binary.file);
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\text.txt"), "one\r\ntwo\r\n") << "flushed before the stream is closed";
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\binary.txt"), "one\ntwo\n");
  EXPECT_EQ(ftell(text.file), 10) << "positions count the stored bytes";
  text.Close();

  Stream reader(_wfsopen(L"C:\\text.txt", L"r", _SH_DENYNO));
  char line[16] = {};
  ASSERT_NE(fgets(line, sizeof line, reader.file), nullptr);
  EXPECT_STREQ(line, "one\n");
  Stream raw(_wfsopen(L"C:\\text.txt", L"rb", _SH_DENYNO));
  ASSERT_NE(fgets(line, sizeof line, raw.file), nullptr);
  EXPECT_STREQ(line, "one\r\n");
}

// Each flush stores what the stream held, every line feed as a carriage return and a
// line feed, whatever the amount and wherever the line feeds stand.
TEST(WfsOpen, TextStreamsTranslateEveryFlushWhole) {
  std::string large, largeStored;
  for (int i = 0; i < 600; ++i) {
    large += "line " + std::to_string(i) + "\n";
    largeStored += "line " + std::to_string(i) + "\r\n";
  }
  struct Case {
    const char* name;
    std::string written;
    std::string stored;
  } cases[] = {
      {"no line feed", "text", "text"},
      {"only a line feed", "\n", "\r\n"},
      {"line feeds together, first and last", "\n\na\n", "\r\n\r\na\r\n"},
      {"a carriage return of its own is kept", "a\rb\n", "a\rb\r\n"},
      {"more than a stream buffer", large, largeStored},
  };
  for (const Case& c : cases) {
    Stream text(_wfsopen(L"C:\\flush.txt", L"w", _SH_DENYWR));
    ASSERT_NE(text.file, nullptr) << c.name;
    ASSERT_EQ(fwrite(c.written.data(), 1, c.written.size(), text.file), c.written.size()) << c.name;
    ASSERT_EQ(fflush(text.file), 0) << c.name;
    EXPECT_EQ(sim::files::ReadBytes(L"C:\\flush.txt"), c.stored) << c.name;
  }
}

TEST(WfsOpen, ModesOnAnExistingFile) {
  struct Case {
    const wchar_t* mode;
    const char* write;
    const char* after;
    const char* read;  // what the stream reads from its start after writing
  };
  const Case cases[] = {
      {L"wb", "new", "new", nullptr},
      {L"ab", "+more", "old+more", nullptr},
      {L"a+b", "+more", "old+more", "old+more"},
      {L"r+b", "N", "Nld", "Nld"},
      {L"rb", nullptr, "old", "old"},
  };
  for (const Case& c : cases) {
    sim::files::WriteBytes(L"C:\\file.bin", "old");
    std::string name = Show(c.mode);
    Stream stream(_wfsopen(L"C:\\file.bin", c.mode, _SH_DENYNO));
    ASSERT_NE(stream.file, nullptr) << name;
    if (c.write) fputs(c.write, stream.file);
    fflush(stream.file);
    EXPECT_EQ(sim::files::ReadBytes(L"C:\\file.bin"), c.after) << name;
    if (c.read) {
      rewind(stream.file);
      char buffer[32] = {};
      fread(buffer, 1, sizeof buffer - 1, stream.file);
      EXPECT_STREQ(buffer, c.read) << name;
    }
  }
}

TEST(WfsOpen, Failures) {
  sim::files::WriteBytes(L"C:\\file.bin", "old");
  struct Case {
    const wchar_t* path;
    const wchar_t* mode;
    int shflag;
    int error;
  };
  const Case cases[] = {
      {L"C:\\missing.txt", L"r", _SH_DENYNO, ENOENT},
      {L"C:\\Missing\\x.txt", L"w", _SH_DENYNO, ENOENT},
      {L"C:\\Windows", L"r", _SH_DENYNO, EACCES},
      {L"C:\\file.bin", L"wx", _SH_DENYNO, EEXIST},
      {L"C:\\file.bin", L"q", _SH_DENYNO, EINVAL},
      {L"C:\\file.bin", L"r, ccs=UTF-8", _SH_DENYNO, EINVAL},
      {L"C:\\file.bin", L"r", 0, EINVAL},
      {nullptr, L"r", _SH_DENYNO, EINVAL},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(_wfsopen(c.path, c.mode, c.shflag), nullptr) << Show(c.mode);
    EXPECT_EQ(errno, c.error) << Show(c.mode);
  }
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\file.bin"), "old");
}

TEST(WfOpen, SharesEverythingAndWfOpenSSharesOnlyReaders) {
  Stream open(_wfopen(L"C:\\a.txt", L"w"));
  ASSERT_NE(open.file, nullptr);
  Stream alongside(_wfopen(L"C:\\a.txt", L"a"));
  EXPECT_NE(alongside.file, nullptr) << "_wfopen denies nobody";

  sim::files::WriteBytes(L"C:\\b.txt", "b");
  FILE* reader = nullptr;
  ASSERT_EQ(_wfopen_s(&reader, L"C:\\b.txt", L"r"), 0);
  Stream secure(reader);
  EXPECT_NE(Stream(_wfsopen(L"C:\\b.txt", L"r", _SH_DENYNO)).file, nullptr) << "a reader shares reading";
  FILE* writer = reinterpret_cast<FILE*>(1);
  EXPECT_EQ(_wfopen_s(&writer, L"C:\\b.txt", L"a"), EACCES);
  EXPECT_EQ(writer, nullptr);
  EXPECT_EQ(_wfopen_s(nullptr, L"C:\\b.txt", L"r"), EINVAL);

  FILE* exclusive = nullptr;
  ASSERT_EQ(_wfopen_s(&exclusive, L"C:\\c.txt", L"w"), 0);
  Stream held(exclusive);
  EXPECT_EQ(Stream(_wfsopen(L"C:\\c.txt", L"r", _SH_DENYNO)).file, nullptr) << "a writer shares nothing";
}

}  // namespace
