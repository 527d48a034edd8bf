// The module's code with doubles of the device tests that the tab builders ask, which
// answer as the test says, and the page manager and the builders for the test program
// (pages_test_api.h). The companion is linked with this file first and multiple
// definitions allowed, so the doubles stand in for the device tests.
#include <atlbase.h>

#include <mutex>

#include "accesor.h"
#include "advsetting.h"
#include "commonadapdeviceinfo.h"
#include "datacenterpage.h"
#include "devicekinds.h"
#include "pages_test_api.h"
#include "powermgmtpage.h"
#include "qor2tavolinkpage.h"
#include "qor2teampage.h"
#include "qorexport.h"
#include "tabsets.h"
#include "tavocustompage.h"
#include "vlandeviceinfo.h"

namespace {

struct Doubles {
  std::mutex lock;
  pagestest::DeviceTests answers;
  std::vector<std::string> calls;
};

Doubles& State() {
  static Doubles doubles;
  return doubles;
}

template <class T>
T Asked(const char* name, T pagestest::DeviceTests::*answer) {
  std::lock_guard guard(State().lock);
  State().calls.push_back(name);
  return State().answers.*answer;
}

}  // namespace

BOOL IsVlanPropertyPageToBeDisplayed(const std::wstring&, CAccesor*) {
  return Asked("IsVlanPropertyPageToBeDisplayed", &pagestest::DeviceTests::teamVLANTab);
}
bool IsBootAgentSupported(CAccesor*, CCommonAdapDeviceInfo*) {
  return Asked("IsBootAgentSupported", &pagestest::DeviceTests::bootAgent);
}
bool CheckIfVLANTabBeCreated(const std::wstring&, CAccesor*, CCommonAdapDeviceInfo*) {
  return Asked("CheckIfVLANTabBeCreated", &pagestest::DeviceTests::adapterVLANTab);
}

namespace {

using pagestest::List;

// The adapter as the page host knows it: its NetCfgInstanceId, its provider path and
// its capabilities as the provider reports them now.
CCommonAdapDeviceInfo Adapter(const wchar_t* id) {
  CCommonAdapDeviceInfo cAdapter;
  std::wstring wsPath;
  CAccesor::GetAdapterID(id ? id : L"", wsPath);
  cAdapter.SetCommonAdapDeviceInfo(id, wsPath);
  cAdapter.m_AdapterCapInfo.m_sAdapterID = wsPath;
  CAccesor cAccesor(L"127.0.0.1");
  if (SUCCEEDED(cAccesor.InitAccesor())) {
    cAccesor.GetAdapterCapabilities(wsPath, cAdapter.m_AdapterCapInfo);
    cAccesor.UninitAccesor();
  }
  return cAdapter;
}

template <class TPage>
pagestest::PageView View(const TPage* pPage, std::wstring wsKey) {
  if (!pPage) return {L"<null>"};
  return {std::move(wsKey), pPage->m_nDeviceState, pPage->m_bRefreshRequested, pPage->m_hWnd != nullptr};
}

std::wstring AdapterKey(const CCommonAdapDeviceInfo& cAdapter) {
  std::wstring wsKey;
  cAdapter.GetNetCfgInstanceID(wsKey);
  return wsKey;
}

template <class TPage>
HPROPSHEETPAGE HandleOf(TPage* pPage) {
  return pPage ? pPage->Create() : nullptr;
}

HPROPSHEETPAGE Create(List list, const wchar_t* id, HDEVINFO set, PSP_DEVINFO_DATA device) {
  CCommonAdapDeviceInfo cAdapter = Adapter(id);
  CTAVOCustomPage& cManager = gTAVOCustomPage;
  switch (list) {
    case List::Advanced: return HandleOf(cManager.CreateAdvancedTabForAdapter(L"Advanced", 0, set, device, &cAdapter));
    case List::Link: return cManager.CreateLinkTab(L"Link", set, device, &cAdapter, nullptr, false, nullptr, false);
    case List::PowerMgmt: return HandleOf(cManager.CreatePowerMgmtTab(L"Power", 0, set, device, &cAdapter));
    case List::DataCenter: return HandleOf(cManager.CreateDataCenterTab(L"Data Center", set, device, &cAdapter, nullptr));
    case List::Teaming: return cManager.CreateTeamingTab(L"Teaming", set, device, &cAdapter);
  }
  return nullptr;
}

std::vector<pagestest::PageView> Pages(List list) {
  std::vector<pagestest::PageView> views;
  const CTAVOCustomPage& cManager = gTAVOCustomPage;
  std::wstring wsKey;
  switch (list) {
    case List::Advanced:
      for (const CAdvSettingPage* pPage : cManager.AdvancedPages()) {
        wsKey.clear();
        if (pPage) pPage->GetDevNetCfgInstance(wsKey);
        views.push_back(View(pPage, wsKey));
      }
      break;
    case List::Link:
      for (const CLinkPage* pPage : cManager.LinkPages()) views.push_back(View(pPage, AdapterKey(pPage->m_AdapterInfo)));
      break;
    case List::PowerMgmt:
      for (const CPowerMgmtPage* pPage : cManager.PowerMgmtPages()) {
        wsKey.clear();
        pPage->GetDevNetCfgInstance(wsKey);
        views.push_back(View(pPage, wsKey));
      }
      break;
    case List::DataCenter:
      for (const CDataCenterPage* pPage : cManager.DataCenterPages()) {
        CQorString sKey;
        pPage->GetNetCfgInstanceID(sKey);
        views.push_back(View(pPage, sKey));
      }
      break;
    case List::Teaming:
      for (const CQOR2TeamPage* pPage : cManager.TeamingPages())
        views.push_back(View(pPage, AdapterKey(pPage->m_AdapterInfo)));
      break;
  }
  return views;
}

void SetLinkWork(size_t index, bool diagnostics, bool identify) {
  CLinkPage* pPage = gTAVOCustomPage.LinkPages().at(index);
  pPage->m_bDiagnosticsRunning = diagnostics;
  pPage->m_bIdentifyRunning = identify;
}

void Refresh(const wchar_t* id, UINT pageKind, UINT state, bool stateOnly) {
  gTAVOCustomPage.RefreshTAVOCustomPages(id, pageKind, state, stateOnly);
}

bool LinkPageInUse(const wchar_t* id, UINT state, bool stateOnly) {
  return gTAVOCustomPage.LinkPage_UpdateORCheckIfInUse(id, state, stateOnly);
}

bool IsAdapterInUse(const wchar_t* id) { return gTAVOCustomPage.IsAdapterInUse(id); }

void Uninit() { gTAVOCustomPage.UninitTAVOCutomPage(); }

bool AdapterTabs(HDEVINFO set, PSP_DEVINFO_DATA device, SP_ADDPROPERTYPAGE_DATA* record, const wchar_t* id,
                 bool* second) {
  CCommonAdapDeviceInfo cAdapter = Adapter(id);
  CVLANDeviceInfo cParent;
  const UINT uParentKind = CCommonVLANDeviceInfo::kParentAdapter;
  std::wstring wsPath;
  cAdapter.GetAdapUniqueID(wsPath);
  cParent.SetVLANParentDeviceInfo(&uParentKind, id, wsPath);
  *second = false;
  if (!createAdapterPropPages(set, device, record, &cAdapter)) return false;
  *second = true;
  CAccesor cAccesor(L"127.0.0.1");
  cAccesor.InitAccesor();
  bool bResult = createTeamVLANBootAgentPagesforAdpts(set, device, record, &cAdapter, &cParent, &cAccesor);
  cAccesor.UninitAccesor();
  return bResult;
}

bool TeamTabs(SP_ADDPROPERTYPAGE_DATA* record, HDEVINFO set, PSP_DEVINFO_DATA device, const wchar_t* teamPath,
              const wchar_t* teamId) {
  CVLANDeviceInfo cParent;
  const UINT uParentKind = CCommonVLANDeviceInfo::kParentTeam;
  cParent.SetVLANParentDeviceInfo(&uParentKind, teamId, teamPath);
  return createTeamPropPages(record, set, device, teamPath, teamId, &cParent, nullptr);
}

bool VLANTabs(HDEVINFO set, PSP_DEVINFO_DATA device, SP_ADDPROPERTYPAGE_DATA* record, const wchar_t* id,
              const wchar_t* path, DWORD parentKind) {
  CVLANDeviceInfo cVLAN;
  return createVLANPropPages(set, device, record, &cVLAN, id, path, nullptr, parentKind);
}

void AnswerDeviceTests(const pagestest::DeviceTests& answers) {
  std::lock_guard guard(State().lock);
  State().answers = answers;
}

std::vector<std::string> TakeDeviceTestCalls() {
  std::lock_guard guard(State().lock);
  return std::exchange(State().calls, {});
}

const pagestest::Api kApi = {Create,      Pages,      SetLinkWork, Refresh,           LinkPageInUse,
                             IsAdapterInUse, Uninit,  AdapterTabs, TeamTabs,          VLANTabs,
                             AnswerDeviceTests, TakeDeviceTestCalls};

}  // namespace

QOR_EXPORT_C const pagestest::Api* PagesTestApi() { return &kApi; }
