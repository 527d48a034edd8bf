// The formatter keeps the parsed form of the formats a thread used last, found by
// their address: a format is rendered from its current text whatever the same
// address held before, however many formats a thread uses, on every thread.
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crt_fixture.h"

namespace {

// What a stream without a Unicode encoding stores for the format.
std::string Stored(const wchar_t* format, int value) {
  FILE* stream = tmpfile();
  if (!stream) return "<no stream>";
  int result = fwprintf_s(stream, format, value);
  rewind(stream);
  char bytes[256] = {};
  size_t n = fread(bytes, 1, sizeof(bytes), stream);
  fclose(stream);
  return result < 0 ? "<failed>" : std::string(bytes, n);
}

using FormatCacheTest = CrtTest;

TEST_F(FormatCacheTest, ABufferRewrittenWithAnotherFormatRendersTheNewText) {
  struct Case {
    const char* name;
    const wchar_t* format;
    const wchar_t* wide;
    const char* stored;
  };
  const Case cases[] = {
      {"first text", L"a%db", L"a7b", "a7b"},
      {"same length, other conversion", L"a%xb", L"a1fb", "a1fb"},
      {"same length, other text", L"c%dd", L"c31d", "c31d"},
      {"longer, past a run of sixteen", L"0123456789abcdefgh %03d!", L"0123456789abcdefgh 031!",
       "0123456789abcdefgh 031!"},
      {"shorter", L"%d", L"31", "31"},
      {"width and precision from the text", L"[%5.3d]", L"[  031]", "[  031]"},
  };
  wchar_t format[64];
  int value = 7;
  for (const Case& c : cases) {
    wcscpy(format, c.format);
    // Rendered twice: once as the first use of this text, once as a repeated one.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(Wide(format, value), c.wide) << c.name << ", round " << round;
      EXPECT_EQ(Stored(format, value), c.stored) << c.name << ", round " << round;
    }
    value = value == 7 ? 31 : value;
  }
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(FormatCacheTest, ARefusedFormatIsRefusedEachTimeAndItsBufferStaysUsable) {
  wchar_t format[32];
  wcscpy(format, L"%d%k");
  EXPECT_EQ(Wide(format, 1), L"<failed>");
  EXPECT_EQ(Wide(format, 1), L"<failed>") << "a refused format is refused again";
  EXPECT_EQ(TakeReports(), 2u);
  wcscpy(format, L"%d%%");
  EXPECT_EQ(Wide(format, 1), L"1%") << "the buffer now holds a valid format";
  wcscpy(format, L"%d%n");
  EXPECT_EQ(Wide(format, 1), L"<failed>") << "a valid format rewritten into a refused one";
  EXPECT_EQ(Stored(format, 1), "<failed>");
  EXPECT_EQ(TakeReports(), 2u);
}

TEST_F(FormatCacheTest, ManyFormatsInTurnEachRenderTheirOwnText) {
  // More formats than a thread keeps, used in turn, so each use replaces another.
  std::vector<std::wstring> formats;
  for (int i = 0; i < 20; ++i) formats.push_back(std::wstring(i, L'-') + L"%d");
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(Wide(formats[i].c_str(), round), std::wstring(i, L'-') + std::to_wstring(round))
          << "format " << i << ", round " << round;
    }
  }
}

TEST_F(FormatCacheTest, ThreadsFormatTheSameAndTheirOwnFormatsAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 2000;
  static const wchar_t kShared[] = L"%s\tPID:%x\t%02.2d:%03.3d\n";
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      // Each thread rewrites a buffer of its own as well.
      wchar_t own[32];
      for (int i = 0; i < kCalls; ++i) {
        std::wstring name = L"T" + std::to_wstring(t);
        std::wostringstream expected;
        expected << name << L"\tPID:" << std::hex << t + 10 << std::dec << L'\t' << std::setfill(L'0') << std::setw(2)
                 << i % 60 << L':' << std::setw(3) << i % 1000 << L'\n';
        if (Wide(kShared, name.c_str(), t + 10, i % 60, i % 1000) != expected.str()) ++failures[t];
        wcscpy(own, i % 2 ? L"<%d>" : L"(%x)");
        std::wostringstream mine;
        if (i % 2) mine << L'<' << i << L'>';
        else mine << L'(' << std::hex << i << L')';
        if (Wide(own, i) != mine.str()) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

// Formats from its destructor, which runs after the formatter's own per-thread
// state is gone: it was made before the thread's first formatting call.
struct FormatsAtThreadExit {
  std::wstring* result = nullptr;
  ~FormatsAtThreadExit() {
    if (result) *result = Wide(L"[%d:%s]", 5, L"end");
  }
};

TEST_F(FormatCacheTest, FormattingStillWorksFromADestructorAtThreadExit) {
  std::wstring result;
  std::thread([&result] {
    static thread_local FormatsAtThreadExit atExit;
    atExit.result = &result;
    EXPECT_EQ(Wide(L"[%d:%s]", 4, L"run"), L"[4:run]");
  }).join();
  EXPECT_EQ(result, L"[5:end]");
}

}  // namespace
