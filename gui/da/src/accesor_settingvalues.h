#pragma once
// What the setting reads, writes and validations send the provider alike: the object
// path of one adapter setting and a list of texts as a string array.
#include <atlbase.h>
#include <atlsafe.h>

#include <string>
#include <vector>

// The relative path of the adapter's setting of that class and name. The name and the
// adapter's id go in through the platform's path builder, so a quote or backslash in
// either stays inside its key value.
std::wstring AdapterSettingPath(const wchar_t* pszClass, const std::wstring& wsName, const std::wstring& wsAdapterGuid);

// The texts as a VT_ARRAY | VT_BSTR of one dimension from 0, in order (no texts: an empty
// array). E_FAIL, with vArray untouched, when the array cannot be created; the caller
// writes its own line.
HRESULT TextArrayVariant(const std::vector<std::wstring>& vTexts, CComVariant& vArray);
