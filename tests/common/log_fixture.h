#pragma once
// A machine with a frozen clock for the log tests, and readers of the log files.
#include <gtest/gtest.h>
#include <sim/clock.h>
#include <sim/files.h>
#include <sim/registry.h>
#include <sim/sim.h>

#include <windows.h>

#include <filesystem>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "qordebug.h"

namespace qortest {

inline constexpr wchar_t kProductKey[] = L"HKLM\\SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\QOR2";
inline constexpr wchar_t kInstalledDir[] = L"C:\\Program Files\\Bramox\\QOR2";
inline constexpr wchar_t kTempDir[] = L"C:\\Users\\Administrator\\AppData\\Local\\Temp";
inline constexpr wchar_t kLogName[] = L"Gui_TAVO.txt";

inline std::wstring InInstalledDir(const wchar_t* pszName = kLogName) {
  return std::wstring(kInstalledDir) + L"\\" + pszName;
}
inline std::wstring InTemp(const wchar_t* pszName = kLogName) { return std::wstring(kTempDir) + L"\\" + pszName; }

class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    SYSTEMTIME stUtc{};
    stUtc.wYear = 2024;
    stUtc.wMonth = 5;
    stUtc.wDay = 17;
    stUtc.wHour = 9;
    stUtc.wMinute = 8;
    stUtc.wSecond = 7;
    stUtc.wMilliseconds = 6;
    sim::clock::Freeze(stUtc);
  }

  // The module log is a global; each test starts it afresh, as a new process would.
  void TearDown() override { RestartModuleLog(); }

  static void RestartModuleLog() {
    gTAVODebug.~CQorDebug();
    new (&gTAVODebug) CQorDebug();
  }

  // The product key with its install folder (made on the drive) and, when given, TRACE.
  static void InstallProduct(std::optional<DWORD> dwTrace = std::nullopt, const wchar_t* pszFolder = kInstalledDir) {
    sim::registry::SetString(kProductKey, L"InstalledDir", pszFolder);
    if (*pszFolder) std::filesystem::create_directories(sim::files::HostPath(pszFolder));
    if (dwTrace) sim::registry::SetDword(kProductKey, L"TRACE", *dwTrace);
  }

  static int Configure(CQorDebug& cLog, const wchar_t* pszModule, DWORD dwLevel, int bAppend = 0,
                       DWORD dwMaxSize = 0, const wchar_t* pszFile = kLogName) {
    return cLog.Configure(pszModule, 8, pszFile, 260, dwLevel, bAppend, dwMaxSize, nullptr);
  }

  // The lines of a log file; every line must end in a carriage return and a line feed.
  static std::vector<std::string> Lines(const std::wstring& wsPath) {
    std::vector<std::string> vLines;
    if (!sim::files::Exists(wsPath)) return vLines;
    std::string sBytes = sim::files::ReadBytes(wsPath);
    size_t nStart = 0;
    while (nStart < sBytes.size()) {
      size_t nEnd = sBytes.find("\r\n", nStart);
      EXPECT_NE(nEnd, std::string::npos) << "last line of " << std::filesystem::path(wsPath) << " has no line end";
      if (nEnd == std::string::npos) nEnd = sBytes.size();
      std::string sLine = sBytes.substr(nStart, nEnd - nStart);
      EXPECT_EQ(sLine.find('\n'), std::string::npos) << "a bare line feed in '" << sLine << "'";
      vLines.push_back(sLine);
      nStart = nEnd + 2;
    }
    return vLines;
  }

  // The text of every line after its prefix.
  static std::vector<std::string> Messages(const std::wstring& wsPath) {
    std::vector<std::string> vMessages;
    for (const std::string& sLine : Lines(wsPath)) {
      size_t nAt = sLine.find("\t\t");
      vMessages.push_back(nAt == std::string::npos ? sLine : sLine.substr(nAt + 2));
    }
    return vMessages;
  }

  // The prefix a line written now on this thread carries (the clock is frozen).
  static std::string Prefix(const std::string& sModule, DWORD dwTier) {
    LARGE_INTEGER liCounter;
    QueryPerformanceCounter(&liCounter);
    std::ostringstream os;
    os << sModule << std::hex << "\tPID:" << GetCurrentProcessId() << "\tTID:" << GetCurrentThreadId()
       << "\t09:08:07.006\t(" << std::uppercase << liCounter.QuadPart << std::nouppercase << std::dec << ")\tTIER "
       << dwTier << "\t\t";
    return os.str();
  }
};

}  // namespace qortest
