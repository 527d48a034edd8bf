#include "qordebug.h"

#include <share.h>
#include <string.h>
#include <wchar.h>

#include "qorsecure.h"
#include "qorstring.h"

// Built before the other globals of the module and destroyed after them, so that their
// constructors and destructors may trace.
CQorDebug gTAVODebug __attribute__((init_priority(1000)));
CQorDebug gAccesorDebug __attribute__((init_priority(1000)));

namespace {

const wchar_t kSourceFile[] = L"common\\src\\qordebug.cpp";
const wchar_t kProductKey[] = L"SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\QOR2";
#define QOR_LINE_PREFIX L"%s\tPID:%x\tTID:%x\t%02.2d:%02.2d:%02.2d.%03.3d\t(%I64X)\tTIER %d\t\t"
const wchar_t kLinePrefix[] = QOR_LINE_PREFIX;
// Prefix, message and line end in one format, for a module name short enough that the
// prefix always fits in a formatted text: the line is then formatted only once.
const wchar_t kWholeLine[] = QOR_LINE_PREFIX L"%s\n";
#undef QOR_LINE_PREFIX
const wchar_t kExceptionLine[] = L"CQorDebug::Error - EXCEPTION DURING DEBUG PRINT.";

constexpr size_t kMaxFileNameLength = 245;
constexpr DWORD kTempCapacity = 260;
constexpr size_t kMessageCapacity = 1024;
// The longest prefix without its module name: two 32-bit numbers in 8 hexadecimal
// digits, four 16-bit numbers in 5 digits, a 64-bit one in 16, a 32-bit one in 11,
// and 25 characters of the format itself.
constexpr size_t kLongestPrefixBesideName = 2 * 8 + 4 * 5 + 16 + 11 + 25;
// InstalledDir is read with at most 1024 bytes of UTF-16 data: 512 characters.
constexpr size_t kInstalledDirCapacity = 512;

class CLock {
 public:
  explicit CLock(CRITICAL_SECTION& csLock) : m_csLock(csLock) { EnterCriticalSection(&m_csLock); }
  ~CLock() { LeaveCriticalSection(&m_csLock); }
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

 private:
  CRITICAL_SECTION& m_csLock;
};

class CProductKey {
 public:
  CProductKey() {
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &m_hKey) != ERROR_SUCCESS) m_hKey = nullptr;
  }
  ~CProductKey() {
    if (m_hKey) RegCloseKey(m_hKey);
  }
  CProductKey(const CProductKey&) = delete;
  CProductKey& operator=(const CProductKey&) = delete;

  bool IsOpen() const { return m_hKey != nullptr; }

  bool ReadNumber(const wchar_t* pszName, DWORD& dwValue) const {
    DWORD dwRead = 0;
    DWORD cbRead = sizeof(dwRead);
    if (RegQueryValueExW(m_hKey, pszName, nullptr, nullptr, reinterpret_cast<LPBYTE>(&dwRead), &cbRead) !=
        ERROR_SUCCESS)
      return false;
    dwValue = dwRead;
    return true;
  }

  // A missing, longer or non-text value leaves the folder empty.
  template <size_t N>
  void ReadFolder(const wchar_t* pszName, wchar_t (&szFolder)[N]) const {
    DWORD dwType = 0;
    DWORD cbRead = sizeof(szFolder);
    if (RegQueryValueExW(m_hKey, pszName, nullptr, &dwType, reinterpret_cast<LPBYTE>(szFolder), &cbRead) !=
            ERROR_SUCCESS ||
        (dwType != REG_SZ && dwType != REG_EXPAND_SZ))
      szFolder[0] = L'\0';
    szFolder[N - 1] = L'\0';
  }

 private:
  HKEY m_hKey = nullptr;
};

template <size_t N>
void GetTempFolder(wchar_t (&szFolder)[N]) {
  static_assert(N >= kTempCapacity);
  DWORD cchRead = GetEnvironmentVariableW(L"Temp", szFolder, kTempCapacity);
  if (cchRead == 0 || cchRead >= kTempCapacity) szFolder[0] = L'\0';
}

bool IsModule(const wchar_t* pszModule, const wchar_t* pszName) { return _wcsicmp(pszModule, pszName) == 0; }

// A part of a line, formatted with CQorString::FormatString's limit and results (at
// most 1023 characters, -1 for a cut text) into the caller's buffer: every traced
// call writes two lines, and a string on the heap for each part would cost more than
// the line's own write.
int FormatLinePart(wchar_t (&szPart)[kMessageCapacity], const wchar_t* pszFormat, va_list vaArgs) {
  szPart[0] = L'\0';
  int nWritten = _vsnwprintf(szPart, kMessageCapacity, pszFormat, vaArgs);
  szPart[kMessageCapacity - 1] = L'\0';
  return nWritten < 0 || nWritten >= static_cast<int>(kMessageCapacity) ? -1 : nWritten;
}

int FormatLinePart(wchar_t (&szPart)[kMessageCapacity], const wchar_t* pszFormat, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  int nWritten = FormatLinePart(szPart, pszFormat, vaArgs);
  va_end(vaArgs);
  return nWritten;
}

}  // namespace

CQorDebug::CQorDebug()
    : m_dwTier(0), m_pszModuleName(nullptr), m_pFile(nullptr), m_bConfigured(false), m_dwLevel(0), m_dwMaxSize(0) {
  InitializeCriticalSection(&m_csLock);
}

CQorDebug::~CQorDebug() {
  CloseFile();
  DeleteCriticalSection(&m_csLock);
}

void CQorDebug::CloseFile() {
  if (m_pFile) fclose(m_pFile);
  m_pFile = nullptr;
  delete[] m_pszModuleName;
  m_pszModuleName = nullptr;
}

FILE* CQorDebug::OpenLog(const wchar_t* pszPath, int bAppend) {
  // Others may read the log while it is written, but never write to it.
  return _wfsopen(pszPath, bAppend ? L"a+" : L"w", _SH_DENYWR);
}

int CQorDebug::Configure(const wchar_t* pszModule, const ULONGLONG& cchModule, const wchar_t* pszFile,
                         const ULONGLONG& cchFile, DWORD dwLevel, int bAppend, DWORD dwMaxSize, const wchar_t*) {
  if (dwLevel == 0) {
    m_dwLevel = 0;
    return -1;
  }
  if (dwLevel == 1 || dwLevel == 2) {
    CProductKey cKey;
    if (!cKey.IsOpen()) return -1;
    cKey.ReadNumber(L"TRACE", dwLevel);
    if (dwLevel == 0) return -1;
  }
  size_t cchFileName = pszFile ? wcsnlen(pszFile, cchFile) : 0;
  if (cchFileName == 0 || cchFileName > kMaxFileNameLength || !pszModule) return -1;

  CLock cLock(m_csLock);
  // Also what a failed earlier configuration left behind.
  CloseFile();
  size_t cchName = wcsnlen(pszModule, cchModule);
  m_pszModuleName = new wchar_t[cchName + 1];
  QorSafeCopy(kSourceFile, __LINE__, m_pszModuleName, cchName + 1, pszModule);
  m_dwMaxSize = dwMaxSize;

  wchar_t szPath[1024] = L"";
  if (IsModule(m_pszModuleName, L"TvSetup")) {
    QorSafeCat(kSourceFile, __LINE__, szPath, pszFile);
  } else {
    wchar_t szFolder[kInstalledDirCapacity] = L"";
    CProductKey cKey;
    if (cKey.IsOpen() && !IsModule(m_pszModuleName, L"Qor2Setp"))
      cKey.ReadFolder(L"InstalledDir", szFolder);
    else
      GetTempFolder(szFolder);
    QorSafeCat(kSourceFile, __LINE__, szPath, szFolder);
    QorSafeCat(kSourceFile, __LINE__, szPath, L"\\");
    QorSafeCat(kSourceFile, __LINE__, szPath, pszFile);
  }

  FILE* pFile = OpenLog(szPath, bAppend);
  if (!pFile) {
    // The log is held by another writer: use the file of the same name in %Temp%.
    if (const wchar_t* pszLastPart = wcsrchr(szPath, L'\\')) {
      wchar_t szFallback[1024] = L"";
      GetTempFolder(szFallback);
      QorSafeCat(kSourceFile, __LINE__, szFallback, pszLastPart);
      pFile = OpenLog(szFallback, bAppend);
      if (!pFile) return -1;
    }
  }
  m_pFile = pFile;
  m_bConfigured = true;
  m_dwLevel = dwLevel;
  return 0;
}

bool CQorDebug::PrintsAt(DWORD dwLevel) const { return dwLevel != 0 && dwLevel != 2 && m_bConfigured; }

void CQorDebug::Print(const wchar_t* pszFormat, ...) {
  if (!PrintsAt(m_dwLevel)) return;
  // The file is looked at only under the lock: a line written while another thread
  // reconfigures the log waits for the new file instead of being lost.
  CLock cLock(m_csLock);
  DWORD dwLevel = m_dwLevel;
  if (!PrintsAt(dwLevel) || !m_pFile || IsFull()) return;
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  PrintAtLevel(dwLevel, pszFormat, vaArgs);
  va_end(vaArgs);
}

void CQorDebug::Error(const wchar_t* pszSourceFile, int nLine, const wchar_t* pszFormat, ...) {
  if (m_dwLevel == 0) return;
  CLock cLock(m_csLock);
  DWORD dwLevel = m_dwLevel;
  if (dwLevel == 0 || !m_pFile || IsFull()) return;
  try {
    wchar_t szMessage[kMessageCapacity] = L"";
    va_list vaArgs;
    va_start(vaArgs, pszFormat);
    _vsnwprintf(szMessage, kMessageCapacity - 1, pszFormat, vaArgs);
    va_end(vaArgs);
    szMessage[kMessageCapacity - 1] = L'\0';
    CQorString wsLine;
    wsLine.FormatString(L"%s (%d): ", pszSourceFile, nLine);
    wsLine.append(szMessage);
    // An error line is written at every level but 0; only level 4 adds the debugger.
    WriteLine(dwLevel == 4 ? 4 : 1, wsLine);
  } catch (...) {
  }
}

void CQorDebug::PrintAtLevel(DWORD dwLevel, const wchar_t* pszFormat, va_list vaArgs) {
  try {
    wchar_t szMessage[kMessageCapacity];
    FormatLinePart(szMessage, pszFormat, vaArgs);
    WriteLine(dwLevel, szMessage);
  } catch (...) {
    try {
      fwprintf_s(m_pFile, L"%s\n", kExceptionLine);
      fflush(m_pFile);
    } catch (...) {
    }
  }
}

bool CQorDebug::IsFull() {
  if (m_dwMaxSize == 0) return false;
  if (fseek(m_pFile, 0, SEEK_END) != 0) return false;
  long nLength = ftell(m_pFile);
  return nLength >= 0 && static_cast<unsigned long>(nLength) >= m_dwMaxSize;
}

void CQorDebug::WriteLine(DWORD dwLevel, const wchar_t* pszMessage) {
  SYSTEMTIME stNow;
  GetLocalTime(&stNow);
  LARGE_INTEGER liCounter;
  QueryPerformanceCounter(&liCounter);
  DWORD dwProcess = GetCurrentProcessId();
  DWORD dwThread = GetCurrentThreadId();
  DWORD dwTier = m_dwTier.load();
  if (dwLevel != 4 && wcslen(m_pszModuleName) + kLongestPrefixBesideName < kMessageCapacity) {
    fwprintf_s(m_pFile, kWholeLine, m_pszModuleName, dwProcess, dwThread, stNow.wHour, stNow.wMinute, stNow.wSecond,
               stNow.wMilliseconds, liCounter.QuadPart, dwTier, pszMessage);
    fflush(m_pFile);
    return;
  }
  wchar_t szPrefix[kMessageCapacity];
  if (FormatLinePart(szPrefix, kLinePrefix, m_pszModuleName, dwProcess, dwThread, stNow.wHour, stNow.wMinute,
                     stNow.wSecond, stNow.wMilliseconds, liCounter.QuadPart, dwTier) < 0)
    return;
  fwprintf_s(m_pFile, L"%s%s\n", szPrefix, pszMessage);
  fflush(m_pFile);
  if (dwLevel == 4) {
    CQorString wsLine(szPrefix);
    wsLine.append(pszMessage);
    wsLine.push_back(L'\n');
    OutputDebugStringW(wsLine.c_str());
  }
}

DWORD CQorDebug::GetCurrentLogLevel() { return m_dwLevel; }

bool CQorDebug::IsConfigured() { return m_bConfigured; }

CQorFunctionTrace::CQorFunctionTrace(const wchar_t* pszFunctionName) { Enter(pszFunctionName); }

CQorFunctionTrace::CQorFunctionTrace(const wchar_t* pszFunctionName, int* pnResult)
    : m_dwResultKind(pnResult ? ResultInt : ResultNone), m_pnResult(pnResult) {
  Enter(pszFunctionName);
}

CQorFunctionTrace::CQorFunctionTrace(const wchar_t* pszFunctionName, long* plResult)
    : m_dwResultKind(plResult ? ResultLong : ResultNone), m_plResult(plResult) {
  Enter(pszFunctionName);
}

CQorFunctionTrace::CQorFunctionTrace(const wchar_t* pszFunctionName, bool* pbResult)
    : m_dwResultKind(pbResult ? ResultBool : ResultNone), m_pbResult(pbResult) {
  Enter(pszFunctionName);
}

void CQorFunctionTrace::Enter(const wchar_t* pszFunctionName) {
  // A tracer without a name writes nothing and, as its EXIT does nothing either,
  // leaves the depth alone.
  if (!pszFunctionName) return;
  size_t cchName = wcslen(pszFunctionName) + 1;
  m_pszFunctionName = new wchar_t[cchName];
  QorSafeCopy(kSourceFile, __LINE__, m_pszFunctionName, cchName, pszFunctionName);
  ++gTAVODebug.m_dwTier;
  gTAVODebug.Print(L"ENTRY:  %s", m_pszFunctionName);
}

CQorFunctionTrace::~CQorFunctionTrace() {
  if (!m_pszFunctionName) return;
  if (m_dwResultKind == ResultBool)
    gTAVODebug.Print(L"EXIT:  %s, bReturn=%s", m_pszFunctionName, *m_pbResult ? L"true" : L"false");
  else if (m_dwResultKind == ResultInt)
    gTAVODebug.Print(L"EXIT:  %s, nReturn=%d", m_pszFunctionName, *m_pnResult);
  else if (m_dwResultKind == ResultLong)
    gTAVODebug.Print(L"EXIT:  %s, nReturn=%d", m_pszFunctionName, static_cast<int>(*m_plResult));
  else
    gTAVODebug.Print(L"EXIT:  %s", m_pszFunctionName);
  --gTAVODebug.m_dwTier;
  delete[] m_pszFunctionName;
}
