#include "qordebug.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/debug.h>
#include <sim/environment.h>
#include <sim/files.h>
#include <sim/registry.h>

#include <share.h>
#include <stdio.h>

#include <atomic>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "log_fixture.h"
#include "qorstring.h"

namespace {

using qortest::InInstalledDir;
using qortest::InTemp;
using testing::ElementsAre;
using testing::IsEmpty;

class QorDebugTest : public qortest::LogTest {};

TEST_F(QorDebugTest, LevelsAndTheTraceOverride) {
  struct Case {
    bool bProductKey;
    std::optional<DWORD> dwTrace;
    DWORD dwLevel;
    int nResult;
    DWORD dwEffective;
    const wchar_t* pszFolder;  // where the log goes; null when none is written
    std::vector<std::string> vMessages;
  } cases[] = {
      {false, {}, 1, -1, 0, nullptr, {}},
      {false, {}, 3, 0, 3, qortest::kTempDir, {"print", "src (1): error"}},
      {true, {}, 1, 0, 1, qortest::kInstalledDir, {"print", "src (1): error"}},
      {true, 0, 1, -1, 0, nullptr, {}},
      {true, 0, 2, -1, 0, nullptr, {}},
      {true, 2, 1, 0, 2, qortest::kInstalledDir, {"src (1): error"}},
      {true, 4, 2, 0, 4, qortest::kInstalledDir, {"print", "src (1): error"}},
      {true, 1, 3, 0, 3, qortest::kInstalledDir, {"print", "src (1): error"}},
      {true, {}, 7, 0, 7, qortest::kInstalledDir, {"print", "src (1): error"}},
      {true, {}, 0, -1, 0, nullptr, {}},
  };
  for (const Case& c : cases) {
    sim::Reset();
    if (c.bProductKey) InstallProduct(c.dwTrace);
    std::string sCase = "key " + std::to_string(c.bProductKey) + ", TRACE " +
                        (c.dwTrace ? std::to_string(*c.dwTrace) : "none") + ", level " + std::to_string(c.dwLevel);
    {
      CQorDebug cLog;
      EXPECT_EQ(Configure(cLog, L"TAVO", c.dwLevel), c.nResult) << sCase;
      EXPECT_EQ(cLog.IsConfigured(), c.nResult == 0) << sCase;
      EXPECT_EQ(cLog.GetCurrentLogLevel(), c.dwEffective) << sCase;
      cLog.Print(L"%s", L"print");
      cLog.Error(L"src", 1, L"%s", L"error");
    }
    if (c.pszFolder) {
      EXPECT_EQ(Messages(std::wstring(c.pszFolder) + L"\\Gui_TAVO.txt"), c.vMessages) << sCase;
    } else {
      EXPECT_FALSE(sim::files::Exists(InInstalledDir())) << sCase;
      EXPECT_FALSE(sim::files::Exists(InTemp())) << sCase;
    }
    EXPECT_EQ(sim::debug::Output().size(), c.dwEffective == 4 ? 2u : 0u) << sCase;
    EXPECT_EQ(sim::registry::OpenKeys(), 0u) << sCase;
  }
}

TEST_F(QorDebugTest, LineCarriesModuleProcessThreadTimeCounterAndTier) {
  InstallProduct();
  CQorDebug cLog;
  ASSERT_EQ(Configure(cLog, L"TAVO", 4), 0);
  cLog.Print(L"%s=%d %S", L"a", -5, "narrow");
  std::string sExpected = Prefix("TAVO", 0) + "a=-5 narrow";
  EXPECT_THAT(Lines(InInstalledDir()), ElementsAre(sExpected));
  std::wstring wsExpected(sExpected.begin(), sExpected.end());
  EXPECT_THAT(sim::debug::Output(), ElementsAre(wsExpected + L"\n")) << "level 4 hands the line to the debugger";
}

TEST_F(QorDebugTest, LogFolderByModuleAndInstallFolder) {
  struct Case {
    const wchar_t* pszModule;
    const wchar_t* pszInstalledDir;  // null: no product key
    DWORD dwLevel;
    const wchar_t* pszFile;
    std::wstring wsWhere;
  } cases[] = {
      {L"TAVO", qortest::kInstalledDir, 1, L"Gui_TAVO.txt", InInstalledDir()},
      {L"TAVO", L"", 1, L"Gui_TAVO.txt", L"C:\\Gui_TAVO.txt"},
      {L"qor2SETP", qortest::kInstalledDir, 1, L"Gui_TAVO.txt", InTemp()},
      {L"TAVO", nullptr, 3, L"Gui_TAVO.txt", InTemp()},
      {L"tvSETUP", qortest::kInstalledDir, 1, L"C:\\Setup\\setup.log", L"C:\\Setup\\setup.log"},
  };
  for (const Case& c : cases) {
    sim::Reset();
    if (c.pszInstalledDir) InstallProduct(std::nullopt, c.pszInstalledDir);
    std::filesystem::create_directories(sim::files::HostPath(L"C:\\Setup"));
    CQorDebug cLog;
    ASSERT_EQ(Configure(cLog, c.pszModule, c.dwLevel, 0, 0, c.pszFile), 0) << c.pszModule;
    cLog.Print(L"here");
    EXPECT_THAT(Messages(c.wsWhere), ElementsAre("here")) << c.pszModule << " with folder '"
                                                           << (c.pszInstalledDir ? c.pszInstalledDir : L"(no key)")
                                                           << "'";
  }
}

TEST_F(QorDebugTest, BadArgumentsFailAndKeepTheLog) {
  InstallProduct();
  CQorDebug cLog;
  ASSERT_EQ(Configure(cLog, L"TAVO", 3), 0);
  std::wstring ws245 = L"C:\\" + std::wstring(242, L'n'), ws246 = ws245 + L"n";
  EXPECT_EQ(cLog.Configure(L"TvSetup", 8, ws246.c_str(), 260, 1, 0, 0, nullptr), -1) << "a name of 246 characters";
  EXPECT_EQ(cLog.Configure(L"TAVO", 5, L"", 260, 1, 0, 0, nullptr), -1) << "an empty name";
  EXPECT_EQ(cLog.Configure(L"TAVO", 5, nullptr, 260, 1, 0, 0, nullptr), -1) << "no name";
  EXPECT_EQ(cLog.Configure(L"TAVO", 5, L"Gui_TAVO.txt", 0, 1, 0, 0, nullptr), -1) << "a capacity of 0";
  EXPECT_EQ(cLog.Configure(nullptr, 5, L"other.txt", 260, 1, 0, 0, nullptr), -1) << "no module name";
  EXPECT_EQ(cLog.GetCurrentLogLevel(), 3u);
  cLog.Print(L"still here");
  EXPECT_THAT(Messages(InInstalledDir()), ElementsAre("still here"));

  EXPECT_EQ(cLog.Configure(L"TvSetup", 8, ws245.c_str(), 260, 1, 0, 0, nullptr), 0) << "a name of 245 characters";
  EXPECT_TRUE(sim::files::Exists(ws245));
}

// The prefix is formatted within 1024 characters: a module name that leaves no room
// for the rest of the prefix writes no line at all, one just short of that still does.
TEST_F(QorDebugTest, ModuleNameTooLongForThePrefixWritesNoLine) {
  InstallProduct();
  struct Case {
    size_t cchModule;
    bool bWritten;
  } cases[] = {{900, true}, {960, true}, {1000, false}};
  for (const Case& c : cases) {
    std::wstring wsModule(c.cchModule, L'M');
    CQorDebug cLog;
    ASSERT_EQ(cLog.Configure(wsModule.c_str(), c.cchModule, qortest::kLogName, 260, 3, 0, 0, nullptr), 0) << c.cchModule;
    cLog.Print(L"%s", L"line");
    cLog.Error(L"src", 1, L"error");
    std::vector<std::string> vLines = Lines(InInstalledDir());
    std::string sModule(c.cchModule, 'M');
    if (c.bWritten) {
      EXPECT_THAT(vLines, ElementsAre(Prefix(sModule, 0) + "line", Prefix(sModule, 0) + "src (1): error"))
          << c.cchModule;
    } else {
      EXPECT_THAT(vLines, IsEmpty()) << c.cchModule;
    }
  }
}

TEST_F(QorDebugTest, ReconfiguringReplacesFileAndModuleName) {
  InstallProduct();
  CQorDebug cLog;
  ASSERT_EQ(Configure(cLog, L"TAVO", 1, 0, 0, L"first.txt"), 0);
  cLog.Print(L"one");
  ASSERT_EQ(Configure(cLog, L"Accesor", 1, 0, 0, L"second.txt"), 0);
  cLog.Print(L"two");
  EXPECT_THAT(Lines(InInstalledDir(L"first.txt")), ElementsAre(Prefix("TAVO", 0) + "one"));
  EXPECT_THAT(Lines(InInstalledDir(L"second.txt")), ElementsAre(Prefix("Accesor", 0) + "two"));
}

TEST_F(QorDebugTest, AppendKeepsWhatTheFileHeldAndOtherwiseItIsTruncated) {
  InstallProduct();
  sim::files::WriteBytes(InInstalledDir(), "old\r\n");
  {
    CQorDebug cLog;
    ASSERT_EQ(Configure(cLog, L"TAVO", 1, 1), 0);
    cLog.Print(L"new");
  }
  EXPECT_THAT(Messages(InInstalledDir()), ElementsAre("old", "new"));
  {
    CQorDebug cLog;
    ASSERT_EQ(Configure(cLog, L"TAVO", 1, 0), 0);
    cLog.Print(L"only");
  }
  EXPECT_THAT(Messages(InInstalledDir()), ElementsAre("only"));
}

TEST_F(QorDebugTest, OpenLogDeniesWritersSoASecondLogFallsBackToTemp) {
  InstallProduct();
  CQorDebug cFirst, cSecond, cThird;
  ASSERT_EQ(Configure(cFirst, L"TAVO", 1), 0);
  FILE* pReader = _wfsopen(InInstalledDir().c_str(), L"r", _SH_DENYNO);
  EXPECT_NE(pReader, nullptr) << "others may read the open log";
  if (pReader) fclose(pReader);
  EXPECT_EQ(_wfsopen(InInstalledDir().c_str(), L"a", _SH_DENYNO), nullptr) << "others may not write to it";

  ASSERT_EQ(Configure(cSecond, L"TAVO", 1), 0);
  EXPECT_EQ(Configure(cThird, L"TAVO", 1), -1) << "the file in %Temp% is held as well";
  cFirst.Print(L"first");
  cSecond.Print(L"second");
  cThird.Print(L"third");
  EXPECT_THAT(Messages(InInstalledDir()), ElementsAre("first"));
  EXPECT_THAT(Messages(InTemp()), ElementsAre("second"));
}

TEST_F(QorDebugTest, LinesStopOnceTheFileReachesItsMaximumSize) {
  InstallProduct();
  CQorDebug cLog;
  ASSERT_EQ(Configure(cLog, L"TAVO", 1, 0, 1000), 0);
  for (int n = 0; n < 100; ++n) cLog.Print(L"line %d", n);
  cLog.Error(L"src", 1, L"error");
  std::string sBytes = sim::files::ReadBytes(InInstalledDir());
  std::vector<std::string> vLines = Lines(InInstalledDir());
  ASSERT_FALSE(vLines.empty());
  size_t cbLast = vLines.back().size() + 2;
  EXPECT_GE(sBytes.size(), 1000u);
  EXPECT_LT(sBytes.size() - cbLast, 1000u) << "the last line started below the limit";
  EXPECT_EQ(vLines.back().substr(vLines.back().find("\t\t") + 2), "line " + std::to_string(vLines.size() - 1));
}

TEST_F(QorDebugTest, ErrorNamesFileAndLineAndCutsItsMessageAt1023Characters) {
  InstallProduct(2);
  CQorDebug cLog;
  ASSERT_EQ(Configure(cLog, L"TAVO", 1), 0);
  cLog.Error(L"gui\\da\\src\\accesor.cpp", 42, L"Connect failed: 0x%08X", 0x80041001);
  std::wstring ws1023(1023, L'x');
  cLog.Error(L"f", 7, L"%s%s", ws1023.c_str(), L"TAIL");
  cLog.Print(L"not at level 2");
  EXPECT_THAT(Messages(InInstalledDir()),
              ElementsAre("gui\\da\\src\\accesor.cpp (42): Connect failed: 0x80041001",
                          "f (7): " + std::string(1023, 'x')));
  EXPECT_EQ(cLog.GetCurrentLogLevel(), 2u) << "an error line does not change the level";
}

TEST_F(QorDebugTest, UnconfiguredLogWritesNothing) {
  CQorDebug cLog;
  cLog.Print(L"nothing");
  cLog.Error(L"src", 1, L"nothing");
  EXPECT_FALSE(cLog.IsConfigured());
  EXPECT_EQ(cLog.GetCurrentLogLevel(), 0u);
  EXPECT_FALSE(sim::files::Exists(InTemp()));
}

// The message of a writer's line: which writer, which line and a fixed tail that an
// interleaved write would break.
const std::regex kWriterLine(
    "[A-Za-z]+\tPID:[0-9a-f]+\tTID:[0-9a-f]+\t[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}\t\\([0-9A-F]+\\)\tTIER [0-9]+\t\t"
    "(src \\(9\\): )?writer [0-9] line [0-9]+ (-{40})$");

TEST_F(QorDebugTest, ConcurrentWritersNeverInterleaveWhileTheLogIsReconfigured) {
  InstallProduct();
  CQorDebug cLog;
  ASSERT_EQ(Configure(cLog, L"TAVO", 1, 1, 0, L"a.txt"), 0);
  constexpr int kLines = 1500;
  std::atomic<bool> bDone{false};
  auto writer = [&cLog](int nWriter) {
    for (int n = 0; n < kLines; ++n) {
      if (nWriter == 1)
        cLog.Print(L"writer %d line %d %s", nWriter, n, L"----------------------------------------");
      else
        cLog.Error(L"src", 9, L"writer %d line %d %s", nWriter, n, L"----------------------------------------");
    }
  };
  std::thread tFirst(writer, 1), tSecond(writer, 2);
  std::thread tConfigure([&] {
    for (int n = 0; !bDone; ++n) Configure(cLog, n % 2 ? L"Accesor" : L"TAVO", 1, 1, 0, n % 2 ? L"b.txt" : L"a.txt");
  });
  tFirst.join();
  tSecond.join();
  bDone = true;
  tConfigure.join();

  size_t nLines = 0;
  for (const wchar_t* pszFile : {L"a.txt", L"b.txt"}) {
    for (const std::string& sLine : Lines(InInstalledDir(pszFile))) {
      EXPECT_TRUE(std::regex_match(sLine, kWriterLine)) << "malformed line '" << sLine << "'";
      ++nLines;
    }
  }
  EXPECT_EQ(nLines, 2u * kLines) << "a line written while the log is reconfigured goes to the new file";
}

TEST_F(QorDebugTest, ErrorsOnOneThreadLetNoOrdinaryLineThroughAtLevel2) {
  InstallProduct(2);
  CQorDebug cLog;
  ASSERT_EQ(Configure(cLog, L"TAVO", 1), 0);
  std::thread tErrors([&] {
    for (int n = 0; n < 2000; ++n) cLog.Error(L"src", 1, L"error");
  });
  std::thread tPrints([&] {
    for (int n = 0; n < 2000; ++n) cLog.Print(L"print");
  });
  tErrors.join();
  tPrints.join();
  std::vector<std::string> vMessages = Messages(InInstalledDir());
  EXPECT_EQ(vMessages.size(), 2000u);
  EXPECT_EQ(std::count(vMessages.begin(), vMessages.end(), "print"), 0);
}

// Tracers always write to the module log.
class FunctionTraceTest : public qortest::LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
  }
};

void Inner() { CQorFunctionTrace cTrace(L"CTest::Inner"); }

void Outer() {
  CQorFunctionTrace cTrace(L"CTest::Outer");
  gTAVODebug.Print(L"%s", L"inside");
  Inner();
}

bool ReportsBool() {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CTest::ReportsBool", &bResult);
  bResult = true;
  return bResult;
}

int ReportsInt() {
  int nResult = 0;
  CQorFunctionTrace cTrace(L"CTest::ReportsInt", &nResult);
  nResult = -7;
  return nResult;
}

TEST_F(FunctionTraceTest, NestedTracersShowTheirDepth) {
  Outer();
  EXPECT_THAT(Lines(InTemp()), ElementsAre(Prefix("TAVO", 1) + "ENTRY:  CTest::Outer", Prefix("TAVO", 1) + "inside",
                                           Prefix("TAVO", 2) + "ENTRY:  CTest::Inner",
                                           Prefix("TAVO", 2) + "EXIT:  CTest::Inner",
                                           Prefix("TAVO", 1) + "EXIT:  CTest::Outer"));
}

TEST_F(FunctionTraceTest, ExitLineShowsTheValueActuallyReturned) {
  ReportsBool();
  ReportsInt();
  {
    CQorFunctionTrace cNoBool(L"CTest::NoBool", static_cast<bool*>(nullptr));
    CQorFunctionTrace cNoInt(L"CTest::NoInt", static_cast<int*>(nullptr));
  }
  EXPECT_THAT(Messages(InTemp()),
              ElementsAre("ENTRY:  CTest::ReportsBool", "EXIT:  CTest::ReportsBool, bReturn=true",
                          "ENTRY:  CTest::ReportsInt", "EXIT:  CTest::ReportsInt, nReturn=-7", "ENTRY:  CTest::NoBool",
                          "ENTRY:  CTest::NoInt", "EXIT:  CTest::NoInt", "EXIT:  CTest::NoBool"));
}

TEST_F(FunctionTraceTest, TracedStringMembersReportTheirResult) {
  CQorString::CompareVectors({L"b", L"a"}, {L"a", L"b"}, true);
  CQorString(L"AB").IsWithinAsciiRange(65, 65);
  EXPECT_THAT(Messages(InTemp()),
              ElementsAre("ENTRY:  CQorString::CompareVectors", "EXIT:  CQorString::CompareVectors, bReturn=true",
                          "ENTRY:  CQorString::IsWithinAsciiRange",
                          "EXIT:  CQorString::IsWithinAsciiRange, bReturn=false"));
}

TEST_F(FunctionTraceTest, DepthIsSharedByAllThreads) {
  CQorFunctionTrace cOpen(L"CTest::Open");
  std::thread([] { CQorFunctionTrace cOther(L"CTest::OtherThread"); }).join();
  EXPECT_THAT(Messages(InTemp()), ElementsAre("ENTRY:  CTest::Open", "ENTRY:  CTest::OtherThread",
                                              "EXIT:  CTest::OtherThread"));
  std::vector<std::string> vLines = Lines(InTemp());
  EXPECT_NE(vLines[1].find("\tTIER 2\t"), std::string::npos) << vLines[1];
}

TEST_F(FunctionTraceTest, TracerWithoutNameWritesNothingAndKeepsTheDepth) {
  { CQorFunctionTrace cNameless(nullptr); }
  Inner();
  EXPECT_THAT(Lines(InTemp()), ElementsAre(Prefix("TAVO", 1) + "ENTRY:  CTest::Inner",
                                           Prefix("TAVO", 1) + "EXIT:  CTest::Inner"));
}

TEST_F(QorDebugTest, TracerLinesAreLostBeforeTheModuleLogIsConfigured) {
  Inner();
  ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
  Inner();
  EXPECT_THAT(Messages(InTemp()), ElementsAre("ENTRY:  CTest::Inner", "EXIT:  CTest::Inner"));
}

}  // namespace
