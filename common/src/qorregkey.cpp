#include "qorregkey.h"

#include <wchar.h>

#include <memory>
#include <new>

#include "qordebug.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"common\\src\\qorregkey.cpp";

// 255 characters and the terminator.
constexpr DWORD kTextChars = 256;
constexpr DWORD kSubKeyNameChars = 256;
constexpr DWORD kValueNameChars = 512;

REGSAM Access(bool bWrite) { return bWrite ? (KEY_READ | KEY_WRITE) : KEY_READ; }

const wchar_t* RootName(HKEY hRoot) {
  struct Root {
    HKEY hKey;
    const wchar_t* pszName;
  };
  static const Root kRoots[] = {
      {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE\\"},
      {HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT\\"},
      {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER\\"},
      {HKEY_USERS, L"HKEY_USERS\\"},
      {HKEY_PERFORMANCE_DATA, L"HKEY_PERFORMANCE_DATA\\"},
      {HKEY_CURRENT_CONFIG, L"HKEY_CURRENT_CONFIG\\"},
      {HKEY_DYN_DATA, L"HKEY_DYN_DATA\\"},
  };
  for (const Root& cRoot : kRoots)
    if (cRoot.hKey == hRoot) return cRoot.pszName;
  return nullptr;
}

// Registry sizes count bytes of the platform's wide characters.
DWORD TextBytes(size_t cchText) { return static_cast<DWORD>(cchText * sizeof(wchar_t)); }

// Multi-string entries match without regard to ASCII case.
bool SameEntry(const CQorString& wsValue, const CQorString& wsEntry) { return CQorString(wsValue).CompareI(wsEntry); }

bool Contains(const std::vector<CQorString>& vValues, const CQorString& wsEntry) {
  for (const CQorString& wsValue : vValues)
    if (SameEntry(wsValue, wsEntry)) return true;
  return false;
}

}  // namespace

CQorRegKey::CQorRegKey() { Init(); }

CQorRegKey::CQorRegKey(HKEY hKey) {
  Init();
  m_hKey = hKey;
  m_bIsOpened = true;
}

CQorRegKey::CQorRegKey(const CQorRegKey&) { Init(); }

CQorRegKey& CQorRegKey::operator=(const CQorRegKey&) { return *this; }

CQorRegKey& CQorRegKey::operator=(HKEY hKey) {
  m_hKey = hKey;
  m_bIsOpened = true;
  return *this;
}

CQorRegKey::~CQorRegKey() { Close(); }

void CQorRegKey::Init() {
  m_hKey = nullptr;
  m_bIsOpened = false;
  m_lLastResult = ERROR_SUCCESS;
  m_dwIndex = 0;
  m_wsPath.ClearString();
}

void CQorRegKey::Close() {
  if (!m_bIsOpened) return;
  RegCloseKey(m_hKey);
  Init();
}

HKEY CQorRegKey::GetHKey() { return m_hKey; }

LONG CQorRegKey::LastResult() { return m_lLastResult; }

void CQorRegKey::ResetEnumeration() { m_dwIndex = 0; }

bool CQorRegKey::Store(LONG lResult) {
  m_lLastResult = lResult;
  return lResult == ERROR_SUCCESS;
}

void CQorRegKey::RecordPath(HKEY hRoot, const CQorString& wsSubKey) {
  if (const wchar_t* pszRoot = RootName(hRoot)) m_wsPath = CQorString(pszRoot) + wsSubKey;
}

bool CQorRegKey::Open(HKEY hRoot, const CQorString& wsSubKey, bool bWrite) {
  Close();
  HKEY hKey = nullptr;
  if (Store(RegOpenKeyExW(hRoot, wsSubKey.c_str(), 0, Access(bWrite), &hKey))) {
    m_hKey = hKey;
    m_bIsOpened = true;
  }
  RecordPath(hRoot, wsSubKey);
  return m_bIsOpened;
}

bool CQorRegKey::Create(HKEY hRoot, const CQorString& wsSubKey, bool bWrite, bool bVolatile) {
  Close();
  HKEY hKey = nullptr;
  DWORD dwOptions = bVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE;
  if (Store(RegCreateKeyExW(hRoot, wsSubKey.c_str(), 0, nullptr, dwOptions, Access(bWrite), nullptr, &hKey, nullptr))) {
    m_hKey = hKey;
    m_bIsOpened = true;
  }
  RecordPath(hRoot, wsSubKey);
  return m_bIsOpened;
}

bool CQorRegKey::SubKeyExists(const CQorString& wsSubKey) {
  if (!m_bIsOpened) return false;
  CQorRegKey cSubKey;
  return cSubKey.Open(m_hKey, wsSubKey, false);
}

LONG CQorRegKey::RemoveSubKey(const wchar_t* pszSubKey) {
  if (!m_bIsOpened) return ERROR_SUCCESS;
  return RegDeleteKeyW(m_hKey, pszSubKey);
}

bool CQorRegKey::GetValue(const CQorString& wsName, DWORD& dwValue) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CQorRegKey::GetValue", &bResult);
  if (!m_bIsOpened) return bResult;
  gTAVODebug.Print(L"CQorRegKey::GetValue m_bIsOpened = true");
  // Read aside: a 4-byte value of another type must not reach the caller's number.
  DWORD dwRead = 0;
  DWORD dwType = REG_NONE;
  DWORD cbData = sizeof(dwRead);
  bool bRead =
      Store(RegQueryValueExW(m_hKey, wsName.c_str(), nullptr, &dwType, reinterpret_cast<BYTE*>(&dwRead), &cbData));
  gTAVODebug.Print(L"CQorRegKey::GetValue :%d", m_lLastResult);
  if (dwType != REG_DWORD) {
    gTAVODebug.Print(L"CQorRegKey::GetValue dwRegType != REG_DWORD ");
    return bResult;
  }
  if (bRead) dwValue = dwRead;
  bResult = bRead;
  return bResult;
}

bool CQorRegKey::GetValue(const CQorString& wsName, CQorString& wsValue) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CQorRegKey::GetValue", &bResult);
  bResult = ReadText(wsName, wsValue, nullptr);
  return bResult;
}

bool CQorRegKey::GetTextValue(const CQorString& wsName, CQorString& wsValue) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CQorRegKey::GetTextValue", &bResult);
  DWORD dwType = REG_NONE;
  bResult = ReadText(wsName, wsValue, &dwType);
  if (bResult && dwType != REG_SZ && dwType != REG_EXPAND_SZ) {
    wsValue.ClearString();
    m_lLastResult = ERROR_INVALID_DATATYPE;
    bResult = false;
  }
  return bResult;
}

bool CQorRegKey::ReadText(const CQorString& wsName, CQorString& wsValue, DWORD* pdwType) {
  bool bResult = false;
  wsValue.ClearString();
  if (!m_bIsOpened) return bResult;
  wchar_t szText[kTextChars] = {};
  DWORD cbData = sizeof(szText);
  if (!Store(RegQueryValueExW(m_hKey, wsName.c_str(), nullptr, pdwType, reinterpret_cast<BYTE*>(szText), &cbData)))
    return bResult;
  // The platform returns the stored bytes as they are, and installers store texts
  // without their terminator (or with no bytes at all): the text is what was returned, up
  // to its first null. Only one that leaves no room for a terminator does not fit.
  const size_t cchText = wcsnlen(szText, cbData / sizeof(wchar_t));
  if (cchText == kTextChars) {
    m_lLastResult = ERROR_MORE_DATA;
    return bResult;
  }
  wsValue.assign(szText, cchText);
  bResult = true;
  return bResult;
}

bool CQorRegKey::GetValue(const CQorString& wsName, std::vector<CQorString>& vValues) {
  m_lLastResult = ERROR_SUCCESS;
  vValues.clear();
  if (!m_bIsOpened) return false;
  DWORD cbData = 0;
  if (!Store(RegQueryValueExW(m_hKey, wsName.c_str(), nullptr, nullptr, nullptr, &cbData))) return false;
  // Room for a last partial character: nothing makes the size a multiple of one.
  size_t cchData = cbData / sizeof(wchar_t);
  std::unique_ptr<wchar_t[]> pszData(new (std::nothrow) wchar_t[cchData + 1]());
  if (!pszData) return false;
  if (!Store(
          RegQueryValueExW(m_hKey, wsName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(pszData.get()), &cbData)))
    return false;
  cchData = cbData / sizeof(wchar_t);
  for (size_t nAt = 0; nAt < cchData;) {
    size_t cchEntry = wcsnlen(pszData.get() + nAt, cchData - nAt);
    if (cchEntry) {
      vValues.emplace_back();
      vValues.back().assign(pszData.get() + nAt, cchEntry);
    }
    nAt += cchEntry + 1;
  }
  return true;
}

bool CQorRegKey::GetValue(const CQorString& wsName, BYTE* pData, DWORD& cbData) {
  if (!m_bIsOpened) return false;
  return Store(RegQueryValueExW(m_hKey, wsName.c_str(), nullptr, nullptr, pData, &cbData));
}

DWORD CQorRegKey::GetRegType(const CQorString& wsName) {
  m_lLastResult = ERROR_SUCCESS;
  if (!m_bIsOpened) return REG_NONE;
  DWORD dwType = REG_NONE;
  if (!Store(RegQueryValueExW(m_hKey, wsName.c_str(), nullptr, &dwType, nullptr, nullptr))) return REG_NONE;
  return dwType;
}

bool CQorRegKey::ValueExists(const CQorString& wsName) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CQorRegKey::ValueExists", &bResult);
  if (!m_bIsOpened) return bResult;
  bResult = RegQueryValueExW(m_hKey, wsName.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  return bResult;
}

bool CQorRegKey::EnumSubKey(CQorString& wsName) { return EnumName(wsName, true); }

bool CQorRegKey::EnumValue(CQorString& wsName) { return EnumName(wsName, false); }

bool CQorRegKey::EnumName(CQorString& wsName, bool bSubKeys) {
  if (!m_bIsOpened) return false;
  DWORD dwIndex = m_dwIndex++;
  wchar_t szName[kValueNameChars] = {};
  DWORD cchName = bSubKeys ? kSubKeyNameChars : kValueNameChars;
  LONG lResult = bSubKeys ? RegEnumKeyExW(m_hKey, dwIndex, szName, &cchName, nullptr, nullptr, nullptr, nullptr)
                          : RegEnumValueW(m_hKey, dwIndex, szName, &cchName, nullptr, nullptr, nullptr, nullptr);
  if (!Store(lResult)) {
    if (lResult == ERROR_NO_MORE_ITEMS) m_dwIndex = 0;
    return false;
  }
  wsName = szName;
  return true;
}

bool CQorRegKey::SetValue(const CQorString& wsName, CQorString& wsValue, bool bExpandable) {
  m_lLastResult = ERROR_SUCCESS;
  if (!m_bIsOpened) return false;
  return Store(RegSetValueExW(m_hKey, wsName.c_str(), 0, bExpandable ? REG_EXPAND_SZ : REG_SZ,
                              reinterpret_cast<const BYTE*>(wsValue.c_str()), TextBytes(wsValue.size() + 1)));
}

bool CQorRegKey::SetValue(const CQorString& wsName, DWORD dwValue) {
  if (!m_bIsOpened) return false;
  return Store(
      RegSetValueExW(m_hKey, wsName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue)));
}

bool CQorRegKey::SetValue(const CQorString& wsName, BYTE* pData, DWORD cbData) {
  m_lLastResult = ERROR_SUCCESS;
  if (!m_bIsOpened) return false;
  return Store(RegSetValueExW(m_hKey, wsName.c_str(), 0, REG_BINARY, pData, cbData));
}

bool CQorRegKey::SetValue(const CQorString& wsName, std::vector<CQorString> vValues) {
  m_lLastResult = ERROR_SUCCESS;
  if (!m_bIsOpened) return false;
  size_t cchData = 1;
  for (const CQorString& wsEntry : vValues) cchData += wsEntry.size() + 1;
  std::unique_ptr<wchar_t[]> pszData(new (std::nothrow) wchar_t[cchData]());
  if (!pszData) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ERROR:  Unable to allocate memory");
    return false;
  }
  size_t nAt = 0;
  for (const CQorString& wsEntry : vValues) {
    QorSafeCopy(kSourceFile, __LINE__, pszData.get() + nAt, wsEntry.size() + 1, wsEntry.c_str());
    nAt += wsEntry.size() + 1;
  }
  return Store(RegSetValueExW(m_hKey, wsName.c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(pszData.get()),
                              TextBytes(cchData)));
}

bool CQorRegKey::DeleteValue(const CQorString& wsName) {
  m_lLastResult = ERROR_SUCCESS;
  if (m_bIsOpened) m_lLastResult = RegDeleteValueW(m_hKey, wsName.c_str());
  return m_lLastResult == ERROR_SUCCESS;
}

LONG CQorRegKey::FlushKey() {
  CQorFunctionTrace cTrace(L"CQorRegKey::FlushKey");
  LONG lResult = RegFlushKey(m_hKey);
  if (lResult == ERROR_SUCCESS)
    gTAVODebug.Print(L"CQorRegKey::RegFlushKey Success");
  else
    gTAVODebug.Print(L"CQorRegKey::RegFlushKey Failure: %d", lResult);
  return lResult;
}

bool CQorRegKey::IsValueInMultiString(const CQorString& wsName, const CQorString& wsEntry) {
  std::vector<CQorString> vValues;
  if (!GetValue(wsName, vValues)) return false;
  return Contains(vValues, wsEntry);
}

bool CQorRegKey::IsSubStringValueInMultiString(const CQorString& wsName, const CQorString& wsText,
                                               CQorString& wsEntry) {
  std::vector<CQorString> vValues;
  if (!GetValue(wsName, vValues)) return false;
  CQorString wsLowerText(wsText);
  wsLowerText.MakeLower();
  for (const CQorString& wsValue : vValues) {
    CQorString wsLowerValue(wsValue);
    wsLowerValue.MakeLower();
    if (wsLowerValue.find(wsLowerText) == std::wstring::npos) continue;
    wsEntry = wsValue;
    return true;
  }
  return false;
}

bool CQorRegKey::AddValueToMultiString(const CQorString& wsName, const CQorString& wsEntry) {
  std::vector<CQorString> vValues;
  // Only a value that is not there starts an empty list: after any other failed read
  // the write would replace entries that were never read.
  if (!GetValue(wsName, vValues) && m_lLastResult != ERROR_FILE_NOT_FOUND) return false;
  if (Contains(vValues, wsEntry)) return true;
  vValues.push_back(wsEntry);
  return SetValue(wsName, vValues);
}

bool CQorRegKey::RemoveValueFromMultiString(const CQorString& wsName, const CQorString& wsEntry) {
  std::vector<CQorString> vValues;
  if (!GetValue(wsName, vValues)) return false;
  std::vector<CQorString> vKept;
  for (const CQorString& wsValue : vValues)
    if (!SameEntry(wsValue, wsEntry)) vKept.push_back(wsValue);
  if (vKept.size() == vValues.size()) return true;
  return SetValue(wsName, vKept);
}
