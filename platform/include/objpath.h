#pragma once
// The WMI object-path parser of the provider framework: CObjectPathParser turns a path
// text into a ParsedObjectPath (server, namespaces, class, keys of a name and a VARIANT
// value) and such a structure back into text, escaping quotes and backslashes in text
// keys. What Parse and Unparse give belongs to the parser's heap: hand it back to Free.
#include <oaidl.h>
#include <oleauto.h>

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
