#pragma once
// The parent that VLANs hang on, an adapter or a team, as a page or the co-installer
// knows it: its kind, its provider object path and its network-configuration GUID.
#include <windows.h>

#include <setupapi.h>

#include <string>

#include "qorstring.h"

class CAccesor;

class CCommonVLANDeviceInfo {
 public:
  static constexpr size_t kNetCfgInstanceIDCapacity = 260;
  // Kinds of the parent.
  static constexpr UINT kParentAdapter = 0;
  static constexpr UINT kParentTeam = 1;
  static constexpr UINT kParentNone = 2;

  CCommonVLANDeviceInfo();
  virtual ~CCommonVLANDeviceInfo();
  CCommonVLANDeviceInfo(const CCommonVLANDeviceInfo&) = default;
  CCommonVLANDeviceInfo& operator=(const CCommonVLANDeviceInfo&) = default;

  void GetParentKey(UINT* puParentKey) const;
  void GetParentNetCfgInstanceID(std::wstring& wsNetCfgInstanceID) const;
  void GetParentUniqueID(std::wstring& wsUniqueID) const;
  // A kind other than adapter or team is stored as none. A null GUID keeps the one held;
  // a GUID that does not fit leaves none.
  void SetVLANParentDeviceInfo(const UINT* puParentKey, const wchar_t* pszParentNetCfgInstanceID,
                               const std::wstring& wsParentUniqueID);
  // The device of the current installation call; nothing reads it back, so nothing is kept.
  void SetDeviceInfo(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);

  // Whether the prompt that removes the last VLAN of the parent (the object path of a
  // team or an adapter) warns about quality of service: true when a member of the team,
  // or the adapter itself, has a driver older than NDIS 6 or is a 10/100 adapter.
  bool DisplayQoSMessage(std::wstring wsParentID, CAccesor* pAccesor);

  ULONGLONG m_nReserved;
  UINT m_nParentKey;
  CQorString m_sParentUniqueID;
  wchar_t m_szParentNetCfgInstanceID[kNetCfgInstanceIDCapacity];
};
