#include "helper.h"

#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <memory>
#include <new>

#include "qordebug.h"
#include "qorregkey.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"common\\src\\helper.cpp";

const wchar_t kSuiteKey[] = L"SOFTWARE\\BRAMOX\\Network_Services\\QOR2";
const wchar_t kAgentsKey[] = L"SOFTWARE\\BRAMOX\\Network_Services\\QOR2\\Agents\\";
const wchar_t kModuleKey[] = L"SOFTWARE\\BRAMOX\\Network_Services\\TAVO";
const wchar_t kModuleKeyWithSlash[] = L"SOFTWARE\\BRAMOX\\Network_Services\\TAVO\\";
const wchar_t kLibraryExtension[] = L".DLL";

constexpr size_t kPathChars = 260;
constexpr DWORD kStringsPerBlock = 16;
// FormatMessageW takes as many inserts as the template names, up to %99.
constexpr size_t kMaxInserts = 99;
// The language every language library falls back to.
constexpr const wchar_t* kFallbackLanguage = L"ENU";

// A family of the product's libraries and where its folder is recorded. The folder
// is the value, then the sub-folder; without a key it is the system folder.
struct Family {
  bool bByBase;
  std::vector<const wchar_t*> vNames;
  const wchar_t* pszKey;
  const wchar_t* pszValue;
  const wchar_t* pszSubFolder;
};

// Agents are placed by their own key, whose InstalledDir is the library itself.
const std::vector<const wchar_t*> kAgents = {L"BootPrv", L"CorePrv", L"Rules",     L"TeamPrv",
                                             L"VlanPrv", L"FcoePrv", L"AdapterPrv"};

// In the order they are tried; the first family that holds the name decides.
const std::vector<Family>& Families() {
  static const std::vector<Family> kFamilies = {
      {false,
       {L"Rule", L"TeamProvider", L"VlanProvider", L"FcoeProvider", L"AdapterPrv"},
       kSuiteKey,
       L"InstalledDir",
       L"Agent"},
      {false, {L"BootPane", L"DiagPane", L"TeamPane", L"VlanPane"}, kModuleKey, L"InstallDir", L"TAVO"},
      {true,
       {L"SkinLang", L"BootLang", L"DiagLang", L"TavoLang", L"TeamLang", L"VlanLang"},
       kSuiteKey,
       L"ResourcePath",
       nullptr},
      {true, {L"CommonLang"}, kModuleKey, L"InstallDir", L"Wendix\\Resource"},
      // The system's own libraries, and the module with its libraries, which setup
      // installs in the system folder as a co-installer.
      {false,
       {L"QorColib", L"Accessor", L"QOR2TAVO", L"devmgr", L"riched32", L"NetShell", L"Version", L"netcfgx"},
       nullptr,
       nullptr,
       nullptr},
  };
  return kFamilies;
}

bool IsOneOf(const CQorString& wsName, const std::vector<const wchar_t*>& vNames) {
  for (const wchar_t* pszName : vNames)
    if (_wcsicmp(wsName.c_str(), pszName) == 0) return true;
  return false;
}

bool EndsWithNoCase(const CQorString& wsText, const wchar_t* pszEnd) {
  size_t cchEnd = wcslen(pszEnd);
  return wsText.size() >= cchEnd && _wcsicmp(wsText.c_str() + wsText.size() - cchEnd, pszEnd) == 0;
}

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// A drive path or a UNC path: nothing the search order could complete.
bool IsAbsolutePath(const CQorString& wsPath) {
  if (wsPath.size() >= 3 && iswalpha(wsPath[0]) && wsPath[1] == L':' && IsSeparator(wsPath[2])) return true;
  return wsPath.size() >= 3 && IsSeparator(wsPath[0]) && IsSeparator(wsPath[1]);
}

void AppendToFolder(CQorString& wsFolder, const wchar_t* pszPart) {
  if (!wsFolder.empty() && wsFolder.back() != L'\\') wsFolder.push_back(L'\\');
  wsFolder.append(pszPart);
}

bool ReadText(const wchar_t* pszKey, const wchar_t* pszValue, CQorString& wsText) {
  CQorRegKey cKey;
  return cKey.Open(HKEY_LOCAL_MACHINE, pszKey, false) && cKey.GetValue(pszValue, wsText);
}

bool SystemFolder(CQorString& wsFolder) {
  wchar_t szFolder[kPathChars] = L"";
  UINT cchFolder = GetSystemDirectoryW(szFolder, kPathChars);
  if (cchFolder == 0 || cchFolder >= kPathChars) return false;
  wsFolder = szFolder;
  return true;
}

bool FileExists(const wchar_t* pszPath) {
  WIN32_FIND_DATAW cFound{};
  HANDLE hFind = FindFirstFileW(pszPath, &cFound);
  if (hFind == INVALID_HANDLE_VALUE) return false;
  FindClose(hFind);
  return true;
}

// A library this code loaded, freed when it goes out of scope.
class CLoadedLibrary {
 public:
  explicit CLoadedLibrary(HMODULE hModule) : m_hModule(hModule) {}
  ~CLoadedLibrary() {
    if (m_hModule) FreeLibrary(m_hModule);
  }
  CLoadedLibrary(const CLoadedLibrary&) = delete;
  CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;
  HMODULE Get() const { return m_hModule; }

  template <class Function>
  Function Proc(const char* pszName) const {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_hModule, pszName)));
  }

 private:
  HMODULE m_hModule;
};

class CServiceHandle {
 public:
  explicit CServiceHandle(SC_HANDLE hHandle) : m_hHandle(hHandle) {}
  ~CServiceHandle() {
    if (m_hHandle) CloseServiceHandle(m_hHandle);
  }
  CServiceHandle(const CServiceHandle&) = delete;
  CServiceHandle& operator=(const CServiceHandle&) = delete;
  SC_HANDLE Get() const { return m_hHandle; }

 private:
  SC_HANDLE m_hHandle;
};

// Counted 16-bit texts as the block stores them, widened; surrogate pairs become one
// character, as this platform's wide strings hold them.
CQorString WidenUtf16(const WORD* pUnits, size_t cUnits) {
  CQorString wsText;
  for (size_t nAt = 0; nAt < cUnits; ++nAt) {
    wchar_t ch = pUnits[nAt];
    if (ch >= 0xD800 && ch < 0xDC00 && nAt + 1 < cUnits && pUnits[nAt + 1] >= 0xDC00 && pUnits[nAt + 1] < 0xE000) {
      ch = static_cast<wchar_t>(0x10000 + ((ch - 0xD800) << 10) + (pUnits[nAt + 1] - 0xDC00));
      ++nAt;
    }
    wsText.push_back(ch);
  }
  return wsText;
}

// One string of the module's string table, read from its block of 16 as it is stored.
bool ReadStringEntry(HMODULE hModule, DWORD dwStringId, CQorString& wsEntry) {
  HRSRC hInfo = FindResourceExW(hModule, RT_STRING, MAKEINTRESOURCEW(dwStringId / kStringsPerBlock + 1), 0);
  if (!hInfo) {
    gTAVODebug.Print(L"CHelper::FindOSNCPStatusString FindResourceEx failed dwErr %x", GetLastError());
    return false;
  }
  HGLOBAL hData = LoadResource(hModule, hInfo);
  const WORD* pUnits = hData ? static_cast<const WORD*>(LockResource(hData)) : nullptr;
  if (!pUnits) {
    gTAVODebug.Print(L"CHelper::FindOSNCPStatusString LoadResource failed");
    return false;
  }
  // The walk stays inside the block even when its lengths claim more.
  size_t cUnits = SizeofResource(hModule, hInfo) / sizeof(WORD);
  size_t nAt = 0;
  for (DWORD nEntry = 0; nEntry < kStringsPerBlock && nAt < cUnits; ++nEntry) {
    size_t cchEntry = pUnits[nAt++];
    if (cchEntry > cUnits - nAt) return false;
    if (nEntry == dwStringId % kStringsPerBlock) {
      if (cchEntry == 0) return false;
      wsEntry = WidenUtf16(pUnits + nAt, cchEntry);
      return true;
    }
    nAt += cchEntry;
  }
  return false;
}

// The path in the folder of the first family that holds the library; false when no
// family does or its folder is not recorded as an absolute path.
bool FamilyPath(CHelper& cHelper, const CQorString& wsName, const CQorString& wsBase, CQorString& wsPath) {
  for (const Family& cFamily : Families()) {
    if (!IsOneOf(cFamily.bByBase ? wsBase : wsName, cFamily.vNames)) continue;
    CQorString wsFolder;
    bool bRead = cFamily.pszKey ? cHelper.GetPathFromRegistry(cFamily.pszKey, cFamily.pszValue, wsFolder)
                                : SystemFolder(wsFolder);
    if (!bRead || !IsAbsolutePath(wsFolder)) return false;
    if (cFamily.pszSubFolder) AppendToFolder(wsFolder, cFamily.pszSubFolder);
    AppendToFolder(wsFolder, wsName.c_str());
    wsPath = wsFolder;
    return true;
  }
  return false;
}

}  // namespace

CHelper::CHelper() = default;

CHelper::~CHelper() = default;

HMODULE CHelper::TVLoadLibrary(CQorString wsLibrary) {
  CQorFunctionTrace cTrace(L"CHelper::TVLoadLibrary");
  CQorString wsPath;
  if (!FindLibraryPath(wsLibrary, wsPath)) return nullptr;
  return LoadLibraryW(wsPath.c_str());
}

HMODULE CHelper::TVLoadResourceLibrary(CQorString wsLibrary) {
  CQorFunctionTrace cTrace(L"CHelper::TVLoadResourceLibrary");
  CQorString wsPath;
  if (!FindLibraryPath(wsLibrary, wsPath)) return nullptr;
  return LoadLibraryExW(wsPath.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
}

bool CHelper::FindLibraryPath(CQorString wsLibrary, CQorString& wsPath) {
  CQorString wsName;
  CQorString wsBase;
  StripLibraryName(wsLibrary, wsName, wsBase);

  bool bFound = IsOneOf(wsName, kAgents) && GetAgentInstalledDir(wsName, wsPath) && IsAbsolutePath(wsPath);
  if (!bFound) bFound = FamilyPath(*this, wsName, wsBase, wsPath);
  if (!bFound) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ERROR:  Unable to find path to library!  Defaulting to no path %s",
                     wsLibrary.c_str());
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
  }
  if (!EndsWithNoCase(wsPath, kLibraryExtension)) wsPath.append(kLibraryExtension);
  return true;
}

bool CHelper::StripLibraryName(CQorString wsInput, CQorString& wsName, CQorString& wsBase) {
  bool bResult = true;
  CQorFunctionTrace cTrace(L"CHelper::StripLibraryName", &bResult);
  wsName = wsInput;
  if (EndsWithNoCase(wsName, kLibraryExtension)) wsName.erase(wsName.size() - wcslen(kLibraryExtension));
  size_t nSlash = wsName.find_last_of(L'\\');
  if (nSlash != CQorString::npos) wsName.erase(0, nSlash + 1);
  wsBase = wsName;
  CQorString wsCode;
  if (GetInstalledLangShortString(wsCode) != 0 && GetLocalLanguage(wsCode) != 0) return bResult;
  if (wsCode.empty()) return bResult;
  // English is every language library's fallback, so its code names the family too;
  // otherwise the fallback could only be found through the search order.
  for (const wchar_t* pszCode : {wsCode.c_str(), kFallbackLanguage}) {
    if (EndsWithNoCase(wsBase, pszCode)) {
      wsBase.erase(wsBase.size() - wcslen(pszCode));
      break;
    }
  }
  return bResult;
}

bool CHelper::GetPathFromRegistry(CQorString wsKey, CQorString wsValue, CQorString& wsPath) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CHelper::GetPathFromRegistry", &bResult);
  CQorRegKey cKey;
  if (!cKey.Open(HKEY_LOCAL_MACHINE, wsKey, false)) {
    gTAVODebug.Print(L"GetPathFromRegistry() - Unable to open the registry key - exiting");
    return bResult;
  }
  if (!cKey.GetValue(wsValue, wsPath)) {
    gTAVODebug.Print(L"GetPathFromRegistry() - Unable to open the registry value - exiting");
    return bResult;
  }
  bResult = true;
  return bResult;
}

bool CHelper::GetAgentInstalledDir(CQorString wsAgent, CQorString& wsDir) {
  return GetPathFromRegistry(CQorString(kAgentsKey) + wsAgent, L"InstalledDir", wsDir);
}

int CHelper::GetInstalledLangShortString(CQorString& wsCode) {
  return ReadText(kSuiteKey, L"InstalledLangShortString", wsCode) ? 0 : -1;
}

int CHelper::GetLocalLanguage(CQorString& wsCode) { return ReadText(kModuleKey, L"LocalLanguage", wsCode) ? 0 : -1; }

bool CHelper::GetFamilyVersion(CQorString& wsVersion) { return ReadText(kModuleKey, L"FamilyVersion", wsVersion); }

bool CHelper::GetFileVersion(CQorString wsPath, CQorString& wsVersion, std::vector<int>& vNumbers) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CHelper::GetFileVersion", &bResult);
  wchar_t szPath[kPathChars] = L"";
  QorSafeCat(kSourceFile, __LINE__, szPath, wsPath.c_str());
  if (!FileExists(szPath)) {
    gTAVODebug.Print(L"File %s can not be found", szPath);
    return bResult;
  }
  CLoadedLibrary cVersion(TVLoadLibrary(L"Version.dll"));
  if (!cVersion.Get()) {
    gTAVODebug.Print(L"Unable to load the version library");
    return bResult;
  }
  auto pfnGetInfo = cVersion.Proc<BOOL (*)(LPCWSTR, DWORD, DWORD, LPVOID)>("GetFileVersionInfoW");
  auto pfnGetInfoSize = cVersion.Proc<DWORD (*)(LPCWSTR, LPDWORD)>("GetFileVersionInfoSizeW");
  auto pfnQueryValue = cVersion.Proc<BOOL (*)(LPCVOID, LPCWSTR, LPVOID*, PUINT)>("VerQueryValueW");
  if (!pfnGetInfo || !pfnGetInfoSize || !pfnQueryValue) {
    gTAVODebug.Print(L"ERROR:  Unable to get the GetFileVersion function");
    return bResult;
  }
  DWORD dwHandle = 0;
  DWORD cbInfo = pfnGetInfoSize(szPath, &dwHandle);
  if (cbInfo == 0) return bResult;
  std::unique_ptr<BYTE[]> pInfo(new (std::nothrow) BYTE[cbInfo]);
  if (!pInfo || !pfnGetInfo(szPath, 0, cbInfo, pInfo.get())) return bResult;
  VS_FIXEDFILEINFO* pFixed = nullptr;
  UINT cbFixed = 0;
  if (!pfnQueryValue(pInfo.get(), L"\\", reinterpret_cast<LPVOID*>(&pFixed), &cbFixed) || !pFixed ||
      cbFixed < sizeof(VS_FIXEDFILEINFO))
    return bResult;
  vNumbers = {HIWORD(pFixed->dwProductVersionMS), LOWORD(pFixed->dwProductVersionMS),
              HIWORD(pFixed->dwProductVersionLS), LOWORD(pFixed->dwProductVersionLS)};
  wsVersion.FormatString(L"%d.%d.%d.%d", vNumbers[0], vNumbers[1], vNumbers[2], vNumbers[3]);
  bResult = true;
  return bResult;
}

bool CHelper::FindOSNCPStatusString(wchar_t* pszBuffer, DWORD cbBuffer, DWORD dwStringId) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CHelper::FindOSNCPString", &bResult);
  const size_t cchBuffer = cbBuffer / sizeof(wchar_t);
  if (!pszBuffer || cchBuffer == 0) {
    gTAVODebug.Print(L"CHelper::FindOSNCPStatusString invalid parameter");
    return bResult;
  }
  CHelper cHelper;
  CLoadedLibrary cNetShell(cHelper.TVLoadLibrary(L"NetShell"));
  if (!cNetShell.Get()) {
    gTAVODebug.Print(L"CHelper::FindOSNCPStatusString TVLoadLibrary failed");
    return bResult;
  }
  CQorString wsEntry;
  if (!ReadStringEntry(cNetShell.Get(), dwStringId, wsEntry)) return bResult;

  const size_t cchOutput = std::min(cchBuffer, kPathChars);
  wchar_t szTemplate[kPathChars] = L"";
  wsEntry.copy(szTemplate, std::min(wsEntry.size(), cchOutput - 1));
  // The caller's text is taken only as far as its buffer goes; every insert the
  // template names reads it, never memory past one argument.
  CQorString wsInsert;
  wsInsert.assign(pszBuffer, wcsnlen(pszBuffer, cchBuffer));
  DWORD_PTR aArguments[kMaxInserts];
  std::fill(std::begin(aArguments), std::end(aArguments), reinterpret_cast<DWORD_PTR>(wsInsert.c_str()));
  wchar_t szFormatted[kPathChars] = L"";
  DWORD cchFormatted = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, szTemplate, 0, 0,
                                      szFormatted, static_cast<DWORD>(cchOutput),
                                      reinterpret_cast<va_list*>(aArguments));
  if (cchFormatted == 0) {
    gTAVODebug.Print(L"CHelper::FindOSNCPStatusString FormatMessage failed dwErr - %x", GetLastError());
    return bResult;
  }
  gTAVODebug.Print(L"CHelper::FindOSNCPStatusString FormatMessage succeeded: \"%s\"", szFormatted);
  QorSafeCopy(kSourceFile, __LINE__, pszBuffer, cchBuffer, szFormatted);
  bResult = true;
  return bResult;
}

bool CHelper::CheckOEMCustomizeableRegKey(DWORD dwMask) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CHelper::CheckOEMCustomizeableRegKey", &bResult);
  CQorRegKey cKey;
  DWORD dwCustomizeable = 0;
  if (cKey.Open(HKEY_LOCAL_MACHINE, kSuiteKey, false) && cKey.GetValue(L"OEMCustomizeable", dwCustomizeable))
    bResult = (dwCustomizeable & dwMask) != 0;
  return bResult;
}

bool CHelper::IsFeatureInstalled(const wchar_t* pszFunction, const wchar_t* pszValue, const wchar_t* pszNoKey,
                                 const wchar_t* pszNoValue, const wchar_t* pszNotInstalled) {
  bool bResult = false;
  CQorFunctionTrace cTrace(pszFunction, &bResult);
  CQorRegKey cKey;
  if (!cKey.Open(HKEY_LOCAL_MACHINE, kModuleKeyWithSlash, false)) {
    gTAVODebug.Print(L"%s", pszNoKey);
    return bResult;
  }
  CQorString wsInstalled;
  if (!cKey.GetValue(pszValue, wsInstalled)) {
    if (pszNoValue) gTAVODebug.Print(L"%s", pszNoValue);
    return bResult;
  }
  bResult = wsInstalled == L"1";
  if (!bResult && pszNotInstalled) gTAVODebug.Print(L"%s", pszNotInstalled);
  return bResult;
}

bool CHelper::IsDcbInstalled() {
  return IsFeatureInstalled(L"CHelper::IsDcbInstalled", L"InstalledTAVO_DCB",
                            L"IsDcbInstalled() - Unable to open the TAVO registry key - exiting",
                            L"IsDcbInstalled() - Unable to open the DCB installation status registry value - exiting",
                            L"IsDcbInstalled() - DCB was not installed - exiting");
}

bool CHelper::IsFcoeInstalled() {
  return IsFeatureInstalled(L"CHelper::IsFcoeInstalled", L"InstalledTAVO_FCOE",
                            L"IsFcoeInstalled() - Unable to open the TAVO registry key - exiting",
                            L"IsFcoeInstalled() - Unable to open the Fcoe installation status registry value - exiting",
                            L"IsFcoeInstalled() - fcoe was not installed - exiting");
}

bool CHelper::IsIscsiInstalled() {
  return IsFeatureInstalled(L"CHelper::IsIscsiInstalled", L"InstalledTAVO_ISCSI",
                            L"IsIscsiInstalled() - Unable to open the TAVO registry key - exiting", nullptr, nullptr);
}

bool CHelper::IsShowLocalSettings() {
  CQorString wsShow;
  ReadText(kModuleKey, L"ShowLocalSettings", wsShow);
  return wsShow.CompareI(L"1");
}

bool CHelper::IsHyperVServicePresent() {
  CServiceHandle cManager(OpenSCManagerW(nullptr, nullptr, GENERIC_READ));
  if (!cManager.Get()) return false;
  CServiceHandle cService(OpenServiceW(cManager.Get(), L"VMMS", GENERIC_READ));
  return cService.Get() != nullptr;
}

bool CHelper::IsSettingDebugable(CQorString wsSetting, CQorString& wsValue) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CHelper::IsSettingDebugable", &bResult);
  static_cast<void>(wsSetting);
  static_cast<void>(wsValue);
  return bResult;
}
