#include "accesor.h"

#include <objbase.h>
#include <stdlib.h>

#include <cwchar>
#include <memory>
#include <optional>
#include <utility>

#include "qordebug.h"
#include "qorregkey.h"
#include "qorsecure.h"
#include "qorstring.h"
#include "uilanguage.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor.cpp";

const wchar_t kProductKey[] = L"SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\QOR2";
const wchar_t kProvidersKey[] = L"SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\QOR2\\WMI\\Providers";
const wchar_t kDefaultNamespace[] = L"\\ROOT\\BramoxQOR2";
const wchar_t kCoreServiceClass[] = L"Sulan_NetService";

struct CHandleCloser {
  void operator()(HANDLE hHandle) const { CloseHandle(hHandle); }
};
using CUniqueHandle = std::unique_ptr<void, CHandleCloser>;

struct CLocalFreer {
  void operator()(void* pBlock) const { LocalFree(pBlock); }
};
using CLocalBlock = std::unique_ptr<void, CLocalFreer>;

// A blanket belongs to one proxy, so every fetched service needs its own.
HRESULT SetProxyBlanket(IWbemServices* pService) {
  return CoSetProxyBlanket(pService, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
}

// The text of a registry value of any type, as far as it fits the buffer.
template <size_t N>
std::optional<std::wstring> ReadText(const wchar_t* pszKey, const wchar_t* pszValue) {
  CQorRegKey cKey;
  if (!cKey.Open(HKEY_LOCAL_MACHINE, pszKey, false)) return std::nullopt;
  wchar_t szText[N] = {};
  DWORD cbText = sizeof(szText);
  if (!cKey.GetValue(pszValue, reinterpret_cast<BYTE*>(szText), cbText)) return std::nullopt;
  return std::wstring(szText, wcsnlen_s(szText, N));
}

// The forced language's LANGID in hexadecimal, else the product key's LCID text.
std::optional<std::wstring> ConnectionLocale() {
  if (IsForcedLanguageSet()) {
    CQorString wsCode;
    CQorString wsHexLangId;
    LANGID wLangId = 0;
    GetUILanguage(wsCode, wLangId, wsHexLangId, true);
    return std::wstring(wsHexLangId);
  }
  return ReadText<260>(kProductKey, L"LCID");
}

}  // namespace

CAccesor::CAccesor(std::wstring sMachineName) : m_sMachineName(std::move(sMachineName)) {
  wchar_t szLogFile[260] = {};
  QorSafeCopy(kSourceFile, __LINE__, szLogFile, L"Gui_Accesor.txt");
  gAccesorDebug.Configure(L"Accesor", 8, szLogFile, 260, 1, 0, 0, nullptr);
  m_dwService = 0;
  m_dwNetService = 0;
  m_dwContext = 0;
  m_dwClientSetId = 0;
}

CAccesor::CAccesor(const CAccesor& cOther)
    : m_dwService(cOther.m_dwService),
      m_dwNetService(cOther.m_dwNetService),
      m_dwContext(cOther.m_dwContext),
      m_sMachineName(cOther.m_sMachineName),
      m_pGIT(cOther.m_pGIT),
      m_dwClientSetId(cOther.m_dwClientSetId) {}

CAccesor::~CAccesor() { gTAVODebug.Print(L"~CAccesor"); }

HRESULT CAccesor::InitAccesor() {
  gTAVODebug.Print(L"Enter InitAccesor");
  HRESULT hRes = Connect();
  gTAVODebug.Print(L"Exit InitAccesor");
  return hRes;
}

// The locator and the connection's own reference to the service go on every way out:
// the Global Interface Table holds the reference that lasts.
HRESULT CAccesor::Connect() {
  HRESULT hRes = EnableProcessPrivileges();
  if (FAILED(hRes)) return hRes;

  ATL::CComPtr<IWbemLocator> pLocator;
  hRes = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                          reinterpret_cast<void**>(&pLocator));
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Failed to create IWbemLocator object.");
    return hRes;
  }

  const std::wstring sNamespace = L"\\\\" + m_sMachineName + GetProviderNamespace();
  ATL::CComBSTR bstrLocale;
  if (std::optional<std::wstring> sLocale = ConnectionLocale()) {
    bstrLocale = (L"MS_" + *sLocale).c_str();
    gTAVODebug.Print(L"%s", static_cast<const wchar_t*>(bstrLocale));
  }
  ATL::CComPtr<IWbemServices> pService;
  hRes = pLocator->ConnectServer(ATL::CComBSTR(sNamespace.c_str()), nullptr, nullptr, bstrLocale, 0, nullptr, nullptr,
                                 &pService);
  pLocator.Release();
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Could not connect to namespace.");
    return hRes;
  }
  hRes = SetProxyBlanket(pService);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Could not set proxy blanket.");
    return hRes;
  }

  // A failed registration shows in the next step as a missing service.
  MarshalWbemService(pService);
  hRes = CreateNetServices();
  if (hRes != S_OK) {
    RevokeWbemService();
    gTAVODebug.Error(kSourceFile, __LINE__, L"Unable to create net service");
    return hRes;
  }
  hRes = CreateContext();
  if (hRes != S_OK) {
    RevokeWbemService();
    RevokeNetService();
    return hRes;
  }
  gTAVODebug.Print(L"Create Context - Exit InitAccesor");
  return S_OK;
}

// Every privilege the token holds is enabled; one that stays disabled is no failure.
HRESULT CAccesor::EnableProcessPrivileges() {
  HANDLE hToken = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken))
    return WBEM_E_ACCESS_DENIED;
  CUniqueHandle cToken(hToken);

  DWORD cbPrivileges = 0;
  GetTokenInformation(hToken, TokenPrivileges, nullptr, 0, &cbPrivileges);
  CLocalBlock cBlock(LocalAlloc(LPTR, cbPrivileges));
  if (!cBlock) return WBEM_E_OUT_OF_MEMORY;
  auto* pPrivileges = static_cast<TOKEN_PRIVILEGES*>(cBlock.get());
  if (!GetTokenInformation(hToken, TokenPrivileges, pPrivileges, cbPrivileges, &cbPrivileges))
    return WBEM_E_ACCESS_DENIED;

  for (DWORD i = 0; i < pPrivileges->PrivilegeCount; ++i) pPrivileges->Privileges[i].Attributes |= SE_PRIVILEGE_ENABLED;
  if (!AdjustTokenPrivileges(hToken, FALSE, pPrivileges, 0, nullptr, nullptr)) return WBEM_E_ACCESS_DENIED;
  return S_OK;
}

std::wstring CAccesor::GetProviderNamespace() {
  // 256 characters with the terminator, the limit of the value.
  if (std::optional<std::wstring> sNamespace = ReadText<256>(kProvidersKey, L"Namespace"))
    return L"\\ROOT\\" + *sNamespace;
  return kDefaultNamespace;
}

HRESULT CAccesor::Marshal(IUnknown* pInterface, REFIID riid, DWORD& dwCookie, const wchar_t* pszMember) {
  if (!m_pGIT) {
    HRESULT hRes = m_pGIT.CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER);
    if (FAILED(hRes)) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> CoCreateInstance -> CLSID_StdGlobalInterfaceTable", pszMember);
      return hRes;
    }
  }
  return m_pGIT->RegisterInterfaceInGlobal(pInterface, riid, &dwCookie);
}

HRESULT CAccesor::MarshalWbemService(IWbemServices* pService) {
  return Marshal(pService, IID_IWbemServices, m_dwService, L"MarshalWbemService");
}

HRESULT CAccesor::MarshalNetService(IWbemClassObject* pNetService) {
  return Marshal(pNetService, IID_IWbemClassObject, m_dwNetService, L"MarshalNetService");
}

HRESULT CAccesor::MarshalWbemContext(IWbemContext* pContext) {
  return Marshal(pContext, IID_IWbemContext, m_dwContext, L"MarshalWbemContext");
}

// The provider has one core-service instance; should it list more, the last one serves.
// Its path is not kept: each method call reads it from the instance it fetches.
HRESULT CAccesor::CreateNetServices() {
  gTAVODebug.Print(L"Enter CreateNetServices");
  ATL::CComPtr<IWbemServices> pService;
  pService.Attach(GetWbemService());
  if (!pService) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"pIWbemService == NULL");
    return WBEM_E_FAILED;
  }
  ATL::CComPtr<IEnumWbemClassObject> pEnumerator;
  HRESULT hRes = pService->CreateInstanceEnum(ATL::CComBSTR(kCoreServiceClass), 0, nullptr, &pEnumerator);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"pIWbemService->CreateInstanceEnum failed");
    return hRes;
  }
  ATL::CComPtr<IWbemClassObject> pNetService;
  while (true) {
    ATL::CComPtr<IWbemClassObject> pNext;
    ULONG uReturned = 0;
    if (pEnumerator->Next(WBEM_INFINITE, 1, &pNext, &uReturned) != S_OK) break;
    pNetService = std::move(pNext);
  }
  // Without an instance there is nothing to register; the operations that need it fail.
  if (pNetService) MarshalNetService(pNetService);
  gTAVODebug.Print(L"Exit CreateNetServices");
  return S_OK;
}

HRESULT CAccesor::CreateContext() {
  ATL::CComPtr<IWbemContext> pContext;
  HRESULT hRes = pContext.CoCreateInstance(CLSID_WbemContext, nullptr, CLSCTX_INPROC_SERVER);
  if (SUCCEEDED(hRes)) MarshalWbemContext(pContext);
  return hRes;
}

HRESULT CAccesor::UninitAccesor() {
  gTAVODebug.Print(L"Enter UninitAccesor");
  RevokeNetService();
  RevokeWbemContext();
  RevokeWbemService();
  gTAVODebug.Print(L"Exit UninitAccesor");
  return S_OK;
}

bool CAccesor::IsRegistered(DWORD dwCookie, const wchar_t* pszMember, const wchar_t* pszCookie) {
  if (dwCookie != 0 && m_pGIT) return true;
  gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> ((0 == %s) || (m_pGIT == NULL))", pszMember, pszCookie);
  return false;
}

HRESULT CAccesor::Revoke(DWORD& dwCookie, const wchar_t* pszMember, const wchar_t* pszCookie) {
  if (!IsRegistered(dwCookie, pszMember, pszCookie)) return E_FAIL;
  HRESULT hRes = m_pGIT->RevokeInterfaceFromGlobal(dwCookie);
  dwCookie = 0;
  return hRes;
}

HRESULT CAccesor::RevokeNetService() { return Revoke(m_dwNetService, L"RevokeNetService", L"m_dwNetService"); }

HRESULT CAccesor::RevokeWbemContext() { return Revoke(m_dwContext, L"RevokeWbemContext", L"m_dwContext"); }

HRESULT CAccesor::RevokeWbemService() { return Revoke(m_dwService, L"RevokeWbemService", L"m_dwService"); }

void* CAccesor::FetchFromGlobal(DWORD dwCookie, REFIID riid, const wchar_t* pszMember, const wchar_t* pszCookie) {
  if (!IsRegistered(dwCookie, pszMember, pszCookie)) return nullptr;
  void* pInterface = nullptr;
  HRESULT hRes = m_pGIT->GetInterfaceFromGlobal(dwCookie, riid, &pInterface);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> GetInterfaceFromGlobal failed (0x%08X)", pszMember, hRes);
    return nullptr;
  }
  return pInterface;
}

IWbemServices* CAccesor::GetWbemService() {
  ATL::CComPtr<IWbemServices> pService;
  pService.Attach(
      static_cast<IWbemServices*>(FetchFromGlobal(m_dwService, IID_IWbemServices, L"GetWbemService", L"m_dwService")));
  if (!pService) return nullptr;
  if (FAILED(SetProxyBlanket(pService))) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Could not set proxy blanket.");
    return nullptr;
  }
  return pService.Detach();
}

IWbemClassObject* CAccesor::GetNetService() {
  return static_cast<IWbemClassObject*>(
      FetchFromGlobal(m_dwNetService, IID_IWbemClassObject, L"GetNetService", L"m_dwNetService"));
}
