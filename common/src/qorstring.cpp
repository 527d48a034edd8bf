#include "qorstring.h"

#include <algorithm>
#include <memory>
#include <new>

#include "helper.h"
#include "qordebug.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"common\\src\\qorstring.cpp";
constexpr int kFormatCapacity = 1024;
constexpr int kFirstLoadCapacity = 1024;
// Sign, ten digits and the terminator: every 32-bit value fits.
constexpr size_t kNumberCapacity = 12;

constexpr DWORD kAllowLetters = 1;
constexpr DWORD kAllowDigits = 2;
constexpr DWORD kAllowSymbols = 4;

// What a Windows wchar_t holds for a char widened with its sign.
wchar_t WidenWithSign(char cValue) {
  return static_cast<wchar_t>(static_cast<WORD>(static_cast<signed char>(cValue)));
}

}  // namespace

CQorString::CQorString() = default;

CQorString::CQorString(const wchar_t* pszText) {
  if (pszText) assign(pszText);
}

CQorString::CQorString(wchar_t* const pszText) : CQorString(static_cast<const wchar_t*>(pszText)) {}

CQorString::CQorString(const CQorString& wsOther) : std::wstring(wsOther.c_str()) {}

CQorString::CQorString(const int& nValue) { AssignNumber(nValue); }

CQorString::~CQorString() = default;

void CQorString::AssignNumber(int nValue) {
  wchar_t szNumber[kNumberCapacity] = L"";
  _itow_s(nValue, szNumber, kNumberCapacity, 10);
  assign(szNumber);
}

CQorString& CQorString::operator=(const int& nValue) {
  AssignNumber(nValue);
  return *this;
}

CQorString& CQorString::operator=(const CQorString& wsOther) {
  assign(wsOther.c_str());
  return *this;
}

CQorString& CQorString::operator=(const std::wstring& wsOther) {
  // Every character, embedded nulls included; assign() also survives self-assignment.
  assign(wsOther);
  return *this;
}

CQorString& CQorString::operator=(const wchar_t* pszText) {
  if (pszText)
    assign(pszText);
  else
    clear();
  return *this;
}

CQorString::operator const wchar_t*() const { return c_str(); }

void CQorString::ClearString() { clear(); }

CQorString* CQorString::Copy() { return new CQorString(*this); }

int CQorString::IsEmpty() const { return empty() ? 1 : 0; }

ULONGLONG CQorString::Length() const { return size(); }

bool CQorString::operator==(const CQorString& wsOther) const {
  return static_cast<const std::wstring&>(*this) == static_cast<const std::wstring&>(wsOther);
}

bool CQorString::operator==(const wchar_t* pszOther) const { return pszOther && compare(pszOther) == 0; }

bool CQorString::operator<(const CQorString& wsOther) const { return compare(wsOther.c_str()) < 0; }

CQorString CQorString::operator+(const CQorString& wsOther) {
  CQorString wsResult(*this);
  wsResult.append(wsOther.c_str());
  return wsResult;
}

bool CQorString::CompareI(CQorString wsOther) {
  CQorString wsMine(*this);
  wsMine.MakeLower();
  wsOther.MakeLower();
  return wsMine == wsOther;
}

bool CQorString::IsStrGreater(CQorString wsFirst, CQorString wsSecond) { return wsFirst.compare(wsSecond.c_str()) < 0; }

bool CQorString::CompareVectors(std::vector<CQorString> vFirst, std::vector<CQorString> vSecond,
                                bool bCaseSensitive) {
  bool bResult = false;
  CQorFunctionTrace trace(L"CQorString::CompareVectors", &bResult);
  if (vFirst.size() != vSecond.size()) return bResult;
  std::sort(vFirst.begin(), vFirst.end(), IsStrGreater);
  std::sort(vSecond.begin(), vSecond.end(), IsStrGreater);
  bResult = std::equal(vFirst.begin(), vFirst.end(), vSecond.begin(),
                       [bCaseSensitive](const CQorString& wsA, const CQorString& wsB) {
                         return bCaseSensitive ? wsA == wsB : CQorString(wsA).CompareI(wsB);
                       });
  return bResult;
}

int CQorString::FormatString(const wchar_t* pszFormat, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  int nResult = FormatString(pszFormat, vaArgs);
  va_end(vaArgs);
  return nResult;
}

int CQorString::FormatString(const wchar_t* pszFormat, va_list vaArgs) {
  std::unique_ptr<wchar_t[]> pszBuffer(new (std::nothrow) wchar_t[kFormatCapacity]);
  if (!pszBuffer) return 0;
  pszBuffer[0] = L'\0';
  int nWritten = _vsnwprintf(pszBuffer.get(), kFormatCapacity, pszFormat, vaArgs);
  // A text that filled the buffer has no terminator: keep what fits and report it cut.
  if (nWritten < 0 || nWritten >= kFormatCapacity) nWritten = -1;
  pszBuffer[kFormatCapacity - 1] = L'\0';
  assign(pszBuffer.get());
  return nWritten;
}

void CQorString::FormatWarningMessage(std::vector<CQorString> vArguments) {
  bool bAppend = false;
  for (const CQorString& wsArgument : vArguments) {
    if (!bAppend) {
      size_type nSlot = find(L"%s");
      if (nSlot != npos) {
        replace(nSlot, 2, wsArgument.c_str());
        continue;
      }
      bAppend = true;
    }
    append(L"\n");
    append(wsArgument.c_str());
  }
}

int CQorString::LoadStringW(HINSTANCE hModule, DWORD uID) { return LoadStringW(hModule, uID, LangResModule); }

int CQorString::LoadStringW(HINSTANCE hModule, DWORD uID, LangRes) {
  if (!hModule) return 0;
  int nCount = 0;
  for (int nCapacity = kFirstLoadCapacity;; nCapacity *= 2) {
    std::unique_ptr<wchar_t[]> pszBuffer(new (std::nothrow) wchar_t[nCapacity]);
    if (!pszBuffer) return nCount;
    pszBuffer[0] = L'\0';
    nCount = ::LoadStringW(hModule, uID, pszBuffer.get(), nCapacity);
    // A text that filled the buffer may have been cut: try again with more room.
    if (nCount + 1 == nCapacity) continue;
    assign(nCount > 0 ? pszBuffer.get() : L"");
    return nCount;
  }
}

void CQorString::Left(unsigned int uCount) {
  if (!empty() && uCount <= size()) resize(uCount);
}

void CQorString::Right(unsigned int uCount) {
  if (!empty() && uCount <= size()) erase(0, size() - uCount);
}

void CQorString::Trim() {
  TrimLeft();
  TrimRight();
}

void CQorString::TrimLeft() { erase(0, find_first_not_of(L' ')); }

void CQorString::TrimRight() {
  size_type nLast = find_last_not_of(L' ');
  erase(nLast == npos ? 0 : nLast + 1);
}

void CQorString::MakeLower() {
  size_t cchBuffer = size() + 1;
  std::unique_ptr<wchar_t[]> pszBuffer(new wchar_t[cchBuffer]);
  QorSafeCopy(kSourceFile, __LINE__, pszBuffer.get(), cchBuffer, c_str());
  for (wchar_t* pch = pszBuffer.get(); *pch; ++pch)
    if (*pch >= L'A' && *pch <= L'Z') *pch = static_cast<wchar_t>(*pch + (L'a' - L'A'));
  assign(pszBuffer.get());
}

void CQorString::MakeUpper() {
  size_t cchBuffer = size() + 1;
  std::unique_ptr<wchar_t[]> pszBuffer(new wchar_t[cchBuffer]);
  QorSafeCopy(kSourceFile, __LINE__, pszBuffer.get(), cchBuffer, c_str());
  for (wchar_t* pch = pszBuffer.get(); *pch; ++pch)
    if (*pch >= L'a' && *pch <= L'z') *pch = static_cast<wchar_t>(*pch - (L'a' - L'A'));
  assign(pszBuffer.get());
}

bool CQorString::Split(char cDelimiter, std::vector<CQorString>& vParts) {
  const wchar_t wcDelimiter = WidenWithSign(cDelimiter);
  CQorString wsRest(*this);
  vParts.clear();
  bool bFound = false;
  while (true) {
    CQorString wsToken;
    size_type nAt = wsRest.find(wcDelimiter);
    if (nAt != npos) {
      wsToken = wsRest.substr(0, nAt);
      wsRest.erase(0, nAt + 1);
      bFound = true;
    } else {
      if (vParts.empty()) break;
      wsToken = wsRest;
      wsRest.clear();
    }
    vParts.push_back(wsToken);
    if (wsRest.empty()) break;
  }
  return bFound;
}

bool CQorString::IsAlphaChar(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

bool CQorString::IsNumericChar(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

bool CQorString::IsHexadecimal(wchar_t ch) {
  return IsNumericChar(ch) || (ch >= L'a' && ch <= L'f') || (ch >= L'A' && ch <= L'F');
}

bool CQorString::IsSymbolicChar(wchar_t ch) { return ch >= 32 && ch <= 126 && !IsAlphaChar(ch) && !IsNumericChar(ch); }

bool CQorString::IsNumeric() { return !empty() && std::all_of(begin(), end(), IsNumericChar); }

bool CQorString::IsStringHexadecimal() { return std::all_of(begin(), end(), IsHexadecimal); }

bool CQorString::IsStringType(DWORD dwAllowed) {
  return std::none_of(begin(), end(), [dwAllowed](wchar_t ch) {
    return (IsAlphaChar(ch) && !(dwAllowed & kAllowLetters)) || (IsNumericChar(ch) && !(dwAllowed & kAllowDigits)) ||
           (IsSymbolicChar(ch) && !(dwAllowed & kAllowSymbols));
  });
}

bool CQorString::IsWithinAsciiRange(unsigned int uLow, unsigned int uHigh) {
  bool bResult = false;
  CQorFunctionTrace trace(L"CQorString::IsWithinAsciiRange", &bResult);
  bResult = std::all_of(begin(), end(), [uLow, uHigh](wchar_t ch) {
    unsigned int uCode = static_cast<unsigned int>(ch);
    return uLow <= uCode && uCode <= uHigh;
  });
  return bResult;
}

namespace {

// The shared steps of both conversion directions: measure, convert into a zero-filled
// temporary, copy what fits into the caller's buffer and terminate it.
template <class Source, class Target, class Convert>
int ConvertInto(const Source* pSource, int nSourceLength, Target* pDestination, int nDestinationSize,
                Convert convert) {
  if (!pDestination || nSourceLength == 0 || nSourceLength < -1) return 0;
  int nNeeded = convert(pSource, nSourceLength, nullptr, 0);
  if (nNeeded <= 0) return nNeeded;
  std::unique_ptr<Target[]> pTemporary(new (std::nothrow) Target[nNeeded]());
  if (!pTemporary) return 0;
  int nProduced = convert(pSource, nSourceLength, pTemporary.get(), nNeeded);
  if (nProduced > 0) {
    if (nSourceLength != -1 && nProduced > nSourceLength) nProduced = nSourceLength;
    int nCopied = std::min(nProduced, nDestinationSize);
    if (nCopied > 0) {
      std::copy_n(pTemporary.get(), nCopied, pDestination);
      pDestination[nCopied - 1] = 0;
    }
  }
  return nProduced;
}

template <class Source, class Target, class Convert>
int ConvertAllocated(const Source* pSource, Target*& pDestination, Convert convert) {
  if (pDestination) return 0;
  int nNeeded = convert(pSource, -1, nullptr, 0);
  if (nNeeded <= 0) return nNeeded;
  pDestination = new (std::nothrow) Target[nNeeded]();
  if (!pDestination) return 0;
  return convert(pSource, -1, pDestination, nNeeded);
}

}  // namespace

int CQorString::QorMultiByteToWideChar(UINT uCodePage, DWORD dwFlags, const char* pszSource, int nSourceLength,
                                       wchar_t* pszDestination, int nDestinationSize) {
  return ConvertInto(pszSource, nSourceLength, pszDestination, nDestinationSize,
                     [&](const char* pszFrom, int nFrom, wchar_t* pszTo, int nTo) {
                       return ::MultiByteToWideChar(uCodePage, dwFlags, pszFrom, nFrom, pszTo, nTo);
                     });
}

int CQorString::QorMultiByteToWideChar_alloc(UINT uCodePage, DWORD dwFlags, const char* pszSource,
                                             wchar_t*& pszDestination) {
  return ConvertAllocated(pszSource, pszDestination, [&](const char* pszFrom, int nFrom, wchar_t* pszTo, int nTo) {
    return ::MultiByteToWideChar(uCodePage, dwFlags, pszFrom, nFrom, pszTo, nTo);
  });
}

void CQorString::QorMultiByteToWideChar_dealloc(wchar_t*& pszBuffer) {
  delete[] pszBuffer;
  pszBuffer = nullptr;
}

int CQorString::QorWideCharToMultiByte(UINT uCodePage, DWORD dwFlags, const wchar_t* pszSource, int nSourceLength,
                                       char* pszDestination, int nDestinationSize, const char* pszDefaultChar,
                                       int* pbUsedDefaultChar) {
  return ConvertInto(pszSource, nSourceLength, pszDestination, nDestinationSize,
                     [&](const wchar_t* pszFrom, int nFrom, char* pszTo, int nTo) {
                       return ::WideCharToMultiByte(uCodePage, dwFlags, pszFrom, nFrom, pszTo, nTo, pszDefaultChar,
                                                    pbUsedDefaultChar);
                     });
}

int CQorString::QorWideCharToMultiByte_alloc(UINT uCodePage, DWORD dwFlags, const wchar_t* pszSource,
                                             char*& pszDestination, const char* pszDefaultChar,
                                             int* pbUsedDefaultChar) {
  return ConvertAllocated(pszSource, pszDestination, [&](const wchar_t* pszFrom, int nFrom, char* pszTo, int nTo) {
    return ::WideCharToMultiByte(uCodePage, dwFlags, pszFrom, nFrom, pszTo, nTo, pszDefaultChar, pbUsedDefaultChar);
  });
}

void CQorString::QorWideCharToMultiByte_dealloc(char*& pszBuffer) {
  delete[] pszBuffer;
  pszBuffer = nullptr;
}

UINT GetCodePage(UINT bUtf8) { return bUtf8 ? CP_UTF8 : GetACP(); }

int CQorString::LoadCommonLangString(unsigned int uID) {
  CQorString wsLibrary = L"CommonLang";
  CQorString wsCode;
  if (CHelper::GetLocalLanguage(wsCode) == 0) wsLibrary.append(wsCode);
  CHelper cHelper;
  HMODULE hLibrary = cHelper.TVLoadLibrary(wsLibrary);
  if (!hLibrary) return -1;
  // The handle of this load: another library of the same file name, loaded from
  // elsewhere, must not answer for it.
  int nLength = LoadStringW(hLibrary, uID);
  FreeLibrary(hLibrary);
  return nLength;
}

int CQorString::LoadWarningMessage(unsigned int uWarningCode) {
  int nResult = 0;
  CQorFunctionTrace cTrace(L"CQorString::LoadWarningMessage", &nResult);
  nResult = LoadCommonLangString(uWarningCode & 0xFFFFFF);
  return nResult;
}

int CQorString::LoadWarningMessage(unsigned int uWarningCode, std::vector<CQorString> vArguments) {
  int nResult = LoadWarningMessage(uWarningCode);
  FormatWarningMessage(vArguments);
  return nResult;
}
