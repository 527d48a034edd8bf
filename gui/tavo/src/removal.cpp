/*
 * Decides whether a network device may be removed and does the team and VLAN work that goes with
 * it. TAVO_DIF_REMOVE_Handler takes the mutex, connects an accessor and sends the device down the
 * adapter, team or VLAN branch, which returns NO_ERROR or a code that stops the removal. The
 * adapter checks are not read-only: they can change the team or delete the adapter's VLANs on the
 * way. Functions of the sibling libraries are looked up at run time, so each pointer is tested
 * before use. The remaining entry points answer separate questions about devices, applies, team
 * names and strings.
 */
#include "removal.h"

#include <aclapi.h>
#include <atlbase.h>

#include <cwchar>
#include <memory>
#include <new>

#include "accesor.h"
#include "adapter.h"
#include "adapterport.h"
#include "commonadapdeviceinfo.h"
#include "commonvlandeviceinfo.h"
#include "devicekinds.h"
#include "disableenable.h"
#include "ostype.h"
#include "proppages.h"
#include "qor2tavo.h"
#include "qor2tavoentry.h"
#include "qordebug.h"
#include "qorsecure.h"
#include "removal_ids.h"
#include "siblinglibs.h"
#include "tavocominit.h"
#include "tavocommon.h"
#include "tavocustompage.h"
#include "tavoexports.h"
#include "team.h"
#include "vlan.h"
#include "warningpartition.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\removal.cpp";

// Unlike the semaphore name below, this one has no Global prefix, so it is looked up in the
// namespace of the caller's own session.
const wchar_t kChecksOffEventName[] = L"QorEventDifRemove";
const wchar_t kApplySemaphoreName[] = L"Global\\Qor2ApplySemaphore";
const wchar_t kLocalHost[] = L"127.0.0.1";

// The provider's warning that the new member list would leave the team empty.
constexpr UINT kLastMemberWarning = 0x31000016;
// Characteristics bit NCF_NOT_USER_REMOVABLE.
constexpr DWORD kNotUserRemovable = 0x20;
constexpr int kUntaggedVLAN = 0;

// Shows the wait cursor for its life: every way out gives the arrow back.
class CWaitCursor {
 public:
  CWaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
  ~CWaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// A connected accessor for the removal's provider work, disconnected and deleted with
// the object.
class CRemovalAccesor {
 public:
  CRemovalAccesor() : m_pAccesor(new (std::nothrow) CAccesor(kLocalHost)) {
    if (!m_pAccesor) gTAVODebug.Error(kSourceFile, __LINE__, L"Memory Allocation for pAccesor FAILED");
  }
  ~CRemovalAccesor() {
    // The flag is set only after the pointer was tested and InitAccesor gave S_OK, so a failed
    // connection is never disconnected. The unique_ptr deletes the accessor after this body has
    // run.
    if (m_bConnected) m_pAccesor->UninitAccesor();
  }
  CRemovalAccesor(const CRemovalAccesor&) = delete;
  CRemovalAccesor& operator=(const CRemovalAccesor&) = delete;

  bool Connect() {
    m_bConnected = m_pAccesor && m_pAccesor->InitAccesor() == S_OK;
    return m_bConnected;
  }
  CAccesor* Get() const { return m_pAccesor.get(); }

 private:
  std::unique_ptr<CAccesor> m_pAccesor;
  bool m_bConnected = false;
};

// Compares the owner with two SIDs built on the spot: local system, S-1-5-18, and the built-in
// administrators group, S-1-5-32-544. The second is built only when the first did not match, and a
// SID that cannot be allocated counts as no match.
bool IsWellKnownOwner(PSID pOwner) {
  SID_IDENTIFIER_AUTHORITY cNt = SECURITY_NT_AUTHORITY;
  PSID pSystem = nullptr;
  PSID pAdministrators = nullptr;
  bool bKnown = false;
  if (AllocateAndInitializeSid(&cNt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &pSystem)) {
    bKnown = EqualSid(pOwner, pSystem) != FALSE;
    FreeSid(pSystem);
  }
  if (!bKnown && AllocateAndInitializeSid(&cNt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                          0, 0, 0, &pAdministrators)) {
    bKnown = EqualSid(pOwner, pAdministrators) != FALSE;
    FreeSid(pAdministrators);
  }
  return bKnown;
}

// Any process may create an event of that name, so it turns the checks off only when
// the system or the administrators made it.
bool AreRemovalChecksTurnedOff() {
  // READ_CONTROL is what lets GetSecurityInfo read the owner. The event is never waited on: its
  // existence and its owner decide, not whether it is signalled.
  CHandle hEvent(OpenEventW(SYNCHRONIZE | READ_CONTROL, FALSE, kChecksOffEventName));
  if (!hEvent) return false;
  PSID pOwner = nullptr;
  PSECURITY_DESCRIPTOR pDescriptor = nullptr;
  const DWORD dwError = GetSecurityInfo(hEvent, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &pOwner,
                                        nullptr, nullptr, nullptr, &pDescriptor);
  if (dwError != ERROR_SUCCESS) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetSecurityInfo for %s FAILED: %u", kChecksOffEventName, dwError);
    return false;
  }
  const bool bTrusted = pOwner && IsWellKnownOwner(pOwner);
  // pOwner points into this descriptor, so the owner has to be judged before the memory is freed.
  LocalFree(pDescriptor);
  if (!bTrusted) gTAVODebug.Error(kSourceFile, __LINE__, L"%s has an untrusted creator, ignored", kChecksOffEventName);
  return bTrusted;
}

// Both texts come from the language module, and the box has no owner window. A caller that only
// informs leaves pnAnswer null; AskRemoval passes it to learn which button was pressed.
void ShowRemovalBox(UINT uCaptionId, UINT uTextId, UINT uStyle, int* pnAnswer = nullptr) {
  HINSTANCE hLanguage = gTAVOGlobalVariable.m_hInstTAVOLang;
  CQorString sCaption, sText;
  sCaption.LoadStringW(hLanguage, uCaptionId);
  sText.LoadStringW(hLanguage, uTextId);
  const int nAnswer = MessageBoxW(nullptr, sText.c_str(), sCaption.c_str(), uStyle);
  if (pnAnswer) *pnAnswer = nAnswer;
}

int AskRemoval(UINT uCaptionId, UINT uTextId, UINT uStyle) {
  int nAnswer = 0;
  ShowRemovalBox(uCaptionId, uTextId, uStyle, &nAnswer);
  return nAnswer;
}

void PromptRebootWhenNeeded(bool bReboot) {
  // Without a file queue SetupPromptReboot has nothing to examine and simply asks, so the flag
  // must be tested first.
  if (bReboot) SetupPromptReboot(nullptr, nullptr, FALSE);
}

// The steps run in a fixed order and nothing is rolled back: by the time the VLAN question
// appears, IsAdapterRemovalAllowed may already have taken the adapter out of its team.
DWORD RemoveAdapter(CAccesor* pAccesor, const wchar_t* pszId) {
  std::wstring wsPath;
  Qor2TAVO::GetAdapterID(pszId, wsPath, pAccesor);
  // Refused before the team change and the VLAN removal, which cannot be taken back.
  if (!IsAdapUnistallSupported(pszId)) {
    DisplayMessage(nullptr, IDS_REMOVAL_CAPTION, IDS_OPERATION_IN_PROGRESS, DISPLAY_MESSAGE_WARNING);
    return kRemovalRefused;
  }
  if (!IsAdapterRemovalAllowed(pAccesor, wsPath)) return kRemovalRefused;
  bool bCancelled = false;
  // Asks for one apply around all the VLANs and for the question to be shown first. bCancelled
  // then splits a false result: the user's cancel becomes ERROR_CANCELLED, a failure becomes
  // kRemovalRefused.
  if (!HandleRemoveVLANOnAdapter_IfExists(pAccesor, pszId, wsPath, true, &bCancelled, true))
    return bCancelled ? ERROR_CANCELLED : kRemovalRefused;
  CCommonAdapDeviceInfo cAdapter;
  cAdapter.SetCommonAdapDeviceInfo(pszId, wsPath);
  if (!Qor2TAVO::GetAdapterBasicInfo(&cAdapter, pAccesor)) return kRemovalRefused;
  wchar_t szTitle[MAX_PATH] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szTitle, cAdapter.m_AdapterBasicInfo.m_sName.c_str());
  // Last: the pages take the removed state only once nothing can refuse any more.
  if (!HandleFor_DevStateUpdate(pAccesor, 0, szTitle, pszId, 0)) return kRemovalRefused;
  return NO_ERROR;
}

// The members and adapters are listed before the removal, because the refresh calls after it need
// to know who belonged to the team. A cancel or a failure returns before either refresh.
DWORD RemoveTeam(CAccesor* pAccesor, const wchar_t* pszId) {
  std::wstring wsTeamPath;
  TeamAPI_GetTeamID(pszId, wsTeamPath, pAccesor);
  CTeamedAdapters cMembers;
  TeamAPI_GetMemberAdapters(pAccesor, wsTeamPath, cMembers);
  CWaitCursor cWait;
  CAdapters cAdapters;
  pAccesor->EnumerateAdapters(cAdapters);
  bool bCancelled = false;
  if (!TeamAPI_RemoveTeam(wsTeamPath, pszId, pAccesor, &bCancelled, true))
    return bCancelled ? ERROR_CANCELLED : kRemovalRefused;
  UpdateRefreshFlag_AfterModifyTeam(cMembers);
  RefreshTeamingTab_ForAllAdapters(cAdapters);
  return NO_ERROR;
}

DWORD RemoveVLAN(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, CAccesor* pAccesor, const wchar_t* pszId) {
  std::wstring wsVLANPath;
  VLANAPI_GetVLANID(pszId, wsVLANPath, pAccesor);
  CVLAN cVLAN;
  VLANAPI_GetVLANInfo(pAccesor, wsVLANPath, cVLAN);
  bool bUserSelection = true;
  CQorString sParentId;
  // 2 is neither the adapter parent (0) nor the team parent (1) that PromptUser_ForLastVLANRemoval
  // acts on; that call overwrites it with the kind it finds.
  UINT uParentKind = 2;
  const bool bLastVLAN = PromptUser_ForLastVLANRemoval(hDevInfo, pDevInfoData, pAccesor, &bUserSelection, &sParentId,
                                                       &uParentKind, cVLAN.m_nVLANNumber);
  // The return value above only tells whether this is the last VLAN. The user's answer arrives
  // through bUserSelection and must be tested before anything is changed.
  if (!bUserSelection) return ERROR_CANT_REMOVE_DEVINST;
  CWaitCursor cWait;
  wchar_t szTitle[MAX_PATH] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szTitle, cVLAN.m_sCaption.c_str());
  // Kept as one lambda because the same two steps run either before or after the removal,
  // depending on the system.
  auto tellPages = [&] {
    HandleFor_DevStateUpdate(pAccesor, 2, szTitle, pszId, uParentKind);
    SetCharacteristicVal(hDevInfo, pDevInfoData);
  };
  // Windows Server 2008 tells the pages only once the VLAN is gone.
  const bool bServer2008 = COSType(false).IsServer2008();
  if (!bServer2008) tellPages();
  if (!VlanAPI_RemoveVLAN(wsVLANPath, pszId, pAccesor)) return kRemovalRefused;
  if (bServer2008) tellPages();
  if (bLastVLAN) TAVO_RefreshTAVOCustomPages(sParentId.c_str(), TAVO_PAGE_ADVANCED, DEVICE_STATE_USABLE, false);
  // The VLAN is already gone here, so a library that does not load costs only the page refresh and
  // the result stays NO_ERROR.
  if (!LoadVLANService()) return NO_ERROR;
  if (auto pfnRefresh = SiblingExport<PfnVLAN_RefreshVLANCustomPages>(LoadVLANService(), "VLAN_RefreshVLANCustomPages"))
    pfnRefresh(CQorString(sParentId), 1, DEVICE_STATE_USABLE, false);
  return NO_ERROR;
}

// The skeleton of the pre-processing's two adapter tests.
template <class TQuestion>
bool AskAboutAdapter(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, TQuestion question) {
  // Opens a connection of its own and puts the question only for a device that has a GUID and
  // passes IsThisAdapterDevice. A failed connection, a missing GUID and another kind of device all
  // give false, which the caller cannot tell from a plain no.
  CAccesor cAccesor(kLocalHost);
  TAVOCOMInit cCom;
  if (cAccesor.InitAccesor() != S_OK) return false;
  bool bResult = false;
  wchar_t szId[kDeviceGuidChars] = L"";
  if (GetDeviceGUID(hDevInfo, pDevInfoData, szId) && IsThisAdapterDevice(hDevInfo, pDevInfoData)) {
    std::wstring wsPath;
    Qor2TAVO::GetAdapterID(szId, wsPath, &cAccesor);
    bResult = question(cAccesor, wsPath);
  }
  // Disconnected by hand, because cCom was declared later and is therefore destroyed before
  // cAccesor.
  cAccesor.UninitAccesor();
  return bResult;
}

// The member adapters other than the one removed, as the team's new member list.
void RemainingMembers(const CTeamedAdapters& cMembers, const std::wstring& wsAdapterPath, CAdapters& cRemaining) {
  for (CTeamedAdapter* pMember : cMembers) {
    // With members A, B and C and B being removed, the new list holds A and C. For a team whose
    // sole member is being removed it stays empty.
    if (!pMember || pMember->m_sAdapterID == wsAdapterPath) continue;
    auto* pAdapter = new (std::nothrow) CAdapter;
    if (!pAdapter) continue;
    pAdapter->m_sAdapterID = pMember->m_sAdapterID;
    cRemaining.push_back(pAdapter);
  }
}

// Serves the case where the adapter is the team's last member. The adapter list is taken before
// the team goes, and both refresh calls run whether or not the removal worked; only
// TeamAPI_RemoveTeam sets the result.
bool RemoveWholeTeam(CAccesor* pAccesor, const std::wstring& wsTeamPath, const CTeam& cTeam,
                     CTeamedAdapters& cMembers) {
  CAdapters cAdapters;
  if (pAccesor->EnumerateAdapters(cAdapters) != S_OK)
    gTAVODebug.Error(kSourceFile, __LINE__, L"EnumerateAdapters() call FAILED");
  bool bCancelled = false;
  const bool bResult = TeamAPI_RemoveTeam(wsTeamPath, cTeam.m_sName.c_str(), pAccesor, &bCancelled, false);
  UpdateRefreshFlag_AfterModifyTeam(cMembers);
  RefreshTeamingTab_ForAllAdapters(cAdapters);
  return bResult;
}

bool TakeMemberOut(CAccesor* pAccesor, const std::wstring& wsTeamPath, const wchar_t* pszTeamId,
                   CTeamedAdapters& cMembers, CAdapters& cRemaining) {
  bool bReboot = false;
  {
    // The inner block ends the wait cursor before the reboot prompt, so the user answers with the
    // arrow back.
    CWaitCursor cWait;
    auto pfnModify = SiblingExport<PfnTEAM_ModifyMemberList>(LoadTeamService(), "TEAM_ModifyMemberList");
    if (!pfnModify) return false;
    if (pfnModify(pAccesor, wsTeamPath, cMembers, cRemaining, false, &bReboot)) {
      auto pfnRefresh = SiblingExport<PfnTEAM_RefreshTEAMCustomPages>(LoadTeamService(), "TEAM_RefreshTEAMCustomPages");
      if (!pfnRefresh) return false;
      pfnRefresh(pszTeamId, 0, DEVICE_STATE_USABLE, false);
    }
  }
  PromptRebootWhenNeeded(bReboot);
  return true;
}

// Two VLANs of which one is the untagged VLAN 0.
bool HasUntaggedOfTwo(const CVLANs& cVLANs) {
  // The size test comes first because both indexes below rely on it. VLANs 0 and 5 give true, 5
  // and 7 give false, and a null entry does not count as untagged.
  if (cVLANs.size() != 2) return false;
  auto untagged = [](const CVLAN* pVLAN) { return pVLAN && pVLAN->m_nVLANNumber == kUntaggedVLAN; };
  return untagged(cVLANs[0]) || untagged(cVLANs[1]);
}

}  // namespace

// A chain of early returns, each made through finish so that lResult, whose address the trace was
// given, holds the same code the caller gets. A mutex that is not held refuses the removal, while
// a missing provider connection or device GUID lets it go on.
DWORD TAVO_DIF_REMOVE_Handler(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  long lResult = NO_ERROR;
  CQorFunctionTrace cTrace(L"TAVO_DIF_REMOVE_Handler", &lResult);
  auto finish = [&lResult](DWORD dwResult) {
    lResult = static_cast<long>(dwResult);
    return dwResult;
  };
  if (AreRemovalChecksTurnedOff()) return finish(NO_ERROR);
  // An abandoned mutex refuses too; the holder gives back what the wait gained.
  MultiMutexHolder cMutex;
  if (!cMutex.IsHeld()) {
    DisplayMessage(nullptr, IDS_TEAMING_CAPTION, IDS_OPERATION_IN_PROGRESS, DISPLAY_MESSAGE_WARNING);
    return finish(kRemovalRefused);
  }
  // Without the provider the checks cannot be made: the removal goes on.
  TAVOCOMInit cCom;
  // Declared after cMutex and cCom and so destroyed before them: the accessor is disconnected
  // while COM is still up and the mutex still held.
  CRemovalAccesor cAccesor;
  if (!cAccesor.Get() || !cCom.IsInitialised() || !cAccesor.Connect()) return finish(NO_ERROR);
  wchar_t szId[kDeviceGuidChars] = L"";
  if (!GetDeviceGUID(hDevInfo, pDevInfoData, szId)) return finish(NO_ERROR);
  if (IsThisAdapterDevice(hDevInfo, pDevInfoData)) return finish(RemoveAdapter(cAccesor.Get(), szId));
  // 3 stands for neither kind. Unless CheckForVirtualAdapter writes 1 for a team or 2 for a VLAN,
  // the handler falls through to NO_ERROR.
  DWORD dwKind = 3;
  CheckForVirtualAdapter(hDevInfo, pDevInfoData, &dwKind);
  if (dwKind == 1) return finish(RemoveTeam(cAccesor.Get(), szId));
  if (dwKind == 2) return finish(RemoveVLAN(hDevInfo, pDevInfoData, cAccesor.Get(), szId));
  return finish(NO_ERROR);
}

bool DoesDeviceHaveRemotePagingFile(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"DoesDeviceHaveRemotePagingFile", &bResult);
  bResult = AskAboutAdapter(hDevInfo, pDevInfoData, [](CAccesor& cAccesor, const std::wstring& wsPath) {
    // Starts as false, so a call that writes nothing reads as no paging file on the target.
    bool bHas = false;
    cAccesor.IsFcoePagingFileLocatedOnTarget(wsPath, &bHas);
    return bHas;
  });
  return bResult;
}

bool IsDeviceFcoeBooted(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsDeviceFcoeBooted", &bResult);
  bResult = AskAboutAdapter(hDevInfo, pDevInfoData, [](CAccesor& cAccesor, const std::wstring& wsPath) {
    ULONGLONG ullWarnings = 0;
    cAccesor.GetAdapterBootWarnings(wsPath, &ullWarnings);
    // Only bit 3 counts, whatever other warnings are set: 0x0C gives true, 0x17 gives false.
    return (ullWarnings & 0x8) != 0;
  });
  return bResult;
}

// An adapter that is in no team may go. For a teamed one the answer is that of
// CheckForRemoveAdapPossible, which also changes the team, so a call to this function can have
// lasting effects. A null accessor or a failed enumeration refuses.
bool IsAdapterRemovalAllowed(CAccesor* pAccesor, const std::wstring& wsAdapterPath) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsAdapterRemovalAllowed", &bResult);
  if (!pAccesor) return bResult;
  CAdapterPorts cPorts;
  if (pAccesor->EnumerateOtherPortOfAdapter(wsAdapterPath, cPorts) != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"EnumerateOtherPortOfAdapter() call FAILED");
    return bResult;
  }
  for (CAdapterPort* pPort : cPorts) {
    // Only a port whose path equals the adapter's own counts, so a teamed port of another path
    // does not matter. The first match decides and ends the loop.
    if (!pPort || pPort->m_sAdapterPath != wsAdapterPath || !pPort->m_bIsTeamed) continue;
    gTAVODebug.Print(L"Adapter is teamed, checking if the same can be removed");
    bResult = CheckForRemoveAdapPossible(pAccesor, wsAdapterPath, pPort->m_sTeamPath);
    return bResult;
  }
  bResult = true;
  return bResult;
}

// More than a check: true means the adapter has been through TakeMemberOut or its whole team has
// been removed. The refusals, the provider's validation and the user's questions all come before
// that change, so each early return up to there leaves the team as it was.
bool CheckForRemoveAdapPossible(CAccesor* pAccesor, const std::wstring& wsAdapterPath,
                                const std::wstring& wsTeamPath) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"CheckForRemoveAdapPossible", &bResult);
  if (!LoadTeamService()) return bResult;
  auto pfnGetMembers = SiblingExport<PfnTEAM_GetMemberAdapters>(LoadTeamService(), "TEAM_GetMemberAdapters");
  if (!pfnGetMembers) return bResult;
  CTeamedAdapters cMembers;
  pfnGetMembers(pAccesor, wsTeamPath, cMembers);
  CAdapters cRemaining;
  RemainingMembers(cMembers, wsAdapterPath, cRemaining);
  CTeam cTeam;
  if (pAccesor->GetTeamInfo(wsTeamPath, cTeam) != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ERROR:  GetTeamInfo returned error");
    return bResult;
  }
  if (cTeam.m_bBoundToHyperV) {
    bool bPrimary = false;
    pAccesor->IsPrimaryTeamMember(wsAdapterPath, &bPrimary);
    // In a team bound to Hyper-V the primary member is turned away with a message; the other
    // members go on to the validation.
    if (bPrimary) {
      ShowRemovalBox(IDS_REMOVAL_CAPTION, IDS_HYPERV_PRIMARY_MEMBER, MB_OK | MB_ICONWARNING);
      return bResult;
    }
  }
  std::vector<WarningMessage> vWarnings;
  // The provider is given the present and the planned member list. Its objections come back in
  // vWarnings, while a status other than S_OK refuses outright.
  if (pAccesor->ValidateAddAdapters(cTeam.m_sPath, cTeam.m_nTeamingMode, cMembers, cRemaining, vWarnings) != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ERROR:  ValidateAddAdapters returned error");
    return bResult;
  }
  wchar_t szTeamId[MAX_PATH] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szTeamId, cTeam.m_sName.c_str());
  CQorString sCaption;
  sCaption.LoadStringW(gTAVOGlobalVariable.m_hInstTAVOLang, IDS_REMOVAL_CAPTION);
  auto pfnDisplayWarnings = SiblingExport<PfnTEAM_DisplayWarnings>(LoadTeamService(), "TEAM_DisplayWarnings");
  if (!pfnDisplayWarnings) return bResult;
  // The result is kept because it picks the path further down: the whole team is removed if the
  // code was in the list, otherwise just this member is taken out.
  const bool bLastMember = RemoveWarningCode(vWarnings, kLastMemberWarning) != FALSE;
  bool bFlag = false;
  if (!pfnDisplayWarnings(nullptr, sCaption.c_str(), &vWarnings, &bFlag)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"adapter will not be removed");
    return bResult;
  }
  if (bLastMember) {
    // No is the default button, so pressing Enter without reading keeps the team.
    if (AskRemoval(IDS_REMOVAL_CAPTION, IDS_REMOVE_WHOLE_TEAM, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return bResult;
    bResult = RemoveWholeTeam(pAccesor, wsTeamPath, cTeam, cMembers);
    return bResult;
  }
  bResult = TakeMemberOut(pAccesor, wsTeamPath, szTeamId, cMembers, cRemaining);
  return bResult;
}

// False has two meanings, told apart by *pbCancelled, which must not be null: the user cancelled,
// or a step failed. Having nothing to do counts as success, and that covers a null accessor, a
// library or export that is not there, and an adapter without VLANs.
bool HandleRemoveVLANOnAdapter_IfExists(CAccesor* pAccesor, const wchar_t*, const std::wstring& wsAdapterPath,
                                        bool bBeginApply, bool* pbCancelled, bool bShowWarning) {
  bool bResult = true;
  CQorFunctionTrace cTrace(L"HandleRemoveVLANOnAdapter_IfExists", &bResult);
  *pbCancelled = false;
  if (!pAccesor || !LoadVLANService()) return bResult;
  auto pfnEnumerate = SiblingExport<PfnVLAN_EnumerateVLANsOfAdapter>(LoadVLANService(), "VLAN_EnumerateVLANsOfAdapter");
  if (!pfnEnumerate) return bResult;
  CVLANs cVLANs;
  pfnEnumerate(pAccesor, wsAdapterPath, cVLANs);
  if (cVLANs.empty()) return bResult;
  if (bShowWarning &&
      AskRemoval(IDS_REMOVAL_CAPTION, IDS_ADAPTER_VLANS_REMOVED, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
    *pbCancelled = true;
    bResult = false;
    return bResult;
  }
  // Opened only after the user has agreed, so a cancel leaves no apply pending. The loop below has
  // no early return, which keeps this call paired with ApplyDone.
  if (bBeginApply && pAccesor->BeginApply() != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"BeginApply() call FAILED");
    bResult = false;
    return bResult;
  }
  for (CVLAN* pVLAN : cVLANs) {
    if (!pVLAN) continue;
    VLANAPI_GetVLANInfo(pAccesor, pVLAN->m_sPath, *pVLAN);
    wchar_t szTitle[MAX_PATH] = L"";
    wchar_t szId[MAX_PATH] = L"";
    // Caption and name are copied before the removal, because the page update after it still needs
    // both.
    QorSafeCopy(kSourceFile, __LINE__, szTitle, pVLAN->m_sCaption.c_str());
    QorSafeCopy(kSourceFile, __LINE__, szId, pVLAN->m_sName.c_str());
    // A library without the removal leaves the VLAN behind: that fails the removal.
    auto pfnRemove = SiblingExport<PfnVLAN_RemoveVLAN>(LoadVLANService(), "VLAN_RemoveVLAN");
    bool bReboot = false;
    if (!pfnRemove || !pfnRemove(std::wstring(pVLAN->m_sPath), CQorString(szId), pAccesor, true, &bReboot)) {
      // One failure does not stop the others: if the second of three VLANs cannot be removed, the
      // third is still tried and the final result is false.
      bResult = false;
      continue;
    }
    // Reached only for a VLAN whose removal succeeded, so the pages are not told about one that
    // stayed.
    HandleFor_DevStateUpdate(pAccesor, 2, szTitle, szId, 0);
  }
  if (bBeginApply) {
    bool bReboot = false;
    // Runs even when some VLANs failed, since the apply was begun for all of them. A success here
    // does not turn an earlier false back into true.
    if (pAccesor->ApplyDone(&bReboot) == S_OK) {
      PromptRebootWhenNeeded(bReboot);
    } else {
      gTAVODebug.Error(kSourceFile, __LINE__, L"ApplyDone() call FAILED");
      bResult = false;
    }
  }
  return bResult;
}

// Returns true when the VLAN is the last one, or the last tagged one, of its parent, whatever the
// user answers. The answer goes to *pbUserSelection, which is written only for No, so the caller
// must set it to true beforehand. The parent's id and kind are filled in even if the VLAN library
// does not load.
bool PromptUser_ForLastVLANRemoval(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, CAccesor* pAccesor,
                                   bool* pbUserSelection, CQorString* psParentId, UINT* puParentKind,
                                   int nVLANNumber) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"PromptUser_ForLastVLANRemoval", &bResult);
  std::wstring wsParentId;
  *puParentKind = GetParentKeyForVLAN(hDevInfo, pDevInfoData, wsParentId);
  *psParentId = wsParentId;
  if (!LoadVLANService()) return bResult;
  CVLANs cVLANs;
  std::wstring wsPath;
  // Kind 0 is an adapter and kind 1 a team, each with its own path lookup and enumeration. With
  // another kind the list stays empty and no question is asked.
  if (*puParentKind == 0) {
    Qor2TAVO::GetAdapterID(psParentId->c_str(), wsPath, pAccesor);
    auto pfnEnumerate =
        SiblingExport<PfnVLAN_EnumerateVLANsOfAdapter>(LoadVLANService(), "VLAN_EnumerateVLANsOfAdapter");
    if (pfnEnumerate) pfnEnumerate(pAccesor, wsPath, cVLANs);
  } else if (*puParentKind == 1) {
    TeamAPI_GetTeamID(psParentId->c_str(), wsPath, pAccesor);
    if (auto pfnEnumerate = SiblingExport<PfnVLAN_EnumerateVLANsOfTeam>(LoadVLANService(), "VLAN_EnumerateVLANsOfTeam"))
      pfnEnumerate(pAccesor, wsPath, cVLANs);
  }
  UINT uTextId = 0;
  // A single VLAN always brings a question, with a text of its own when DisplayQoSMessage says so.
  // With VLANs 0 and 5, removing 5 asks about the last tagged VLAN while removing 0 asks nothing;
  // three or more VLANs ask nothing either.
  if (cVLANs.size() == 1) {
    CCommonVLANDeviceInfo cParent;
    uTextId = cParent.DisplayQoSMessage(wsPath, pAccesor) ? IDS_LAST_VLAN_QOS : IDS_LAST_VLAN;
  } else if (HasUntaggedOfTwo(cVLANs) && nVLANNumber != kUntaggedVLAN) {
    uTextId = IDS_LAST_TAGGED_VLAN;
  }
  if (!uTextId) return bResult;
  if (AskRemoval(IDS_VLAN_CAPTION, uTextId, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDNO)
    *pbUserSelection = false;
  bResult = true;
  return bResult;
}

bool IsAdapUnistallSupported(const wchar_t* pszNetCfgInstanceID) {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"IsAdapUnistallSupported", &bResult);
  if (!pszNetCfgInstanceID) gTAVODebug.Error(kSourceFile, __LINE__, L"pszNetCfgInstanceID is NULL");
  // The answer is the reverse of the custom page's in-use state, so an adapter that is in use
  // there cannot be uninstalled.
  bResult = !gTAVOCustomPage.IsAdapterInUse(pszNetCfgInstanceID);
  return bResult;
}

void SetCharacteristicVal(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  CQorFunctionTrace cTrace(L"SetCharacteristicVal");
  HKEY hKey = SetupDiOpenDevRegKey(hDevInfo, pDevInfoData, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_ALL_ACCESS);
  // SetupDiOpenDevRegKey reports failure as INVALID_HANDLE_VALUE, not as null, so a null test
  // would miss it.
  if (hKey == INVALID_HANDLE_VALUE) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetupDiOpenDevRegKey for hVlanKey FAILED");
    return;
  }
  DWORD dwCharacteristics = 0;
  DWORD cbValue = sizeof(dwCharacteristics);
  DWORD dwType = 0;
  if (RegQueryValueExW(hKey, L"Characteristics", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwCharacteristics),
                       &cbValue) != ERROR_SUCCESS) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"RegQueryValueEx for hVlanKey FAILED");
  } else {
    // Called only when the value was read; otherwise the initial 0 would stand in for the real
    // characteristics.
    UpdateReg_ForVirDevRemoval(&hKey, &dwCharacteristics);
  }
  RegCloseKey(hKey);
}

void UpdateReg_ForVirDevRemoval(HKEY* phKey, DWORD* pdwCharacteristics) {
  // With the bit clear the registry is not written at all. Otherwise only that bit goes and the
  // rest are kept: 0x29 becomes 0x09. The caller's variable changes along with the stored value.
  if (!(*pdwCharacteristics & kNotUserRemovable)) return;
  gTAVODebug.Print(L"miniport charx are not user remvble.");
  *pdwCharacteristics &= ~kNotUserRemovable;
  if (RegSetValueExW(*phKey, L"Characteristics", 0, REG_DWORD, reinterpret_cast<const BYTE*>(pdwCharacteristics),
                     sizeof(DWORD)) != ERROR_SUCCESS)
    gTAVODebug.Error(kSourceFile, __LINE__, L"unable to set miniport characteristic");
}

// True only when the semaphore exists and a count can be taken from it at once. A missing
// semaphore and one whose count is 0 both give false.
bool HasApplyBeenStarted() {
  bool bResult = false;
  CQorFunctionTrace cTrace(L"HasApplyBeenStarted", &bResult);
  // Not inheritable: no child process of the caller needs it.
  CHandle hSemaphore(OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, kApplySemaphoreName));
  if (!hSemaphore) {
    gTAVODebug.Print(L"HasApplyBeenStarted() OpenSemaphore() failed, no apply in progress");
    return bResult;
  }
  // The zero timeout makes this a poll that never blocks. A successful wait takes one count, which
  // the release below must give back or the semaphore would stay one short.
  if (WaitForSingleObject(hSemaphore, 0) != WAIT_OBJECT_0) return bResult;
  bResult = true;
  if (!ReleaseSemaphore(hSemaphore, 1, nullptr))
    gTAVODebug.Error(kSourceFile, __LINE__, L"ReleaseSemaphore FAILED: %u", GetLastError());
  return bResult;
}

// Appends to both vectors without clearing them, so the caller should pass empty ones to get just
// this result. The captions cover all the teams, the member names only the team with the given id.
// Without a connection both stay as they were.
void FillAllTeamNames(std::vector<CQorString>& vTeamCaptions, std::vector<CQorString>& vMemberNames,
                      const wchar_t* pszTeamNetCfgInstanceId) {
  CQorFunctionTrace cTrace(L"FillAllTeamNames");
  // Made first, gone last: the accessor is disconnected while COM still runs.
  TAVOCOMInit cCom;
  CRemovalAccesor cAccesor;
  if (!cAccesor.Get() || !cCom.IsInitialised() || !cAccesor.Connect()) return;
  CTeams cTeams;
  cAccesor.Get()->EnumerateTeams(cTeams);
  for (CTeam* pTeam : cTeams)
    if (pTeam) vTeamCaptions.push_back(pTeam->m_sCaption);
  std::wstring wsTeamPath;
  TeamAPI_GetTeamID(pszTeamNetCfgInstanceId, wsTeamPath, cAccesor.Get());
  CTeamedAdapters cMembers;
  TeamAPI_GetMemberAdapters(cAccesor.Get(), wsTeamPath, cMembers);
  for (CTeamedAdapter* pMember : cMembers)
    if (pMember) vMemberNames.push_back(pMember->m_sOriginalDisplayName);
}

BOOL DoesStringMatchStringResource(HINSTANCE hModule, UINT uStringId, const wchar_t* pszString, size_t* pcchMax) {
  CQorFunctionTrace cTrace(L"DoesStringMatchStringResource");
  // An empty string is rejected like a null one, so it never matches a resource. The order
  // matters: pcchMax is tested before it is read as the bound for the length.
  if (!pszString || !pcchMax || wcsnlen(pszString, *pcchMax) == 0) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DoesStringMatchStringResource : Invalid parameter - pszString");
    return FALSE;
  }
  if (!hModule) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DoesStringMatchStringResource : Invalid parameter - hInstance");
    return FALSE;
  }
  wchar_t szLoaded[MAX_PATH] = L"";
  // LoadStringW returns 0 for an id that does not exist or for an empty resource, and both count
  // as no match. The comparison that follows is case-sensitive.
  if (LoadStringW(hModule, uStringId, szLoaded, MAX_PATH) <= 0) return FALSE;
  const bool bMatch = wcscmp(pszString, szLoaded) == 0;
  gTAVODebug.Print(L"String %u %s %s", uStringId, bMatch ? L"matches" : L"does not match", pszString);
  return bMatch ? TRUE : FALSE;
}
