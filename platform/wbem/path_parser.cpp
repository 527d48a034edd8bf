// CObjectPathParser and ParsedObjectPath (objpath.h) over the area's path parser and
// builder.
#include <objpath.h>

#include <cstring>
#include <limits>

#include "base/text.h"
#include "wbem/object_path.h"
#include "wbem/variant_convert.h"

namespace {

using winplat::wbem::ObjectPath;
using winplat::wbem::PathKey;
using winplat::wbem::Scalar;
using winplat::wbem::Value;

LPWSTR Duplicate(const wchar_t* textValue) {
  if (!textValue) return nullptr;
  size_t length = std::wcslen(textValue);
  auto* copy = new wchar_t[length + 1];
  std::wmemcpy(copy, textValue, length + 1);
  return copy;
}

template <class T>
void Append(T*& array, DWORD& count, DWORD& allocated, T item) {
  if (count == allocated) {
    DWORD grown = allocated ? allocated * 2 : 4;
    T* bigger = new T[grown];
    for (DWORD i = 0; i < count; ++i) bigger[i] = array[i];
    delete[] array;
    array = bigger;
    allocated = grown;
  }
  array[count++] = item;
}

// The VARIANT a parsed key value takes: texts as VT_BSTR, numbers as VT_I4 when they fit
// and VT_I8 otherwise, Booleans as VT_BOOL.
HRESULT KeyVariant(const Value& value, VARIANT* out) {
  VariantInit(out);
  const Scalar& item = value.items.front();
  if (const auto* textValue = std::get_if<std::wstring>(&item)) {
    out->vt = VT_BSTR;
    out->bstrVal = SysAllocStringLen(textValue->data(), static_cast<UINT>(textValue->size()));
    return out->bstrVal ? S_OK : E_OUTOFMEMORY;
  }
  if (const auto* flag = std::get_if<bool>(&item)) {
    out->vt = VT_BOOL;
    out->boolVal = *flag ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  long long number = std::get<long long>(item);
  if (value.type != CIM_UINT64 && number >= std::numeric_limits<LONG>::min() &&
      number <= std::numeric_limits<LONG>::max()) {
    out->vt = VT_I4;
    out->lVal = static_cast<LONG>(number);
  } else {
    out->vt = value.type == CIM_UINT64 ? VT_UI8 : VT_I8;
    out->llVal = number;
  }
  return S_OK;
}

bool KeyValueOf(const VARIANT& v, Value& out) {
  switch (v.vt) {
    case VT_BSTR:
      out = Value::Text(winplat::wbem::TextOf(v.bstrVal));
      return true;
    case VT_BOOL: out = Value::Bool(v.boolVal != VARIANT_FALSE); return true;
    case VT_I1: out = Value::Int(CIM_SINT64, v.cVal); return true;
    case VT_UI1: out = Value::Int(CIM_SINT64, v.bVal); return true;
    case VT_I2: out = Value::Int(CIM_SINT64, v.iVal); return true;
    case VT_UI2: out = Value::Int(CIM_SINT64, v.uiVal); return true;
    case VT_I4:
    case VT_INT: out = Value::Int(CIM_SINT64, v.lVal); return true;
    case VT_UI4:
    case VT_UINT: out = Value::Int(CIM_SINT64, v.ulVal); return true;
    case VT_I8: out = Value::Int(CIM_SINT64, v.llVal); return true;
    case VT_UI8: out = Value::Int(CIM_UINT64, static_cast<long long>(v.ullVal)); return true;
    default: return false;
  }
}

}  // namespace

KeyRef::KeyRef() : m_pName(nullptr), m_hRes(S_OK) { VariantInit(&m_vValue); }

KeyRef::KeyRef(LPCWSTR wszKeyName, const VARIANT* pvValue) : m_pName(Duplicate(wszKeyName)), m_hRes(S_OK) {
  VariantInit(&m_vValue);
  if (pvValue) m_hRes = VariantCopy(&m_vValue, pvValue);
}

KeyRef::~KeyRef() {
  delete[] m_pName;
  VariantClear(&m_vValue);
}

ParsedObjectPath::ParsedObjectPath()
    : m_pServer(nullptr),
      m_dwNumNamespaces(0),
      m_dwAllocNamespaces(0),
      m_paNamespaces(nullptr),
      m_pClass(nullptr),
      m_dwNumKeys(0),
      m_dwAllocKeys(0),
      m_paKeys(nullptr),
      m_bSingletonObj(FALSE) {}

ParsedObjectPath::~ParsedObjectPath() {
  delete[] m_pServer;
  for (DWORD i = 0; i < m_dwNumNamespaces; ++i) delete[] m_paNamespaces[i];
  delete[] m_paNamespaces;
  delete[] m_pClass;
  ClearKeys();
  delete[] m_paKeys;
}

BOOL ParsedObjectPath::SetClassName(LPCWSTR wszClassName) {
  delete[] m_pClass;
  m_pClass = Duplicate(wszClassName);
  return TRUE;
}

BOOL ParsedObjectPath::AddNamespace(LPCWSTR wszNamespace) {
  if (!wszNamespace) return FALSE;
  Append(m_paNamespaces, m_dwNumNamespaces, m_dwAllocNamespaces, Duplicate(wszNamespace));
  return TRUE;
}

BOOL ParsedObjectPath::AddKeyRef(LPCWSTR wszKeyName, const VARIANT* pvValue) {
  if (!pvValue) return FALSE;
  return AddKeyRef(new KeyRef(wszKeyName, pvValue));
}

BOOL ParsedObjectPath::AddKeyRef(KeyRef* pAcquireRef) {
  if (!pAcquireRef) return FALSE;
  for (DWORD i = 0; i < m_dwNumKeys; ++i) {
    const wchar_t* name = m_paKeys[i]->m_pName;
    bool same = name && pAcquireRef->m_pName ? winplat::text::EqualsNoCase(name, pAcquireRef->m_pName)
                                             : !name && !pAcquireRef->m_pName;
    if (same) {
      delete m_paKeys[i];
      m_paKeys[i] = pAcquireRef;
      return TRUE;
    }
  }
  Append(m_paKeys, m_dwNumKeys, m_dwAllocKeys, pAcquireRef);
  return TRUE;
}

void ParsedObjectPath::ClearKeys() {
  for (DWORD i = 0; i < m_dwNumKeys; ++i) delete m_paKeys[i];
  m_dwNumKeys = 0;
}

CObjectPathParser::CObjectPathParser(ObjectParserFlags eFlags) : m_eFlags(eFlags) {}

CObjectPathParser::~CObjectPathParser() = default;

int CObjectPathParser::Parse(LPCWSTR RawPath, ParsedObjectPath** pOutput) {
  if (!RawPath || !pOutput) return InvalidParameter;
  *pOutput = nullptr;
  std::wstring_view textValue(RawPath);
  auto path = winplat::wbem::ParseObjectPath(textValue);
  auto parsed = new ParsedObjectPath;
  if (path) {
    if (m_eFlags == e_ParserAbsoluteNamespaceOnly && (path->server.empty() || path->namespaces.empty())) {
      delete parsed;
      return SyntaxError;
    }
    if (!path->server.empty()) parsed->m_pServer = Duplicate(path->server.c_str());
    for (const std::wstring& element : path->namespaces) parsed->AddNamespace(element.c_str());
    parsed->SetClassName(path->className.c_str());
    parsed->m_bSingletonObj = path->singleton;
    for (const PathKey& key : path->keys) {
      auto* ref = new KeyRef;
      ref->m_pName = key.name.empty() ? nullptr : Duplicate(key.name.c_str());
      ref->m_hRes = KeyVariant(key.value, &ref->m_vValue);
      Append(parsed->m_paKeys, parsed->m_dwNumKeys, parsed->m_dwAllocKeys, ref);
    }
  } else if (auto space = winplat::wbem::ParseNamespacePath(textValue); space && m_eFlags == e_ParserAcceptAll) {
    if (!space->server.empty()) parsed->m_pServer = Duplicate(space->server.c_str());
    for (const std::wstring& element : space->namespaces) parsed->AddNamespace(element.c_str());
  } else {
    delete parsed;
    return SyntaxError;
  }
  *pOutput = parsed;
  return NoError;
}

int CObjectPathParser::Unparse(ParsedObjectPath* pInput, LPWSTR* pwszPath) {
  if (!pInput || !pwszPath || !pInput->m_pClass) return InvalidParameter;
  *pwszPath = nullptr;
  ObjectPath path;
  if (pInput->m_pServer) path.server = pInput->m_pServer;
  for (DWORD i = 0; i < pInput->m_dwNumNamespaces; ++i) path.namespaces.emplace_back(pInput->m_paNamespaces[i]);
  path.className = pInput->m_pClass;
  path.singleton = pInput->m_bSingletonObj != FALSE;
  for (DWORD i = 0; i < pInput->m_dwNumKeys; ++i) {
    const KeyRef* key = pInput->m_paKeys[i];
    PathKey pathKey;
    if (key->m_pName) pathKey.name = key->m_pName;
    if (!KeyValueOf(key->m_vValue, pathKey.value)) return InvalidParameter;
    path.keys.push_back(std::move(pathKey));
  }
  bool unnamed = false;
  for (const PathKey& key : path.keys) unnamed = unnamed || key.name.empty();
  if (unnamed && path.keys.size() != 1) return InvalidParameter;
  *pwszPath = Duplicate(winplat::wbem::FormatObjectPath(path).c_str());
  return NoError;
}

void CObjectPathParser::Free(ParsedObjectPath* pOutput) { delete pOutput; }

void CObjectPathParser::Free(LPWSTR wszUnparsedPath) { delete[] wszUnparsedPath; }
