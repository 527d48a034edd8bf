#include "qorsecure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "log_fixture.h"

namespace {

using qortest::InTemp;
using testing::ElementsAre;
using testing::IsEmpty;

const char kHandlerLine[] = "QorSecureInvalidParameterHandler : ERROR";

class QorSafeCopyTest : public qortest::LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
  }
};

TEST_F(QorSafeCopyTest, BoundedCopyAndAppendResultsAndTheirLines) {
  enum Operation { Copy, Append };
  struct Case {
    const char* pszWhat;
    Operation eOperation;
    std::wstring wsStart;
    const wchar_t* pszSource;
    size_t cchCapacity;
    errno_t nResult;
    std::wstring wsResult;
    std::vector<std::string> vMessages;
  } cases[] = {
      {"259 characters fit", Copy, L"", nullptr, 260, 0, std::wstring(259, L'a'), {}},
      {"260 characters do not fit",
       Copy,
       L"",
       nullptr,
       260,
       34,
       L"",
       {kHandlerLine, "caller.cpp (5): QorSafeCopy ERROR: strDestination size 0, or too small"}},
      {"a null source", Copy, L"old", nullptr, 16, 22, L"",
       {kHandlerLine, "caller.cpp (5): QorSafeCopy ERROR: NULL == strSource"}},
      {"a capacity of 0", Copy, L"", L"a", 0, 22, L"",
       {kHandlerLine, "caller.cpp (5): QorSafeCopy ERROR: NULL == strSource"}},
      {"9 characters after 250", Append, std::wstring(250, L'a'), L"bbbbbbbbb", 260, 0,
       std::wstring(250, L'a') + L"bbbbbbbbb", {}},
      {"10 characters after 250",
       Append,
       std::wstring(250, L'a'),
       L"bbbbbbbbbb",
       260,
       34,
       L"",
       {kHandlerLine, "caller.cpp (5): QorSafeCopy ERROR: strDestination size 0, or too small"}},
      {"append a null source", Append, L"old", nullptr, 16, 22, L"",
       {kHandlerLine, "caller.cpp (5): QorSafeCopy ERROR: NULL == strSource"}},
  };
  // Sources of the lengths the table names.
  std::wstring ws259(259, L'a'), ws260(260, L'a');
  cases[0].pszSource = ws259.c_str();
  cases[1].pszSource = ws260.c_str();

  for (const Case& c : cases) {
    sim::Reset();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
    wchar_t szBuffer[260];
    std::fill(std::begin(szBuffer), std::end(szBuffer), L'#');
    c.wsStart.copy(szBuffer, c.wsStart.size());
    szBuffer[c.wsStart.size()] = L'\0';
    errno_t nResult = c.eOperation == Copy ? QorSafeCopy(L"caller.cpp", 5, szBuffer, c.cchCapacity, c.pszSource)
                                           : QorSafeCat(L"caller.cpp", 5, szBuffer, c.cchCapacity, c.pszSource);
    EXPECT_EQ(nResult, c.nResult) << c.pszWhat;
    if (c.cchCapacity > 0) {
      EXPECT_EQ(std::wstring(szBuffer), c.wsResult) << c.pszWhat;
    }
    EXPECT_EQ(Messages(InTemp()), c.vMessages) << c.pszWhat;
  }
}

TEST_F(QorSafeCopyTest, NullDestinationIsReportedWithTheCopysOwnSourceFile) {
  EXPECT_EQ(QorSafeCopy(L"caller.cpp", 5, nullptr, 16, L"a"), 22);
  EXPECT_EQ(QorSafeCat(L"caller.cpp", 5, nullptr, 16, L"a"), 22);
  std::vector<std::string> vMessages = Messages(InTemp());
  ASSERT_EQ(vMessages.size(), 4u);
  for (size_t n : {1u, 3u}) {
    EXPECT_THAT(vMessages[n], testing::StartsWith("common\\src\\qorsecure.cpp ("));
    EXPECT_THAT(vMessages[n], testing::EndsWith("): QorSafeCopy ERROR: NULL == strDestination"));
  }
}

TEST_F(QorSafeCopyTest, FixedSizeFormsAreTracedWithTheirResult) {
  wchar_t szSmall[16];
  std::wstring ws16(16, L'x');
  EXPECT_EQ(QorSafeCopy(L"caller.cpp", 7, szSmall, L"fits"), 0);
  EXPECT_EQ(QorSafeCat(L"caller.cpp", 8, szSmall, ws16.c_str()), 34);
  EXPECT_THAT(Messages(InTemp()),
              ElementsAre("ENTRY:  QorSafeCopy", "EXIT:  QorSafeCopy, nReturn=0", "ENTRY:  QorSafeCat", kHandlerLine,
                          "caller.cpp (8): QorSafeCopy ERROR: strDestination size 0, or too small",
                          "EXIT:  QorSafeCat, nReturn=34"));
}

TEST_F(QorSafeCopyTest, ErrorLinesAreWrittenAlsoAtLevel2) {
  InstallProduct(2);
  ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 1), 0);
  wchar_t szSmall[16];
  EXPECT_EQ(QorSafeCopy(L"caller.cpp", 9, szSmall, nullptr), 22);
  EXPECT_THAT(Messages(qortest::InInstalledDir()), ElementsAre("caller.cpp (9): QorSafeCopy ERROR: NULL == strSource"));
}

// The handler is a record of the whole process, so this runs in a process of its own.
TEST(QorSafeCopyHandlerTest, FirstCallInstallsTheHandlerSoFailuresReturn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool bNoneBefore = _get_invalid_parameter_handler() == nullptr;
        wchar_t szSmall[4];
        errno_t nFits = QorSafeCopy(L"caller.cpp", 1, szSmall, 4, L"abc");
        bool bInstalled = _get_invalid_parameter_handler() == QorSecureInvalidParameterHandler;
        errno_t nTooLong = QorSafeCopy(L"caller.cpp", 2, szSmall, 4, L"abcd");
        exit(bNoneBefore && nFits == 0 && bInstalled && nTooLong == 34 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
