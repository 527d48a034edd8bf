#pragma once
// One open registry key: opened or created by the object, or taken over already
// open, and closed by it. Typed reads and writes, list-like multi-string values,
// enumeration of sub-keys and values; the Win32 result of the last call is kept.
#include <windows.h>

#include <vector>

#include "qorexport.h"
#include "qorstring.h"

class QOR_EXPORT CQorRegKey {
 public:
  CQorRegKey();
  // Takes over a key that is already open.
  CQorRegKey(HKEY hKey);
  // Copies never share a key: a copy is a closed object and assignment changes nothing.
  CQorRegKey(const CQorRegKey& cOther);
  CQorRegKey& operator=(const CQorRegKey& cOther);
  // Takes over an open key without closing a held one; the caller closes that first.
  CQorRegKey& operator=(HKEY hKey);
  virtual ~CQorRegKey();

  void Close();
  HKEY GetHKey();
  LONG LastResult();
  void ResetEnumeration();

  // (root, sub-key, write access) -> whether the object now holds the key.
  bool Open(HKEY hRoot, const CQorString& wsSubKey, bool bWrite);
  // (root, sub-key, write access, volatile).
  bool Create(HKEY hRoot, const CQorString& wsSubKey, bool bWrite, bool bVolatile);
  bool SubKeyExists(const CQorString& wsSubKey);

  // REG_DWORD only; the output changes only when one was read.
  bool GetValue(const CQorString& wsName, DWORD& dwValue);
  // A text of at most 255 characters, stored with its terminator or without, of any value
  // type; no bytes at all are the empty text.
  bool GetValue(const CQorString& wsName, CQorString& wsValue);
  // The same for a REG_SZ or REG_EXPAND_SZ value only (not expanded); any other type is
  // ERROR_INVALID_DATATYPE.
  bool GetTextValue(const CQorString& wsName, CQorString& wsValue);
  // The non-empty entries of the value, in order.
  bool GetValue(const CQorString& wsName, std::vector<CQorString>& vValues);
  // Raw data of any type: (name, buffer, size in bytes in and out).
  bool GetValue(const CQorString& wsName, BYTE* pData, DWORD& cbData);
  // REG_NONE when the value cannot be queried.
  DWORD GetRegType(const CQorString& wsName);
  bool ValueExists(const CQorString& wsName);
  // The next name on each call; false at the end, and the call after starts again.
  bool EnumSubKey(CQorString& wsName);
  bool EnumValue(CQorString& wsName);

  // REG_EXPAND_SZ when bExpandable, else REG_SZ.
  bool SetValue(const CQorString& wsName, CQorString& wsValue, bool bExpandable);
  bool SetValue(const CQorString& wsName, DWORD dwValue);
  bool SetValue(const CQorString& wsName, BYTE* pData, DWORD cbData);
  // REG_MULTI_SZ; empty entries are stored as they are.
  bool SetValue(const CQorString& wsName, std::vector<CQorString> vValues);
  // True on a closed object: there is nothing to delete.
  bool DeleteValue(const CQorString& wsName);
  LONG FlushKey();

  // Entries are compared without regard to ASCII case.
  bool IsValueInMultiString(const CQorString& wsName, const CQorString& wsEntry);
  // The first entry that contains the text, in its stored case.
  bool IsSubStringValueInMultiString(const CQorString& wsName, const CQorString& wsText, CQorString& wsEntry);
  // A missing value starts an empty list; a list that cannot be read is left alone.
  bool AddValueToMultiString(const CQorString& wsName, const CQorString& wsEntry);
  bool RemoveValueFromMultiString(const CQorString& wsName, const CQorString& wsEntry);

 private:
  void Init();
  void RecordPath(HKEY hRoot, const CQorString& wsSubKey);
  LONG RemoveSubKey(const wchar_t* pszSubKey);
  bool EnumName(CQorString& wsName, bool bSubKeys);
  // A text as GetValue reads it; its type into *pdwType when that is given.
  bool ReadText(const CQorString& wsName, CQorString& wsValue, DWORD* pdwType);
  bool Store(LONG lResult);

  HKEY m_hKey;
  bool m_bIsOpened;
  LONG m_lLastResult;
  DWORD m_dwIndex;
  CQorString m_wsPath;
};
