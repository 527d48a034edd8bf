/*
 * Answers questions about the installed product, its language and options, the network devices and
 * single adapters. The answers come from the module's registry key and custom.ini, from the
 * Windows device and network keys, and from the provider behind CAccesor. Helpers in the unnamed
 * namespace do much of the reading, and the public functions turn a failed read into false, 0 or
 * an empty name; IsGUIOptionPresent differs, as it answers true when the install folder or the
 * file is not there. Nothing is cached here, so each call reads again.
 */
#include "pagechecks.h"

#include <devguid.h>
#include <wchar.h>

#include <memory>
#include <vector>

#include "accesor.h"
#include "adapter.h"
#include "advancedsettingnames.h"
#include "ostype.h"
#include "qordebug.h"
#include "qorregkey.h"
#include "qorsecure.h"
#include "settingtypes.h"
#include "uilanguage.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\pagechecks.cpp";
const UINT kNDIS6 = 6;

const wchar_t kNetworkServicesKey[] = L"Software\\Bramox\\Network_Services";
const wchar_t kModuleKeyName[] = L"Tavo";
const wchar_t kModuleKey[] = L"Software\\Bramox\\Network_Services\\TAVO";
// The GUID is that of the network adapter class, the same class that GUID_DEVCLASS_NET names; the
// sub-keys hold the data of driver instances.
const wchar_t kNetClassKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
const wchar_t kNetworkControlKey[] =
    L"System\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\";
const wchar_t kCustomIni[] = L"TAVO\\custom.ini";

constexpr size_t kTextChars = 260;
constexpr size_t kGivenIdChars = 520;
// The provider name's buffer holds 100 bytes of UTF-16.
constexpr size_t kProviderNameChars = 50;

// iSCSI is running on the adapter in these states of the provider.
constexpr int kiSCSIStatusActive = 2;
constexpr int kiSCSIStatusBooted = 3;

// A string value read into a buffer of cchCapacity characters: one that leaves no room
// for its terminator does not fit and counts as unreadable.
bool ReadText(CQorRegKey& cKey, const wchar_t* pszName, size_t cchCapacity, std::wstring& wsText) {
  // The capacity counts characters and the registry call wants bytes. A buffer of 50 characters
  // takes a text of 49, while 50 without a terminator fill it and are refused. wsText is written
  // only on success.
  std::vector<wchar_t> vBuffer(cchCapacity, L'\0');
  DWORD cbData = static_cast<DWORD>(cchCapacity * sizeof(wchar_t));
  if (!cKey.GetValue(pszName, reinterpret_cast<BYTE*>(vBuffer.data()), cbData)) return false;
  const size_t cchText = wcsnlen(vBuffer.data(), cbData / sizeof(wchar_t));
  if (cchText == cchCapacity) return false;
  wsText.assign(vBuffer.data(), cchText);
  return true;
}

// A string value of the module key. Nothing here writes to the key, so it is opened
// for reading only.
bool ReadModuleKeyText(const wchar_t* pszValueName, std::wstring& wsValue) {
  CQorRegKey cKey;
  if (!cKey.Open(HKEY_LOCAL_MACHINE, kModuleKey, false)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Unable to open the TAVO registry key: %ld", cKey.LastResult());
    return false;
  }
  std::wstring wsRead;
  if (!ReadText(cKey, pszValueName, kTextChars, wsRead)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Unable to read the TAVO registry value %s: %ld",
                     pszValueName ? pszValueName : L"", cKey.LastResult());
    return false;
  }
  wsValue = wsRead;
  return true;
}

// The module key is the sub-key of Network_Services named "Tavo" in any case; the
// first such name opens it.
bool OpenModuleKeyByName(CQorRegKey& cServicesKey, CQorRegKey& cModuleKey) {
  DWORD dwSubKeys = 0;
  LONG lResult = RegQueryInfoKeyW(cServicesKey.GetHKey(), nullptr, nullptr, nullptr, &dwSubKeys, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr);
  if (lResult != ERROR_SUCCESS) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"RegQueryInfoKey for Network_Services key FAILED: %ld", lResult);
    return false;
  }
  // dwIndex only limits the number of calls; EnumSubKey takes no index and moves on by itself. A
  // name that cannot be read is skipped.
  for (DWORD dwIndex = 0; dwIndex < dwSubKeys; ++dwIndex) {
    CQorString wsName;
    if (!cServicesKey.EnumSubKey(wsName)) continue;
    if (_wcsicmp(wsName.c_str(), kModuleKeyName) != 0) continue;
    if (cModuleKey.Open(cServicesKey.GetHKey(), wsName, false)) return true;
    gTAVODebug.Error(kSourceFile, __LINE__, L"RegOpenKeyEx for TAVO key FAILED");
    return false;
  }
  gTAVODebug.Error(kSourceFile, __LINE__, L"RegOpenKeyEx for TAVO key FAILED");
  return false;
}

// A file the module may read: custom.ini counts as missing otherwise.
bool CanReadFile(const wchar_t* pszPath) {
  HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return false;
  CloseHandle(hFile);
  return true;
}

// <short form of the install folder>\TAVO\custom.ini; false when the short form cannot
// be made or the path does not fit.
bool CustomIniPath(std::wstring wsInstallDir, wchar_t (&szPath)[kTextChars]) {
  if (wsInstallDir.empty() || wsInstallDir.back() != L'\\') wsInstallDir.push_back(L'\\');
  const DWORD cchShort = GetShortPathNameW(wsInstallDir.c_str(), szPath, kTextChars);
  // On success the call returns the length without terminator; for a buffer too small it returns
  // the size needed, which is why a value of kTextChars or more is a failure too.
  if (cchShort == 0 || cchShort >= kTextChars) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetShortPathName FAILED for %s: %lu", wsInstallDir.c_str(),
                     GetLastError());
    return false;
  }
  return QorSafeCat(kSourceFile, __LINE__, szPath, kCustomIni) == 0;
}

// A device information set, destroyed with the scope that made it.
class CDeviceInfoList {
 public:
  explicit CDeviceInfoList(HDEVINFO hDevInfo) : m_hDevInfo(hDevInfo) {}
  ~CDeviceInfoList() {
    // SetupDiGetClassDevs reports failure with INVALID_HANDLE_VALUE, which is no set and must not
    // be destroyed.
    if (IsValid()) SetupDiDestroyDeviceInfoList(m_hDevInfo);
  }
  CDeviceInfoList(const CDeviceInfoList&) = delete;
  CDeviceInfoList& operator=(const CDeviceInfoList&) = delete;

  bool IsValid() const { return m_hDevInfo != INVALID_HANDLE_VALUE; }
  HDEVINFO Get() const { return m_hDevInfo; }

 private:
  HDEVINFO m_hDevInfo;
};

// The NetCfgInstanceId in the device's driver key; false for a device without one.
bool ReadDeviceNetCfgInstanceId(HDEVINFO hDevInfo, SP_DEVINFO_DATA& cDevice, CQorString& wsId) {
  // DIREG_DRV asks for the driver key, where the NetCfgInstanceId is stored, and not for the
  // device's hardware key.
  HKEY hKey = SetupDiOpenDevRegKey(hDevInfo, &cDevice, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
  if (hKey == INVALID_HANDLE_VALUE) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetupDiOpenDevRegKey FAILED: %lu", GetLastError());
    return false;
  }
  CQorRegKey cKey(hKey);
  if (!cKey.GetValue(L"NetCfgInstanceId", wsId)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Unable to read the NetCfgInstanceId of a network device: %ld",
                     cKey.LastResult());
    return false;
  }
  return true;
}

// The first network device whose NetCfgInstanceId equals the id exactly: its instance
// id, when that can be read. The walk ends at the first match either way.
bool FindNetworkDeviceInstanceId(const wchar_t* pszNetCfgInstanceId, std::wstring& wsInstanceId) {
  // No flags: devices that are not present count too.
  CDeviceInfoList cDevices(SetupDiGetClassDevsW(&GUID_DEVCLASS_NET, nullptr, nullptr, 0));
  if (!cDevices.IsValid()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetupDiGetClassDevs FAILED: %lu", GetLastError());
    return false;
  }
  SP_DEVINFO_DATA cDevice{};
  // SetupDi calls refuse a structure whose cbSize is not set.
  cDevice.cbSize = sizeof(cDevice);
  for (DWORD dwIndex = 0; SetupDiEnumDeviceInfo(cDevices.Get(), dwIndex, &cDevice); ++dwIndex) {
    CQorString wsId;
    // One device with an unreadable key does not stop the search.
    if (!ReadDeviceNetCfgInstanceId(cDevices.Get(), cDevice, wsId)) continue;
    // A device without a NetCfgInstanceId of its own is no device to find.
    if (wsId.empty() || wcscmp(wsId.c_str(), pszNetCfgInstanceId) != 0) continue;
    wchar_t szInstanceId[kTextChars] = L"";
    // The match is already made, so a failure here ends this search; getDeviceInstanceValue then
    // tries the network control key.
    if (!SetupDiGetDeviceInstanceIdW(cDevices.Get(), &cDevice, szInstanceId, kTextChars, nullptr)) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"SetupDiGetDeviceInstanceId FAILED: %lu", GetLastError());
      return false;
    }
    wsInstanceId = szInstanceId;
    return true;
  }
  return false;
}

// "ProviderName" of the class sub-key when its NetCfgInstanceId occurs in the given
// text. An empty NetCfgInstanceId would occur in any text, so it never matches.
bool ReadMatchingProviderName(CQorRegKey& cClassKey, const CQorString& wsSubKey, const wchar_t* pszGivenId,
                              std::wstring& wsProviderName) {
  CQorRegKey cDriverKey;
  if (!cDriverKey.Open(cClassKey.GetHKey(), wsSubKey, false)) return false;
  std::wstring wsId;
  if (!ReadText(cDriverKey, L"NetCfgInstanceId", kTextChars, wsId) || wsId.empty()) return false;
  // The id from the registry is looked for inside the given text, not the other way round, so a
  // longer text such as \Device\{id} matches as well. The search is case-sensitive.
  if (!wcsstr(pszGivenId, wsId.c_str())) return false;
  // A match whose ProviderName is missing or longer than 49 characters also returns false, and
  // GetDriverProviderName goes on to the next sub-key.
  return ReadText(cDriverKey, L"ProviderName", kProviderNameChars, wsProviderName);
}

// The setting, read afresh from the provider for the adapter; null when it could not
// be read.
std::unique_ptr<CSettingEnum> ReadEnumSetting(CAccesor* pAccesor, const std::wstring& wsAdapterID,
                                              const wchar_t* pszName) {
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Accesor Null while reading %s", pszName);
    return nullptr;
  }
  auto pSetting = std::make_unique<CSettingEnum>();
  // The name tells the provider which setting to fill in, so it has to be set before the call.
  pSetting->m_sName = pszName;
  std::wstring wsGuid;
  // GetAdapterSettingAsync takes the text that GetGUI makes of the adapter id, so this comes
  // first.
  HRESULT hRes = CAccesor::GetGUI(wsAdapterID, wsGuid);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetGUI() FAILED for %s: 0x%X", pszName, hRes);
    return nullptr;
  }
  hRes = pAccesor->GetAdapterSettingAsync(wsGuid, pSetting.get());
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterSettingAsync() FAILED for %s: 0x%X", pszName, hRes);
    return nullptr;
  }
  return pSetting;
}

// An unreadable setting and a disabled one both give false; a caller that has to tell them apart
// needs ReadEnumSetting.
bool IsEnumSettingEnabled(CAccesor* pAccesor, const std::wstring& wsAdapterID, const wchar_t* pszName) {
  std::unique_ptr<CSettingEnum> pSetting = ReadEnumSetting(pAccesor, wsAdapterID, pszName);
  return pSetting && pSetting->IsEnabled();
}

// The adapter's capability block; false when it cannot be had.
bool ReadCapabilities(CAccesor* pAccesor, const std::wstring& wsAdapterID, CAdapter& cAdapter) {
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterCapabilities: Accesor Null");
    return false;
  }
  HRESULT hRes = pAccesor->GetAdapterCapabilities(wsAdapterID, cAdapter);
  // Success of the call alone is not taken as proof of a block. Testing for it here lets the
  // callers use m_pAdapterCapabilities without a check of their own.
  if (FAILED(hRes) || !cAdapter.m_pAdapterCapabilities) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterCapabilities failed 0x%X", hRes);
    return false;
  }
  return true;
}

}  // namespace

// ---- Product, language and custom.ini ---------------------------------------------------

bool GetFeatInstallStatus(const wchar_t* pszValueName) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"GetFeatInstallStatus", &bResult);
  const wchar_t* pszName = pszValueName ? pszValueName : L"";
  // Nothing is written here: both keys are opened for reading.
  CQorRegKey cServicesKey;
  if (!cServicesKey.Open(HKEY_LOCAL_MACHINE, kNetworkServicesKey, false)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"RegOpenKeyEx for Network_Services key FAILED");
    return bResult;
  }
  CQorRegKey cModuleKey;
  if (!OpenModuleKeyByName(cServicesKey, cModuleKey)) return bResult;
  std::wstring wsFlag;
  if (!ReadText(cModuleKey, pszName, kTextChars, wsFlag)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"RegQueryValueEx for INSTALLEDTAVO_Feat FAILED");
    return bResult;
  }
  // The flag is stored as text and read as a number: "1" counts as installed, while "0", "2" or a
  // word do not.
  bResult = _wtoi(wsFlag.c_str()) == 1;
  gTAVODebug.Print(bResult ? L"Feature is installed %s" : L"Feature is NOT installed %s", pszName);
  return bResult;
}

bool GetTLXInstallStatus() { return GetFeatInstallStatus(L"InstalledTAVO_TLX"); }

bool GetDCBInstallStatus() { return GetFeatInstallStatus(L"InstalledTAVO_DCB"); }

// wsPath keeps its former content when this returns false.
bool getInstallationPath(std::wstring& wsPath) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"getInstallationPath", &bResult);
  bResult = ReadModuleKeyText(L"InstallDir", wsPath);
  return bResult;
}

// The same read as in getInstallationPath for a value of the caller's choice, with the success
// given as 1 or 0.
int ReadFromTAVORegistry(const wchar_t* pszValueName, std::wstring& wsValue) {
  int nResult = 0;
  CQorFunctionTrace cTrace(L"ReadFromTAVORegistry", &nResult);
  nResult = ReadModuleKeyText(pszValueName, wsValue) ? 1 : 0;
  return nResult;
}

// Only the language text is handed on; the language id and its hex form are received because the
// call demands them. The result is 1 in all cases and so says nothing about success.
int GetLocalLanguage(std::wstring& wsCode) {
  CQorFunctionTrace cTrace(L"GetLocalLanguage");
  CQorString wsLanguage;
  CQorString wsHexLangId;
  LANGID wLangId = 0;
  GetUILanguage(wsLanguage, wLangId, wsHexLangId, true);
  wsCode = wsLanguage;
  return 1;
}

// Gives the code of GetLocalLanguage in upper case, for instance enu as ENU, and returns true in
// all cases.
bool getLanguageInfo(std::wstring& wsCode) {
  std::wstring wsLanguage;
  GetLocalLanguage(wsLanguage);
  CQorString wsUpper;
  wsUpper = wsLanguage;
  wsUpper.MakeUpper();
  wsCode = wsUpper;
  return true;
}

// Asks Windows for the user's display language and does not go through GetLocalLanguage, so the
// two can differ. Only the primary part is compared, which covers simplified and traditional
// Chinese with one case.
bool IsCJKLanguage() {
  switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
    case LANG_CHINESE:
    case LANG_JAPANESE:
    case LANG_KOREAN: return true;
    default: return false;
  }
}

// Missing arguments give false; from there on the option counts as present unless custom.ini says
// 0.
bool IsGUIOptionPresent(const wchar_t* pszSection, const wchar_t* pszKey) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsGUIOptionPresent", &bResult);
  if (!pszSection || !pszKey) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsGUIOptionPresent: Parameter Null.. Returning FALSE");
    return bResult;
  }
  // Without an install folder or without the file every option is shown.
  bResult = true;
  std::wstring wsInstallDir;
  if (!getInstallationPath(wsInstallDir)) return bResult;
  wchar_t szIniPath[kTextChars] = L"";
  if (!CustomIniPath(wsInstallDir, szIniPath) || !CanReadFile(szIniPath)) return bResult;
  // A key not in the file reads as the default 1, so an option is hidden only by a value that
  // reads as 0; 2 shows it just as 1 does.
  if (GetPrivateProfileIntW(pszSection, pszKey, 1, szIniPath) == 0) {
    gTAVODebug.Print(L"IsGUIOptionPresent: Value =0.. Returning FALSE %s %s", pszSection, pszKey);
    bResult = false;
  }
  return bResult;
}

// In the text of a Windows control a single & marks the next letter as a shortcut, and a double
// one shows as a plain &. Pairs already doubled are left alone: A&B becomes A&&B, A&&B stays, and
// A&&&B becomes A&&&&B.
CQorString EscapeAmpersands(CQorString wsText) {
  size_t nAt = wsText.find(L'&');
  while (nAt != std::wstring::npos) {
    if (wsText.compare(nAt, 2, L"&&") != 0) wsText.insert(nAt, 1, L'&');
    // After either branch a pair stands at nAt. Stepping over both characters keeps the second one
    // from being taken for a new single & and doubled again and again.
    nAt = wsText.find(L'&', nAt + 2);
  }
  return wsText;
}

// ---- Devices ------------------------------------------------------------------------------

int SetDevInstallFlags(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDeviceInfoData, DWORD dwFlags, DWORD dwFlagsEx) {
  int nResult = 0;
  CQorFunctionTrace cTrace(L"SetDevInstallFlags", &nResult);
  SP_DEVINSTALL_PARAMS_W cParams{};
  cParams.cbSize = sizeof(cParams);
  if (!SetupDiGetDeviceInstallParamsW(hDevInfo, pDeviceInfoData, &cParams)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetupDiGetDeviceInstallParams FAILED: %lu", GetLastError());
    return nResult;
  }
  // The flags are added to those just read, so the ones set before survive; this function cannot
  // clear a flag.
  cParams.Flags |= dwFlags;
  cParams.FlagsEx |= dwFlagsEx;
  if (!SetupDiSetDeviceInstallParamsW(hDevInfo, pDeviceInfoData, &cParams)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetupDiSetDeviceInstallParams FAILED: %lu", GetLastError());
    return nResult;
  }
  nResult = 1;
  return nResult;
}

// Clearing first makes an empty name the sign that nothing was found, as there is no return value.
// The first driver sub-key that matches and has a readable provider name ends the walk.
void GetDriverProviderName(const std::wstring& wsNetCfgInstanceId, std::wstring& wsProviderName) {
  CQorFunctionTrace cTrace(L"GetDriverProviderName");
  wsProviderName.clear();
  // A text that does not fit leaves the buffer empty, in which no id occurs.
  wchar_t szGivenId[kGivenIdChars] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szGivenId, wsNetCfgInstanceId.c_str());
  CQorRegKey cClassKey;
  if (!cClassKey.Open(HKEY_LOCAL_MACHINE, kNetClassKey, false)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Unable to open the network class key: %ld", cClassKey.LastResult());
    return;
  }
  CQorString wsSubKey;
  while (cClassKey.EnumSubKey(wsSubKey)) {
    if (ReadMatchingProviderName(cClassKey, wsSubKey, szGivenId, wsProviderName)) return;
  }
}

// The devices of the network class are searched first; the network control key is consulted only
// when that gives nothing. A null id is refused here because the device search compares with it
// unchecked.
bool getDeviceInstanceValue(const wchar_t* pszNetCfgInstanceId, std::wstring& wsInstanceId) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"getDeviceInstanceValue", &bResult);
  if (!pszNetCfgInstanceId) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"getDeviceInstanceValue: no NetCfgInstanceId");
    return bResult;
  }
  bResult = FindNetworkDeviceInstanceId(pszNetCfgInstanceId, wsInstanceId) ||
            getDeviceInstanceValue_Team(pszNetCfgInstanceId, wsInstanceId);
  return bResult;
}

// Finds the PnpInstanceID in the Connection key below the sub-key named exactly like the id, upper
// and lower case included. It can be called on its own, hence the null test.
bool getDeviceInstanceValue_Team(const wchar_t* pszNetCfgInstanceId, std::wstring& wsInstanceId) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"getDeviceInstanceValue_Team", &bResult);
  if (!pszNetCfgInstanceId) return bResult;
  // Only read here, so the key is opened for reading.
  CQorRegKey cNetworkKey;
  if (!cNetworkKey.Open(HKEY_LOCAL_MACHINE, kNetworkControlKey, false)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Unable to open the network control key: %ld", cNetworkKey.LastResult());
    return bResult;
  }
  CQorString wsSubKey;
  while (cNetworkKey.EnumSubKey(wsSubKey)) {
    if (wcscmp(wsSubKey.c_str(), pszNetCfgInstanceId) != 0) continue;
    CQorString wsConnection = wsSubKey;
    wsConnection.append(L"\\Connection");
    CQorRegKey cConnectionKey;
    if (!cConnectionKey.Open(cNetworkKey.GetHKey(), wsConnection, false) ||
        !ReadText(cConnectionKey, L"PnpInstanceID", kTextChars, wsInstanceId)) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"No PnpInstanceID for the connection %s: %ld", wsSubKey.c_str(),
                       cConnectionKey.LastResult());
      continue;
    }
    bResult = true;
    return bResult;
  }
  return bResult;
}

// ---- One adapter ----------------------------------------------------------------------------

bool IsAdapter10GBCapable(const std::wstring& wsAdapterID, CAccesor* pAccesor) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsAdapter10GBCapable", &bResult);
  CAdapter cAdapter;
  if (!ReadCapabilities(pAccesor, wsAdapterID, cAdapter)) return bResult;
  bResult = cAdapter.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10G;
  return bResult;
}

bool IsAdapterDeviceEnabled(const std::wstring& wsAdapterID, CAccesor* pAccesor) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsAdapterDeviceEnabled", &bResult);
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsAdapterDeviceEnabled():: Accesor Null");
    return bResult;
  }
  CAdapter cAdapter;
  HRESULT hRes = pAccesor->GetAdapterDynamicInfo(wsAdapterID, cAdapter);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterDynamicInfo() call FAILED");
    return bResult;
  }
  // A successful call without a dynamic block counts as not enabled, and the && keeps the null
  // pointer from being followed.
  bResult = cAdapter.m_pAdapterDynamicInfo && cAdapter.m_pAdapterDynamicInfo->m_bEnabled;
  return bResult;
}

// Vista is the first Windows with NDIS 6, so older systems are answered without asking the
// provider. Version 6 and above count: 5 gives false, 6 and 10 give true.
bool IsNDIS6_DriverLoaded(const std::wstring& wsAdapterID, CAccesor* pAccesor) {
  CQorFunctionTrace trace(L"IsNDIS6_DriverLoaded");
  if (!COSType().IsVistaOrLater()) return false;
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsNDIS6_DriverLoaded():: Accesor Null");
    return false;
  }
  // The start value 0 lies below 6, so a version left unwritten gives false.
  UINT uMajorVersion = 0;
  UINT uMinorVersion = 0;
  HRESULT hRes = pAccesor->GetNDIS_Version(wsAdapterID, &uMajorVersion, &uMinorVersion);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsNDIS6_DriverLoaded() - GetNDIS_Version() FAILED:  Error = %x", hRes);
    return false;
  }
  // A version the provider leaves out reads as 0xFFFFFFFF, which says nothing of NDIS 6.
  return uMajorVersion >= kNDIS6 && uMajorVersion != 0xFFFFFFFF;
}

// True for adapters that report one of the two 10/100 capabilities and neither gigabit nor 10G. An
// adapter reporting both 10/100 and gigabit gives false, which the positive test alone would not
// achieve.
bool IsKesta100Adapter(CAccesor* pAccesor, std::wstring wsAdapterID) {
  CQorFunctionTrace trace(L"IsKesta100Adapter");
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsKesta100Adapter():: Accesor Null");
    return false;
  }
  CAdapter cAdapter;
  if (!ReadCapabilities(pAccesor, wsAdapterID, cAdapter)) return false;
  const AdapterCapabilities& cCapabilities = *cAdapter.m_pAdapterCapabilities;
  const bool bNegativeMatchFor10_100 = cCapabilities.C_ETHERNET_ADAPTER_CAPABILITY_SPEED_GIGABIT ||
                                       cCapabilities.C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10G;
  if (bNegativeMatchFor10_100) gTAVODebug.Print(L"IsKesta100Adapter():: bNegativeMatchFor10_100");
  const bool bPositiveMatchFor10_100 = cCapabilities.C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10_100_A ||
                                       cCapabilities.C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10_100_B;
  if (bPositiveMatchFor10_100) gTAVODebug.Print(L"IsKesta100Adapter():: bPositiveMatchFor10_100");
  return bPositiveMatchFor10_100 && !bNegativeMatchFor10_100;
}

bool IsiSCSI_EnabledOnThisAdapter(CAccesor* pAccesor, const std::wstring& wsAdapterID) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsiSCSI_EnabledOnThisAdapter", &bResult);
  CAdapter cAdapter;
  if (!ReadCapabilities(pAccesor, wsAdapterID, cAdapter)) return bResult;
  // Asked before the iSCSI query, so adapters without the capability cost no second call to the
  // provider.
  if (!cAdapter.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_ISCSI) return bResult;
  AdapteriSCSIInfo cInfo;
  HRESULT hRes = pAccesor->GetiSCSI_Info(wsAdapterID, cInfo);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetiSCSI_Info() FAILED: 0x%X", hRes);
    return bResult;
  }
  // All three system conditions have to hold and the state has to be 2 or 3; with one of them
  // missing, an active state still gives false.
  bResult = cInfo.bIsiSCSIOS && cInfo.bIsiSCSIPatch && cInfo.bIsiSCSIHotFix &&
            (cInfo.iSCSIStatus == kiSCSIStatusActive || cInfo.iSCSIStatus == kiSCSIStatusBooted);
  return bResult;
}

// This and IsFCoE_EnabledOnThisAdapter read two separate settings, so one answer does not follow
// from the other. In both, a failed read looks like no.
bool IsFCoE_ConfiguredOnThisAdapter(CAccesor* pAccesor, const std::wstring& wsAdapterID) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsFCoE_ConfiguredOnThisAdapter", &bResult);
  bResult = IsEnumSettingEnabled(pAccesor, wsAdapterID, L"FCoEBootConfigured");
  return bResult;
}

bool IsFCoE_EnabledOnThisAdapter(CAccesor* pAccesor, const std::wstring& wsAdapterID) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsFCoE_EnabledOnThisAdapter", &bResult);
  bResult = IsEnumSettingEnabled(pAccesor, wsAdapterID, L"FCoEBootEnabled");
  return bResult;
}

// The out value is looked at only after the call has succeeded; a failure reads as no remote
// paging file.
bool IsFCoE_RemotePagingFile(CAccesor* pAccesor, const std::wstring& wsAdapterID) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsFCoE_RemotePagingFile", &bResult);
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsFCoE_RemotePagingFile():: Accesor Null");
    return bResult;
  }
  bool bHasRemotePagingFile = false;
  HRESULT hRes = pAccesor->IsFcoePagingFileLocatedOnTarget(wsAdapterID, &bHasRemotePagingFile);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsFcoePagingFileLocatedOnTarget() FAILED: 0x%X", hRes);
    return bResult;
  }
  bResult = bHasRemotePagingFile;
  return bResult;
}

// False means that the setting could not be read, that pdwValue is null or that GetCurrentVal
// returned false; only after true should the value be used.
bool LowPowerState(CAccesor* pAccesor, const std::wstring& wsAdapterID, DWORD* pdwValue) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"LowPowerState", &bResult);
  std::unique_ptr<CSettingEnum> pSetting = ReadEnumSetting(pAccesor, wsAdapterID, L"LowPowerState");
  if (!pSetting || !pdwValue) return bResult;
  bResult = pSetting->GetCurrentVal(pdwValue);
  return bResult;
}

// CAdvancedSettingNames decides from the adapter's settings whether standard keywords are in use;
// this function only fetches them and passes the answer on. A failed fetch gives false, the same
// as an adapter with other keywords.
bool UsingStandardSettings(const std::wstring& wsAdapterID, CAccesor* pAccesor) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"UsingStandardSettings", &bResult);
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"UsingStandardSettings():: Accesor Null");
    return bResult;
  }
  CSettings cSettings;
  HRESULT hRes = pAccesor->GetAdapterSettings(wsAdapterID, cSettings);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterSettings() FAILED: 0x%X", hRes);
    return bResult;
  }
  bResult = CAdvancedSettingNames(cSettings).m_bStandardKeywords;
  return bResult;
}
