#include "accesor_settingvalues.h"

#include <objpath.h>

#include "qordebug.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_settingvalues.cpp";

}  // namespace

std::wstring AdapterSettingPath(const wchar_t* pszClass, const std::wstring& wsName,
                                const std::wstring& wsAdapterGuid) {
  ParsedObjectPath cPath;
  cPath.SetClassName(pszClass);
  const std::pair<const wchar_t*, CComVariant> keys[] = {
      {L"Caption", CComVariant(wsName.c_str())},
      {L"ParentId", CComVariant(wsAdapterGuid.c_str())},
      {L"ParentType", CComVariant(L"NIC")},
  };
  for (const auto& [pszKey, vValue] : keys) cPath.AddKeyRef(pszKey, &vValue);
  LPWSTR pszText = nullptr;
  if (int nResult = CObjectPathParser::Unparse(&cPath, &pszText); nResult != CObjectPathParser::NoError) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Unparse of a %s path failed (%d)", pszClass, nResult);
    return L"";
  }
  std::wstring wsPath = pszText;
  CObjectPathParser().Free(pszText);
  return wsPath;
}

HRESULT TextArrayVariant(const std::vector<std::wstring>& vTexts, CComVariant& vArray) {
  CComSafeArray<BSTR> saTexts;
  if (FAILED(saTexts.Create(static_cast<ULONG>(vTexts.size()), 0))) return E_FAIL;
  for (size_t i = 0; i < vTexts.size(); ++i) saTexts.SetAt(static_cast<LONG>(i), CComBSTR(vTexts[i].c_str()), TRUE);
  vArray.Clear();
  vArray.vt = VT_ARRAY | VT_BSTR;
  vArray.parray = saTexts.Detach();
  return S_OK;
}
