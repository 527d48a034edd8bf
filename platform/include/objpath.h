#pragma once
// The WMI object-path parser of the provider framework: CObjectPathParser turns a path
// text into a ParsedObjectPath (server, namespaces, class, keys of a name and a VARIANT
// value) and such a structure back into text, escaping quotes and backslashes in text
// keys. What Parse and Unparse give belongs to the parser's heap: hand it back to Free.
#include <oaidl.h>
#include <oleauto.h>
#include <wchar.h>

// Visible from the shared library that holds the parser (a no-op where images export
// by declaration).
#define WINPLAT_OBJPATH_API __attribute__((visibility("default")))

struct WINPLAT_OBJPATH_API KeyRef {
  LPWSTR m_pName;  // NULL for the single key of Class="value"
  VARIANT m_vValue;
  HRESULT m_hRes;

  KeyRef();
  KeyRef(LPCWSTR wszKeyName, const VARIANT* pvValue);
  ~KeyRef();
  KeyRef(const KeyRef&) = delete;
  KeyRef& operator=(const KeyRef&) = delete;

  BOOL IsValid() { return m_pName && m_hRes == S_OK; }
};

struct WINPLAT_OBJPATH_API ParsedObjectPath {
  LPWSTR m_pServer;  // NULL when the path names no server
  DWORD m_dwNumNamespaces;
  DWORD m_dwAllocNamespaces;
  LPWSTR* m_paNamespaces;  // NULL when the path names no namespace
  LPWSTR m_pClass;
  DWORD m_dwNumKeys;  // 0 for a class path
  DWORD m_dwAllocKeys;
  KeyRef** m_paKeys;  // NULL when there are no keys
  BOOL m_bSingletonObj;  // Class=@

  ParsedObjectPath();
  ~ParsedObjectPath();
  ParsedObjectPath(const ParsedObjectPath&) = delete;
  ParsedObjectPath& operator=(const ParsedObjectPath&) = delete;

  BOOL SetClassName(LPCWSTR wszClassName);
  BOOL AddNamespace(LPCWSTR wszNamespace);
  // The value is copied; a key of the same name is replaced.
  BOOL AddKeyRef(LPCWSTR wszKeyName, const VARIANT* pvValue);
  // Takes over a key made with new.
  BOOL AddKeyRef(KeyRef* pAcquireRef);
  void ClearKeys();
  BOOL IsClass() { return m_pClass && m_dwNumKeys == 0 && !m_bSingletonObj; }
  BOOL IsInstance() { return m_pClass && (m_dwNumKeys > 0 || m_bSingletonObj); }
  BOOL IsObject() { return m_pClass != nullptr; }
};

typedef enum {
  e_ParserAcceptRelativeNamespace,
  e_ParserAbsoluteNamespaceOnly,
  e_ParserAcceptAll
} ObjectParserFlags;

class WINPLAT_OBJPATH_API CObjectPathParser {
 public:
  enum { NoError = 0, SyntaxError = 1, InvalidParameter = 2, OutOfMemory = 3 };

  // AcceptRelativeNamespace takes paths with or without server and namespace;
  // AbsoluteNamespaceOnly wants \\server\namespace:; AcceptAll also takes a namespace
  // path without a class.
  explicit CObjectPathParser(ObjectParserFlags eFlags = e_ParserAcceptRelativeNamespace);
  ~CObjectPathParser();

  int Parse(LPCWSTR RawPath, ParsedObjectPath** pOutput);
  static int Unparse(ParsedObjectPath* pInput, LPWSTR* pwszPath);
  void Free(ParsedObjectPath* pOutput);
  void Free(LPWSTR wszUnparsedPath);

 private:
  ObjectParserFlags m_eFlags;
};

// The structures' own members and the parser's frame, shared by every implementation
// of Parse and Unparse.
namespace objpath_detail {

// A copy made with new[], as the structures free their texts.
inline LPWSTR Duplicate(LPCWSTR pszText) {
  if (!pszText) return nullptr;
  size_t cchText = wcslen(pszText);
  LPWSTR pszCopy = new wchar_t[cchText + 1];
  wmemcpy(pszCopy, pszText, cchText + 1);
  return pszCopy;
}

// Appends to an array of the structures, which grows by doubling.
template <class T>
void Append(T*& pArray, DWORD& dwCount, DWORD& dwAllocated, T item) {
  if (dwCount == dwAllocated) {
    DWORD dwGrown = dwAllocated ? dwAllocated * 2 : 4;
    T* pBigger = new T[dwGrown];
    for (DWORD i = 0; i < dwCount; ++i) pBigger[i] = pArray[i];
    delete[] pArray;
    pArray = pBigger;
    dwAllocated = dwGrown;
  }
  pArray[dwCount++] = item;
}

}  // namespace objpath_detail

inline KeyRef::KeyRef() : m_pName(nullptr), m_hRes(S_OK) { VariantInit(&m_vValue); }

inline KeyRef::KeyRef(LPCWSTR wszKeyName, const VARIANT* pvValue)
    : m_pName(objpath_detail::Duplicate(wszKeyName)), m_hRes(S_OK) {
  VariantInit(&m_vValue);
  if (pvValue) m_hRes = VariantCopy(&m_vValue, pvValue);
}

inline KeyRef::~KeyRef() {
  delete[] m_pName;
  VariantClear(&m_vValue);
}

inline ParsedObjectPath::ParsedObjectPath()
    : m_pServer(nullptr),
      m_dwNumNamespaces(0),
      m_dwAllocNamespaces(0),
      m_paNamespaces(nullptr),
      m_pClass(nullptr),
      m_dwNumKeys(0),
      m_dwAllocKeys(0),
      m_paKeys(nullptr),
      m_bSingletonObj(FALSE) {}

inline ParsedObjectPath::~ParsedObjectPath() {
  delete[] m_pServer;
  for (DWORD i = 0; i < m_dwNumNamespaces; ++i) delete[] m_paNamespaces[i];
  delete[] m_paNamespaces;
  delete[] m_pClass;
  ClearKeys();
  delete[] m_paKeys;
}

inline BOOL ParsedObjectPath::SetClassName(LPCWSTR wszClassName) {
  delete[] m_pClass;
  m_pClass = objpath_detail::Duplicate(wszClassName);
  return TRUE;
}

inline BOOL ParsedObjectPath::AddNamespace(LPCWSTR wszNamespace) {
  if (!wszNamespace) return FALSE;
  objpath_detail::Append(m_paNamespaces, m_dwNumNamespaces, m_dwAllocNamespaces,
                         objpath_detail::Duplicate(wszNamespace));
  return TRUE;
}

inline BOOL ParsedObjectPath::AddKeyRef(LPCWSTR wszKeyName, const VARIANT* pvValue) {
  if (!pvValue) return FALSE;
  return AddKeyRef(new KeyRef(wszKeyName, pvValue));
}

inline BOOL ParsedObjectPath::AddKeyRef(KeyRef* pAcquireRef) {
  if (!pAcquireRef) return FALSE;
  for (DWORD i = 0; i < m_dwNumKeys; ++i) {
    LPCWSTR pszName = m_paKeys[i]->m_pName;
    bool bSame = pszName && pAcquireRef->m_pName ? _wcsicmp(pszName, pAcquireRef->m_pName) == 0
                                                 : !pszName && !pAcquireRef->m_pName;
    if (bSame) {
      delete m_paKeys[i];
      m_paKeys[i] = pAcquireRef;
      return TRUE;
    }
  }
  objpath_detail::Append(m_paKeys, m_dwNumKeys, m_dwAllocKeys, pAcquireRef);
  return TRUE;
}

inline void ParsedObjectPath::ClearKeys() {
  for (DWORD i = 0; i < m_dwNumKeys; ++i) delete m_paKeys[i];
  m_dwNumKeys = 0;
}

inline CObjectPathParser::CObjectPathParser(ObjectParserFlags eFlags) : m_eFlags(eFlags) {}

inline CObjectPathParser::~CObjectPathParser() = default;

inline void CObjectPathParser::Free(ParsedObjectPath* pOutput) { delete pOutput; }

inline void CObjectPathParser::Free(LPWSTR wszUnparsedPath) { delete[] wszUnparsedPath; }
