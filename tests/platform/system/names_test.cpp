// GetComputerNameW, GetComputerNameExW and GetUserNameW: names and buffer sizes.
#include <gtest/gtest.h>
#include <sim/faults.h>
#include <sim/system.h>
#include <windows.h>

#include <string>

namespace {

TEST(GetComputerNameExW, GivesEachFormatOfTheName) {
  sim::system::SetComputerName(L"HOST", L"host", L"corp.example");
  struct Case {
    COMPUTER_NAME_FORMAT format;
    const wchar_t* expected;
  } cases[] = {
      {ComputerNameNetBIOS, L"HOST"},
      {ComputerNameDnsHostname, L"host"},
      {ComputerNameDnsDomain, L"corp.example"},
      {ComputerNameDnsFullyQualified, L"host.corp.example"},
      {ComputerNamePhysicalNetBIOS, L"HOST"},
      {ComputerNamePhysicalDnsHostname, L"host"},
      {ComputerNamePhysicalDnsDomain, L"corp.example"},
      {ComputerNamePhysicalDnsFullyQualified, L"host.corp.example"},
  };
  for (const Case& c : cases) {
    wchar_t buffer[256] = {};
    DWORD size = 256;
    ASSERT_TRUE(GetComputerNameExW(c.format, buffer, &size)) << "format " << c.format;
    EXPECT_EQ(std::wstring(buffer), c.expected) << "format " << c.format;
    EXPECT_EQ(size, std::wstring(c.expected).size()) << "format " << c.format;
  }
}

TEST(GetComputerNameExW, DefaultNameAndTheSizeContract) {
  struct Case {
    const char* name;
    bool withBuffer;
    DWORD size;
    BOOL ok;
    DWORD error;
    DWORD sizeAfter;
  } cases[] = {
      {"size query with no buffer", false, 0, FALSE, ERROR_MORE_DATA, 9},
      {"room for the name but not its terminator", true, 8, FALSE, ERROR_MORE_DATA, 9},
      {"exact room", true, 9, TRUE, 0, 8},
      {"ample room", true, 256, TRUE, 0, 8},
  };
  for (const Case& c : cases) {
    wchar_t buffer[256] = {};
    DWORD size = c.size;
    SetLastError(0);
    EXPECT_EQ(GetComputerNameExW(ComputerNameNetBIOS, c.withBuffer ? buffer : nullptr, &size), c.ok) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    EXPECT_EQ(size, c.sizeAfter) << c.name;
    if (c.ok) {
      EXPECT_EQ(std::wstring(buffer), L"WIN-HOST") << c.name;
    }
  }
  DWORD size = 256;
  wchar_t buffer[256];
  SetLastError(0);
  EXPECT_FALSE(GetComputerNameExW(ComputerNameMax, buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(GetComputerNameExW, AnArmedFailureGivesItsCode) {
  sim::faults::Fail("GetComputerNameExW", ERROR_NOT_ENOUGH_MEMORY);
  wchar_t buffer[256];
  DWORD size = 256;
  EXPECT_FALSE(GetComputerNameExW(ComputerNameNetBIOS, buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_TRUE(GetComputerNameExW(ComputerNameNetBIOS, buffer, &size));
}

TEST(GetComputerNameW, OverflowsWithTheNeededSize) {
  sim::system::SetComputerName(L"HOST", L"host");
  wchar_t buffer[16] = {};
  DWORD size = 4;
  SetLastError(0);
  EXPECT_FALSE(GetComputerNameW(buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(size, 5u);
  size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(buffer, &size));
  EXPECT_EQ(std::wstring(buffer), L"HOST");
  EXPECT_EQ(size, 4u);

  wchar_t variable[32] = {};
  EXPECT_EQ(GetEnvironmentVariableW(L"COMPUTERNAME", variable, 32), 4u);
  EXPECT_EQ(std::wstring(variable), L"HOST");
}

TEST(GetUserNameW, CountsTheTerminatorOnSuccessAndFailure) {
  wchar_t buffer[UNLEN + 1] = {};
  DWORD size = 5;
  SetLastError(0);
  EXPECT_FALSE(GetUserNameW(buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 14u);
  size = UNLEN + 1;
  ASSERT_TRUE(GetUserNameW(buffer, &size));
  EXPECT_EQ(std::wstring(buffer), L"Administrator");
  EXPECT_EQ(size, 14u);
}

}  // namespace
