// The WMI provider framework's object-path parser (objpath.h) for the Windows build.
// The framework ships it to compilers of its own ABI only, so this build brings its
// own, over the public API alone, with the documented syntax:
//   [\\server\namespace:]Class[.Key="value",Key2=1 | ="value" | =@]
// Texts in double or single quotes with a backslash escaping the next character;
// numbers decimal or 0x hexadecimal; TRUE and FALSE; no blanks between the elements;
// forward slashes may stand for backslashes before the class.
#include <objpath.h>

#include <wchar.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using objpath_detail::Append;
using objpath_detail::Duplicate;

bool IsSlash(wchar_t ch) { return ch == L'\\' || ch == L'/'; }
bool IsNameStart(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || ch == L'_'; }
bool IsNameChar(wchar_t ch) { return IsNameStart(ch) || (ch >= L'0' && ch <= L'9'); }

int HexValue(wchar_t ch) {
  if (ch >= L'0' && ch <= L'9') return ch - L'0';
  if (ch >= L'a' && ch <= L'f') return ch - L'a' + 10;
  if (ch >= L'A' && ch <= L'F') return ch - L'A' + 10;
  return -1;
}

struct Key {
  std::wstring wsName;  // empty for the one key of Class="value"
  VARIANT vValue;
};

// Reads a path from left to right; every Read... returns false at a syntax error.
class Reader {
 public:
  explicit Reader(const wchar_t* pszText) : m_pszAt(pszText) {}

  bool AtEnd() const { return *m_pszAt == L'\0'; }
  bool Take(wchar_t ch) {
    if (*m_pszAt != ch) return false;
    ++m_pszAt;
    return true;
  }

  // \\server\ns\ns or //server/ns/ns, up to the colon or the end.
  bool ReadNamespacePath(std::wstring& wsServer, std::vector<std::wstring>& vNamespaces) {
    if (!IsSlash(m_pszAt[0]) || !IsSlash(m_pszAt[1])) return false;
    m_pszAt += 2;
    if (!ReadElement(wsServer)) return false;
    while (IsSlash(*m_pszAt)) {
      ++m_pszAt;
      std::wstring wsNamespace;
      if (!ReadElement(wsNamespace)) return false;
      vNamespaces.push_back(wsNamespace);
    }
    return !vNamespaces.empty();
  }

  // ns\ns: before the class, when the text has a colon ahead of any key.
  bool ReadRelativeNamespaces(std::vector<std::wstring>& vNamespaces) {
    const wchar_t* pszColon = m_pszAt;
    while (*pszColon && *pszColon != L':' && *pszColon != L'.' && *pszColon != L'=' && *pszColon != L'"' &&
           *pszColon != L'\'')
      ++pszColon;
    if (*pszColon != L':') return true;
    for (;;) {
      std::wstring wsNamespace;
      if (!ReadElement(wsNamespace)) return false;
      vNamespaces.push_back(wsNamespace);
      if (!IsSlash(*m_pszAt)) return *m_pszAt == L':';
      ++m_pszAt;
    }
  }

  bool ReadName(std::wstring& wsName) {
    if (!IsNameStart(*m_pszAt)) return false;
    const wchar_t* pszStart = m_pszAt;
    while (IsNameChar(*m_pszAt)) ++m_pszAt;
    wsName.assign(pszStart, m_pszAt);
    return true;
  }

  bool ReadValue(VARIANT& vValue) {
    VariantInit(&vValue);
    if (*m_pszAt == L'"' || *m_pszAt == L'\'') return ReadText(vValue);
    if (ReadWord(L"TRUE")) return SetBool(vValue, true);
    if (ReadWord(L"FALSE")) return SetBool(vValue, false);
    return ReadNumber(vValue);
  }

 private:
  bool ReadElement(std::wstring& wsElement) {
    const wchar_t* pszStart = m_pszAt;
    while (*m_pszAt && !IsSlash(*m_pszAt) && *m_pszAt != L':') ++m_pszAt;
    wsElement.assign(pszStart, m_pszAt);
    return !wsElement.empty();
  }

  bool ReadText(VARIANT& vValue) {
    const wchar_t chQuote = *m_pszAt++;
    std::wstring wsText;
    for (;;) {
      wchar_t ch = *m_pszAt++;
      if (ch == L'\0') return false;
      if (ch == chQuote) break;
      if (ch == L'\\') {
        ch = *m_pszAt++;
        if (ch == L'\0') return false;
      }
      wsText.push_back(ch);
    }
    vValue.vt = VT_BSTR;
    vValue.bstrVal = SysAllocStringLen(wsText.data(), static_cast<UINT>(wsText.size()));
    return vValue.bstrVal != nullptr;
  }

  bool ReadWord(const wchar_t* pszWord) {
    size_t cchWord = wcslen(pszWord);
    if (_wcsnicmp(m_pszAt, pszWord, cchWord) != 0 || IsNameChar(m_pszAt[cchWord])) return false;
    m_pszAt += cchWord;
    return true;
  }

  static bool SetBool(VARIANT& vValue, bool bValue) {
    vValue.vt = VT_BOOL;
    vValue.boolVal = bValue ? VARIANT_TRUE : VARIANT_FALSE;
    return true;
  }

  bool ReadNumber(VARIANT& vValue) {
    bool bNegative = Take(L'-');
    unsigned base = 10;
    if (m_pszAt[0] == L'0' && (m_pszAt[1] == L'x' || m_pszAt[1] == L'X')) {
      base = 16;
      m_pszAt += 2;
    }
    unsigned long long ullValue = 0;
    const unsigned long long ullLimit = bNegative ? 1ull << 63 : (1ull << 63) - 1;
    int nDigits = 0;
    for (int nDigit; (nDigit = HexValue(*m_pszAt)) >= 0 && static_cast<unsigned>(nDigit) < base; ++m_pszAt, ++nDigits) {
      if (ullValue > (ullLimit - static_cast<unsigned>(nDigit)) / base) return false;
      ullValue = ullValue * base + static_cast<unsigned>(nDigit);
    }
    if (nDigits == 0) return false;
    long long llValue = bNegative ? static_cast<long long>(0 - ullValue) : static_cast<long long>(ullValue);
    if (llValue >= std::numeric_limits<LONG>::min() && llValue <= std::numeric_limits<LONG>::max()) {
      vValue.vt = VT_I4;
      vValue.lVal = static_cast<LONG>(llValue);
    } else {
      vValue.vt = VT_I8;
      vValue.llVal = llValue;
    }
    return true;
  }

  const wchar_t* m_pszAt;
};

struct Parsed {
  std::wstring wsServer;
  std::vector<std::wstring> vNamespaces;
  std::wstring wsClass;
  std::vector<Key> vKeys;
  bool bSingleton = false;

  Parsed() = default;
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  ~Parsed() {
    for (Key& cKey : vKeys) VariantClear(&cKey.vValue);
  }
};

bool ReadKey(Reader& cReader, Parsed& cPath, bool bNamed) {
  Key cKey;
  VariantInit(&cKey.vValue);
  if (bNamed && (!cReader.ReadName(cKey.wsName) || !cReader.Take(L'='))) return false;
  bool bRead = cReader.ReadValue(cKey.vValue);
  cPath.vKeys.push_back(cKey);
  return bRead;
}

bool ReadObjectPath(Reader& cReader, Parsed& cPath) {
  if (!cReader.ReadName(cPath.wsClass)) return false;
  if (cReader.AtEnd()) return true;
  if (cReader.Take(L'=')) {
    if (cReader.Take(L'@')) {
      cPath.bSingleton = true;
      return cReader.AtEnd();
    }
    return ReadKey(cReader, cPath, false) && cReader.AtEnd();
  }
  if (!cReader.Take(L'.')) return false;
  do {
    if (!ReadKey(cReader, cPath, true)) return false;
  } while (cReader.Take(L','));
  return cReader.AtEnd();
}

// What a key value is in the text: quoted and escaped text, a number or a Boolean.
bool FormatValue(const VARIANT& vValue, std::wstring& wsOut) {
  switch (vValue.vt) {
    case VT_BSTR:
      wsOut += L'"';
      for (UINT i = 0, cch = SysStringLen(vValue.bstrVal); i < cch; ++i) {
        if (vValue.bstrVal[i] == L'"' || vValue.bstrVal[i] == L'\\') wsOut += L'\\';
        wsOut += vValue.bstrVal[i];
      }
      wsOut += L'"';
      return true;
    case VT_BOOL: wsOut += vValue.boolVal != VARIANT_FALSE ? L"TRUE" : L"FALSE"; return true;
    case VT_I1: wsOut += std::to_wstring(vValue.cVal); return true;
    case VT_UI1: wsOut += std::to_wstring(vValue.bVal); return true;
    case VT_I2: wsOut += std::to_wstring(vValue.iVal); return true;
    case VT_UI2: wsOut += std::to_wstring(vValue.uiVal); return true;
    case VT_I4:
    case VT_INT: wsOut += std::to_wstring(vValue.lVal); return true;
    case VT_UI4:
    case VT_UINT: wsOut += std::to_wstring(vValue.ulVal); return true;
    case VT_I8: wsOut += std::to_wstring(vValue.llVal); return true;
    case VT_UI8: wsOut += std::to_wstring(vValue.ullVal); return true;
    default: return false;
  }
}

}  // namespace

int CObjectPathParser::Parse(LPCWSTR RawPath, ParsedObjectPath** pOutput) {
  if (!RawPath || !pOutput) return InvalidParameter;
  *pOutput = nullptr;
  Parsed cPath;
  Reader cReader(RawPath);
  bool bAbsolute = IsSlash(RawPath[0]) && IsSlash(RawPath[1]);
  if (bAbsolute) {
    if (!cReader.ReadNamespacePath(cPath.wsServer, cPath.vNamespaces)) return SyntaxError;
    // A namespace path alone names no object; only AcceptAll takes it.
    if (cReader.AtEnd() && m_eFlags != e_ParserAcceptAll) return SyntaxError;
    if (!cReader.AtEnd() && (!cReader.Take(L':') || !ReadObjectPath(cReader, cPath))) return SyntaxError;
  } else {
    if (m_eFlags == e_ParserAbsoluteNamespaceOnly) return SyntaxError;
    if (!cReader.ReadRelativeNamespaces(cPath.vNamespaces)) return SyntaxError;
    if (!cPath.vNamespaces.empty()) cReader.Take(L':');
    if (!ReadObjectPath(cReader, cPath)) return SyntaxError;
  }

  auto pParsed = std::make_unique<ParsedObjectPath>();
  if (!cPath.wsServer.empty()) pParsed->m_pServer = Duplicate(cPath.wsServer.c_str());
  for (const std::wstring& wsNamespace : cPath.vNamespaces) pParsed->AddNamespace(wsNamespace.c_str());
  if (!cPath.wsClass.empty()) pParsed->SetClassName(cPath.wsClass.c_str());
  pParsed->m_bSingletonObj = cPath.bSingleton;
  for (Key& cKey : cPath.vKeys) {
    auto* pKey = new KeyRef;
    pKey->m_pName = cKey.wsName.empty() ? nullptr : Duplicate(cKey.wsName.c_str());
    pKey->m_vValue = cKey.vValue;  // the key takes the value over
    VariantInit(&cKey.vValue);
    Append(pParsed->m_paKeys, pParsed->m_dwNumKeys, pParsed->m_dwAllocKeys, pKey);
  }
  *pOutput = pParsed.release();
  return NoError;
}

int CObjectPathParser::Unparse(ParsedObjectPath* pInput, LPWSTR* pwszPath) {
  if (!pInput || !pwszPath || !pInput->m_pClass) return InvalidParameter;
  *pwszPath = nullptr;
  std::wstring wsPath;
  if (pInput->m_pServer) wsPath = std::wstring(L"\\\\") + pInput->m_pServer;
  for (DWORD i = 0; i < pInput->m_dwNumNamespaces; ++i) {
    if (i || pInput->m_pServer) wsPath += L'\\';
    wsPath += pInput->m_paNamespaces[i];
  }
  if (!wsPath.empty()) wsPath += L':';
  wsPath += pInput->m_pClass;
  if (pInput->m_bSingletonObj) {
    wsPath += L"=@";
  } else {
    for (DWORD i = 0; i < pInput->m_dwNumKeys; ++i) {
      const KeyRef* pKey = pInput->m_paKeys[i];
      if (!pKey->m_pName && pInput->m_dwNumKeys != 1) return InvalidParameter;
      wsPath += i ? L"," : pKey->m_pName ? L"." : L"";
      if (pKey->m_pName) wsPath += pKey->m_pName;
      wsPath += L'=';
      if (!FormatValue(pKey->m_vValue, wsPath)) return InvalidParameter;
    }
  }
  *pwszPath = Duplicate(wsPath.c_str());
  return NoError;
}
