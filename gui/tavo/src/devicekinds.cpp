#include "devicekinds.h"

#include <functional>

#include "accesor.h"
#include "adapter.h"
#include "commonadapdeviceinfo.h"
#include "helper.h"
#include "pagechecks.h"
#include "qordebug.h"
#include "qorregkey.h"
#include "siblinglibs.h"
#include "team.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\devicekinds.cpp";
const wchar_t kNetClassKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002bE10318}";

// The driver's characteristic of a physical adapter.
constexpr DWORD kNcfPhysical = 0x4;
// A bit of "SupportedFeatures" that says nothing about the kind.
constexpr DWORD kIgnoredFeatureBit = 0x4;
constexpr DWORD kTeamFeatures = 1;
constexpr DWORD kVlanFeatures = 8;
constexpr DWORD kVlanFeaturesWithBit0 = 9;
constexpr DWORD kNoTabsFilter = 3;
// The OEM customisation bit that limits a team's VLANs tab to the maker's adapters.
constexpr DWORD kOemVlanTabBit = 2;

// Adapter warning categories of the VLAN test, and its bits.
constexpr UINT kTeamingWarningsMask = 96;
constexpr ULONGLONG kTeamMemberBit = 0x1000;
constexpr ULONGLONG kVirtualDeviceBit = 0x2000;
constexpr ULONGLONG kOtherTeamMemberBit = 0x4000;

// The device's driver key for reading; false (logged) when it cannot be opened.
bool OpenDriverKey(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, CQorRegKey& cKey) {
  HKEY hKey = SetupDiOpenDevRegKey(hDevInfo, pDevInfoData, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
  if (hKey == INVALID_HANDLE_VALUE) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetupDiOpenDevRegKey FAILED: %lu", GetLastError());
    return false;
  }
  cKey = hKey;
  return true;
}

// Four bytes of the value, whatever its type.
bool ReadFourBytes(CQorRegKey& cKey, const wchar_t* pszName, DWORD& dwValue) {
  DWORD dwRead = 0;
  DWORD cbData = sizeof dwRead;
  if (!cKey.GetValue(pszName, reinterpret_cast<BYTE*>(&dwRead), cbData)) return false;
  dwValue = dwRead;
  return true;
}

// Calls fnVisit with each subkey of the network class key that opens, in index order,
// until it answers false; false (logged) when the class key or its count cannot be had.
bool WalkNetClassSubKeys(const std::function<bool(const CQorString&, CQorRegKey&)>& fnVisit) {
  HKEY hClass = nullptr;
  LONG lResult = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kNetClassKey, 0, KEY_ALL_ACCESS, &hClass);
  if (lResult != ERROR_SUCCESS) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Unable to open the network class key: %ld", lResult);
    return false;
  }
  CQorRegKey cClass(hClass);
  DWORD dwSubKeys = 0;
  lResult = RegQueryInfoKeyW(hClass, nullptr, nullptr, nullptr, &dwSubKeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
  if (lResult != ERROR_SUCCESS) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"RegQueryInfoKey of the network class key FAILED: %ld", lResult);
    return false;
  }
  for (DWORD dwIndex = 0; dwIndex < dwSubKeys; ++dwIndex) {
    wchar_t szName[MAX_PATH] = L"";
    DWORD cchName = MAX_PATH;
    lResult = RegEnumKeyExW(hClass, dwIndex, szName, &cchName, nullptr, nullptr, nullptr, nullptr);
    if (lResult != ERROR_SUCCESS) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"RegEnumKeyEx of subkey %lu FAILED: %ld", dwIndex, lResult);
      continue;
    }
    HKEY hSubKey = nullptr;
    lResult = RegOpenKeyExW(hClass, szName, 0, KEY_ALL_ACCESS, &hSubKey);
    if (lResult != ERROR_SUCCESS) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"Unable to open the subkey %s: %ld", szName, lResult);
      continue;
    }
    CQorRegKey cSubKey(hSubKey);
    if (!fnVisit(szName, cSubKey)) break;
  }
  return true;
}

// The subkey's "NetCfgInstanceId" is exactly the id; a subkey without one is logged.
bool HasNetCfgInstanceId(const CQorString& wsSubKey, CQorRegKey& cSubKey, const wchar_t* pszId) {
  CQorString wsId;
  if (!cSubKey.GetValue(L"NetCfgInstanceId", wsId)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"No NetCfgInstanceId under the subkey %s", wsSubKey.c_str());
    return false;
  }
  return wsId == pszId;
}

}  // namespace

void CheckForVirtualAdapter(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, DWORD* pdwKind) {
  CQorFunctionTrace cTrace(L"CheckForVirtualAdapter");
  CQorRegKey cKey;
  if (!OpenDriverKey(hDevInfo, pDevInfoData, cKey)) return;
  DWORD dwFeatures = 0;
  if (!ReadFourBytes(cKey, L"SupportedFeatures", dwFeatures)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Query for SupportedFeatures FAILED: %ld", cKey.LastResult());
    return;
  }
  dwFeatures &= ~kIgnoredFeatureBit;
  if (dwFeatures == kTeamFeatures) {
    gTAVODebug.Print(L"This is team device");
    *pdwKind = DEVICE_KIND_TEAM;
  } else if (dwFeatures == kVlanFeatures || dwFeatures == kVlanFeaturesWithBit0) {
    gTAVODebug.Print(L"This is vlan device");
    *pdwKind = DEVICE_KIND_VLAN;
  }
}

bool IsThisAdapterDevice(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsThisAdapterDevice", &bResult);
  CQorRegKey cKey;
  if (!OpenDriverKey(hDevInfo, pDevInfoData, cKey)) return bResult;
  DWORD dwCharacteristics = 0;
  if (!ReadFourBytes(cKey, L"Characteristics", dwCharacteristics)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Query for Characteristics FAILED: %ld", cKey.LastResult());
    return bResult;
  }
  bResult = (dwCharacteristics & kNcfPhysical) != 0;
  return bResult;
}

BOOL IsDeviceGuiSupported(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  CQorFunctionTrace cTrace(L"IsDeviceGuiSupported");
  CQorRegKey cKey;
  if (!OpenDriverKey(hDevInfo, pDevInfoData, cKey)) return TRUE;
  CQorRegKey cNdiKey;
  DWORD dwFilter = 0;
  if (cNdiKey.Open(cKey.GetHKey(), L"WendixNdi", false) && cNdiKey.GetValue(L"SupportFilter", dwFilter) &&
      dwFilter == kNoTabsFilter) {
    gTAVODebug.Print(L"SupportFilter is %lu: no tabs for this device", dwFilter);
    return FALSE;
  }
  return TRUE;
}

bool IsThisDeviceTeamed(CQorString wsNetCfgInstanceId) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsThisDeviceTeamed", &bResult);
  if (wsNetCfgInstanceId.empty()) return bResult;
  // Every subkey is looked at: a later one with the same id may still say it is teamed.
  WalkNetClassSubKeys([&](const CQorString& wsSubKey, CQorRegKey& cSubKey) {
    if (!HasNetCfgInstanceId(wsSubKey, cSubKey, wsNetCfgInstanceId.c_str())) return true;
    DWORD dwLoaded = 0;
    if (!ReadFourBytes(cSubKey, L"TLXLoaded", dwLoaded))
      gTAVODebug.Error(kSourceFile, __LINE__, L"No TLXLoaded entry found for this adapter");
    else if (dwLoaded == 1)
      bResult = true;
    return true;
  });
  return bResult;
}

DWORD GetParentKeyForVLAN(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, std::wstring& wsParentId) {
  DWORD dwKind = VLAN_PARENT_OTHER;
  CQorFunctionTrace cTrace(L"GetParentKeyForVLAN");
  CQorRegKey cKey;
  if (!OpenDriverKey(hDevInfo, pDevInfoData, cKey)) return dwKind;
  CQorString wsParent;
  if (!cKey.GetValue(L"QorVlanParentKey", wsParent)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Wuery for QorVlanParentKey value under vlan miniport key FAILED");
    return dwKind;
  }
  wsParentId = wsParent;
  gTAVODebug.Print(L"QorVlanParentKey: %s", wsParentId.c_str());
  cKey.Close();
  IdentifyParentKeyForVLAN(wsParentId.c_str(), &dwKind);
  return dwKind;
}

void IdentifyParentKeyForVLAN(const wchar_t* pszParentId, DWORD* pdwKind) {
  CQorFunctionTrace cTrace(L"IdentifyParentKeyForVLAN");
  if (!pszParentId) return;
  bool bFound = false;
  DWORD dwCharacteristics = 0;
  WalkNetClassSubKeys([&](const CQorString& wsSubKey, CQorRegKey& cSubKey) {
    if (!HasNetCfgInstanceId(wsSubKey, cSubKey, pszParentId)) return true;
    bFound = ReadFourBytes(cSubKey, L"Characteristics", dwCharacteristics);
    if (!bFound) gTAVODebug.Error(kSourceFile, __LINE__, L"No Characteristics under the subkey %s", wsSubKey.c_str());
    return !bFound;
  });
  if (!bFound) return;
  if (dwCharacteristics & kNcfPhysical) {
    gTAVODebug.Print(L"Parent Key is ADAPTER");
    *pdwKind = VLAN_PARENT_ADAPTER;
  } else {
    gTAVODebug.Print(L"Parent Key is TEAM");
    *pdwKind = VLAN_PARENT_TEAM;
  }
}

BOOL IsVlanPropertyPageToBeDisplayed(const std::wstring& wsTeamPath, CAccesor* pAccesor) {
  CQorFunctionTrace cTrace(L"IsVlanPropertyPageToBeDisplayed");
  CHelper cHelper;
  if (!cHelper.CheckOEMCustomizeableRegKey(kOemVlanTabBit)) {
    gTAVODebug.Print(L"OEM customisation bit 2 is not set: the team gets its VLANs tab");
    return TRUE;
  }
  CTeamedAdapters cMembers;
  TeamAPI_GetMemberAdapters(pAccesor, wsTeamPath, cMembers);
  for (const CTeamedAdapter* pMember : cMembers) {
    if (!pMember) continue;
    if (!pAccesor) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"IsVlanPropertyPageToBeDisplayed: no accessor");
      return TRUE;
    }
    CAdapter cAdapter;
    HRESULT hRes = pAccesor->GetAdapterCapabilities(pMember->m_sAdapterID, cAdapter);
    if (FAILED(hRes) || !cAdapter.m_pAdapterCapabilities) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterCapabilities of %s FAILED: 0x%X",
                       pMember->m_sAdapterID.c_str(), hRes);
      return TRUE;
    }
    if (!cAdapter.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_BRAMOX_ADAPTER) {
      gTAVODebug.Print(L"The member %s is no adapter of the maker: no VLANs tab", pMember->m_sAdapterID.c_str());
      return FALSE;
    }
  }
  return TRUE;
}

bool IsBootAgentSupported(CAccesor*, CCommonAdapDeviceInfo* pAdapter) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsBootAgentSupported", &bResult);
  const AdapterCapabilities* pCapabilities = pAdapter ? pAdapter->m_AdapterCapInfo.m_pAdapterCapabilities : nullptr;
  bResult = pCapabilities && pCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_BOOT_AGENT;
  return bResult;
}

bool CheckIfVLANTabBeCreated(const std::wstring& wsAdapterPath, CAccesor* pAccesor,
                             CCommonAdapDeviceInfo* pAdapter) {
  bool bResult = true;
  CQorFunctionTrace cTrace(L"CheckIfVLANTabBeCreated", &bResult);
  if (!GetTLXInstallStatus()) {
    gTAVODebug.Print(L"The teaming stack is not installed: the VLAN tab is not created");
    bResult = false;
    return bResult;
  }
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"CheckIfVLANTabBeCreated: no accessor");
    return bResult;
  }
  ULONGLONG ullWarnings = 0;
  if (FAILED(pAccesor->GetAdapterWarnings(wsAdapterPath, kTeamingWarningsMask, &ullWarnings))) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterWarnings FAILED");
    ullWarnings = 0;
  }
  if (ullWarnings & (kTeamMemberBit | kOtherTeamMemberBit)) {
    gTAVODebug.Print(L"The device is a member of a team: no VLAN tab");
    bResult = false;
  }
  const AdapterCapabilities* pCapabilities = pAdapter ? pAdapter->m_AdapterCapInfo.m_pAdapterCapabilities : nullptr;
  if ((ullWarnings & kVirtualDeviceBit) && !(pCapabilities && pCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_VIRTUAL_VLAN)) {
    gTAVODebug.Print(L"This virtual device does not support VLANs");
    bResult = false;
  }
  return bResult;
}
