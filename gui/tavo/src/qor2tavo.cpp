#include "qor2tavo.h"

#include <wchar.h>

#include "helper.h"
#include "ostype.h"
#include "pagechecks.h"
#include "qordebug.h"
#include "qorregkey.h"
#include "qorsecure.h"
#include "tavocustompage.h"

// Windows finds the entry point through the image; the stand-in's loader finds it among
// the module's exports.
#ifdef _WIN32
#define QOR_DLL_ENTRY extern "C"
#else
#define QOR_DLL_ENTRY extern "C" __attribute__((visibility("default")))
#endif

// The module's globals are defined together, so that they are built in this order and
// destroyed in the reverse one; the logs, defined with a higher priority, outlive them.
CGlobalVariable gTAVOGlobalVariable;
CTAVOCustomPage gTAVOCustomPage;
CTeams gTeamList;
CAppModule gAppModule;
bool gbGlobalWarningsShown = false;

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\qor2tavo.cpp";
const wchar_t kModuleKey[] = L"Software\\Bramox\\Network_Services\\TAVO";

constexpr size_t kPathChars = 260;
constexpr size_t kFileNameChars = 256;

// Kept in existence from start to stop for the components that share it.
ATL::CHandle ghPowerManagementMutex;
// In a data section of its own, which each process that maps the image has its own
// copy of (the section is not shared), so that every process resets the value once.
__attribute__((section("TAVOASFInitSeg"))) bool gbASFInstancesReset = false;

// The name of a path's file without its extension; false when it does not fit.
bool FileNameWithoutExtension(const wchar_t* pszPath, wchar_t (&szName)[kFileNameChars]) {
  const wchar_t* pszName = pszPath;
  for (const wchar_t* pszAt = pszPath; *pszAt; ++pszAt)
    if (*pszAt == L'\\' || *pszAt == L'/' || *pszAt == L':') pszName = pszAt + 1;
  const wchar_t* pszDot = wcsrchr(pszName, L'.');
  size_t cchName = pszDot ? static_cast<size_t>(pszDot - pszName) : wcslen(pszName);
  if (cchName >= kFileNameChars) return false;
  wmemcpy(szName, pszName, cchName);
  szName[cchName] = L'\0';
  return true;
}

// Only its resources are used, so none of its code runs.
HMODULE LoadLanguageLibrary(const wchar_t* pszName) { return CHelper().TVLoadResourceLibrary(pszName); }

void UseLanguageLibrary(HMODULE hLanguage) {
  gTAVOGlobalVariable.m_hInstTAVOLang = hLanguage;
  gAppModule.SetResourceInstance(hLanguage);
}

void FreeModuleLibrary(HMODULE& hModule) {
  if (hModule) FreeLibrary(hModule);
  hModule = nullptr;
}

}  // namespace

CGlobalVariable::CGlobalVariable()
    : m_hBrandingRes(nullptr),
      m_hInstVLANPane(nullptr),
      m_hInstBootPane(nullptr),
      m_hInstTeamPane(nullptr),
      m_hInstTAVOLang(nullptr),
      m_pPropPageData(nullptr),
      m_bHelpBrowserRefreshed(true) {
  gTAVODebug.Print(L"Entering CGlobalVariable::CGlobalVariable()");
  m_bHelpBrowserRefreshed = !COSType().IsServer2012x64();
  m_pPropPageData = static_cast<TAVOPropPageData*>(HeapAlloc(GetProcessHeap(), 0, sizeof(TAVOPropPageData)));
  gTAVODebug.Print(L"Exiting CGlobalVariable::CGlobalVariable()");
}

CGlobalVariable::~CGlobalVariable() {
  gTAVODebug.Print(L"Entering CGlobalVariable::~CGlobalVariable()");
  if (m_pPropPageData) HeapFree(GetProcessHeap(), 0, m_pPropPageData);
  m_pPropPageData = nullptr;
  gTAVODebug.Print(L"Exiting CGlobalVariable::~CGlobalVariable()");
}

BOOL IsHostProcess(const wchar_t* pszName) {
  wchar_t szPath[kPathChars] = L"";
  DWORD cchPath = GetModuleFileNameW(nullptr, szPath, kPathChars);
  if (cchPath == 0 || cchPath >= kPathChars) return FALSE;
  wchar_t szFileName[kFileNameChars] = L"";
  if (!FileNameWithoutExtension(szPath, szFileName)) return FALSE;
  gTAVODebug.Print(L"IsHostProcess: %s, file name %s", szPath, szFileName);
  return pszName && _wcsicmp(szFileName, pszName) == 0;
}

void InitTavoLog() {
  wchar_t szLogFile[kPathChars] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szLogFile, L"Gui_TAVO.txt");
  gTAVODebug.Configure(L"TAVO", 5, szLogFile, kPathChars, 1, 0, 0, nullptr);
}

void InitQor2TAVO() {
  InitTavoLog();
  gbGlobalWarningsShown = false;
  ghPowerManagementMutex.Attach(CreateMutexW(nullptr, FALSE, L"PowerManagementMutex"));
  if (!ghPowerManagementMutex) gTAVODebug.Print(L"CreateMutex failed to create power management mutex");
  if (!gTAVOGlobalVariable.m_hInstTAVOLang) SetResourceHandle();
  if (!gTAVOGlobalVariable.m_hInstTAVOLang)
    gTAVODebug.Error(kSourceFile, __LINE__, L"gTAVOGlobalVariable.m_hInstTAVOLang is NULL");
}

bool GetQOR2TAVOResDllName(std::wstring& wsName, std::wstring& wsLanguage) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"GetQOR2TAVOResDllName", &bResult);
  CQorRegKey cKey;
  if (!cKey.Open(HKEY_LOCAL_MACHINE, kModuleKey, true)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"RegOpenKeyEx for TAVO_REGKEY FAILED");
    return bResult;
  }
  CQorString wsResDllName;
  if (!cKey.GetTextValue(L"ResDllName", wsResDllName)) return bResult;
  wsName.append(wsResDllName);
  if (GetLocalLanguage(wsLanguage)) {
    CQorString wsUpper(wsLanguage.c_str());
    wsUpper.MakeUpper();
    wsLanguage = wsUpper;
    bResult = true;
  }
  return bResult;
}

BOOL SetResourceHandle() {
  std::wstring wsName;
  std::wstring wsLanguage;
  if (!GetQOR2TAVOResDllName(wsName, wsLanguage)) return FALSE;
  wchar_t szBaseName[kPathChars] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szBaseName, wsName.c_str());
  wchar_t szName[kPathChars] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szName, szBaseName);
  QorSafeCat(kSourceFile, __LINE__, szName, wsLanguage.c_str());

  if (HMODULE hLanguage = LoadLanguageLibrary(szName)) {
    UseLanguageLibrary(hLanguage);
    return TRUE;
  }
  gTAVODebug.Print(L"LoadLibrary for TAVOLang FAILED, load eng lang resource");
  QorSafeCat(kSourceFile, __LINE__, szBaseName, L"ENU");
  if (HMODULE hLanguage = LoadLanguageLibrary(szBaseName)) {
    UseLanguageLibrary(hLanguage);
    return TRUE;
  }
  gTAVODebug.Error(kSourceFile, __LINE__, L"LoadLibrary() for eng lang resource FAILED");
  return FALSE;
}

bool LoadBrandingResource() {
  // Once per start: every page and sibling library shares the one handle.
  if (!gTAVOGlobalVariable.m_hBrandingRes)
    gTAVOGlobalVariable.m_hBrandingRes = CHelper().TVLoadResourceLibrary(L"SkinLang.dll");
  return gTAVOGlobalVariable.m_hBrandingRes != nullptr;
}

LONG SetASFInstances() {
  CQorRegKey cKey;
  if (!cKey.Create(HKEY_LOCAL_MACHINE, kModuleKey, true, true)) return cKey.LastResult();
  cKey.SetValue(L"ASF_Instances", static_cast<DWORD>(0));
  return cKey.LastResult();
}

void UninitQor2TAVO() {
  CGlobalVariable& g = gTAVOGlobalVariable;
  FreeModuleLibrary(g.m_hInstVLANPane);
  FreeModuleLibrary(g.m_hInstBootPane);
  FreeModuleLibrary(g.m_hInstTeamPane);
  FreeModuleLibrary(g.m_hInstTAVOLang);
  FreeModuleLibrary(g.m_hBrandingRes);
  ghPowerManagementMutex.Close();
  gTAVOCustomPage.UninitTAVOCutomPage();
}

QOR_DLL_ENTRY BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (IsHostProcess(L"Services")) return TRUE;
  if (dwReason == DLL_PROCESS_ATTACH) {
    gAppModule.Init(nullptr, hInstance);
    DisableThreadLibraryCalls(hInstance);
    InitQor2TAVO();
    if (!gbASFInstancesReset) {
      gbASFInstancesReset = true;
      SetASFInstances();
    }
  } else if (dwReason == DLL_PROCESS_DETACH) {
    UninitQor2TAVO();
    gAppModule.Term();
    gTAVODebug.Print(L"");
  }
  return TRUE;
}
