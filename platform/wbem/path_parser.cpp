// CObjectPathParser (objpath.h) over the area's path parser and builder.
#include <objpath.h>

#include <cstring>
#include <limits>

#include "wbem/object_path.h"
#include "wbem/variant_convert.h"

namespace {

using winplat::wbem::ObjectPath;
using winplat::wbem::PathKey;
using winplat::wbem::Scalar;
using winplat::wbem::Value;

using objpath_detail::Append;
using objpath_detail::Duplicate;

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
