#pragma once
// The identity of the adapter a page serves: a record that receives its capability
// flags, one that receives its basic information, its network-configuration GUID and
// its provider object path. Every page keeps a copy of its own.
#include <windows.h>

#include <string>

#include "adapter.h"
#include "qorstring.h"

class CCommonAdapDeviceInfo {
 public:
  static constexpr size_t kNetCfgInstanceIDCapacity = 260;

  CCommonAdapDeviceInfo();
  CCommonAdapDeviceInfo(const CCommonAdapDeviceInfo& cSource);
  virtual ~CCommonAdapDeviceInfo();
  CCommonAdapDeviceInfo& operator=(const CCommonAdapDeviceInfo& cSource);

  void GetAdapUniqueID(std::wstring& wsUniqueID) const;
  void GetNetCfgInstanceID(std::wstring& wsNetCfgInstanceID) const;
  // A null GUID keeps the one held; a GUID that does not fit leaves none.
  void SetCommonAdapDeviceInfo(const wchar_t* pszNetCfgInstanceID, const std::wstring& wsUniqueID);

  CAdapter m_AdapterCapInfo;
  CAdapter m_AdapterBasicInfo;
  wchar_t m_szNetCfgInstanceID[kNetCfgInstanceIDCapacity] = {};
  CQorString m_sAdapUniqueID;
};
