/*
 * Reaches the teaming and VLAN libraries at run time: a wrapper loads the DLL if needed, looks up
 * one export by name and forwards its arguments. The handles are kept in gTAVOGlobalVariable and
 * are not freed here. A missing library or export is logged and turns into a neutral result, which
 * is an untouched output, status 0 or false. The two removal wrappers also ask the user about a
 * restart before they return.
 */
#include "siblinglibs.h"

#include "helper.h"
#include "qor2tavo.h"
#include "qordebug.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\siblinglibs.cpp";

// Loads the library into its global handle when that is still null.
HMODULE LoadOnce(HMODULE& hLibrary, const wchar_t* pszLibrary) {
  // The parameter is a reference to the global handle, so a successful load is kept for later
  // calls. A failed one leaves it null, and the next call tries again.
  if (!hLibrary) hLibrary = CHelper().TVLoadLibrary(pszLibrary);
  if (!hLibrary) gTAVODebug.Error(kSourceFile, __LINE__, L"LoadLibrary for %s FAILED", pszLibrary);
  return hLibrary;
}

// A function of a sibling library, looked up at each call; null (logged) when the
// library or the function is missing.
template <class TFunction>
TFunction SiblingFunction(HMODULE (*pfnLoad)(), const char* pszName) {
  HMODULE hLibrary = pfnLoad();
  // LoadOnce has already logged the null handle, so no lookup is tried.
  if (!hLibrary) return nullptr;
  return SiblingExport<TFunction>(hLibrary, pszName);
}

// GetProcAddress matches the name alone. TFunction must therefore agree with the export's real
// signature and calling convention, as a mismatch would still compile.
template <class TFunction>
TFunction TeamFunction(const char* pszName) {
  return SiblingFunction<TFunction>(LoadTeamService, pszName);
}

template <class TFunction>
TFunction VLANFunction(const char* pszName) {
  return SiblingFunction<TFunction>(LoadVLANService, pszName);
}

// A removal that needs a restart leaves the asking to SetupAPI's own prompt.
void PromptRebootWhenNeeded(bool bReboot) {
  // With a null file queue SetupAPI takes the restart as needed and asks at once, so bReboot is
  // the only check.
  if (bReboot) SetupPromptReboot(nullptr, nullptr, FALSE);
}

}  // namespace

FARPROC GetSiblingExport(HMODULE hLibrary, const char* pszName) {
  if (!hLibrary) {
    // %S prints the narrow export name in a wide format. A null handle cannot say which library it
    // was, so the function's name is logged.
    gTAVODebug.Error(kSourceFile, __LINE__, L"The library of %S is not loaded", pszName);
    return nullptr;
  }
  FARPROC pfnFound = GetProcAddress(hLibrary, pszName);
  if (!pfnFound) gTAVODebug.Error(kSourceFile, __LINE__, L"GetProcAddress for %S FAILED", pszName);
  return pfnFound;
}

HMODULE LoadTeamService() { return LoadOnce(gTAVOGlobalVariable.m_hInstTeamPane, L"TAVO\\TeamPane.dll"); }

HMODULE LoadVLANService() { return LoadOnce(gTAVOGlobalVariable.m_hInstVLANPane, L"TAVO\\VLANPane.dll"); }

void TeamAPI_GetTeamID(const wchar_t* pszNetCfgInstanceId, std::wstring& wsTeamId, CAccesor* pAccesor) {
  if (!pszNetCfgInstanceId || !pAccesor) return;
  if (auto pfnGetTeamID = TeamFunction<PfnTEAM_GetTeamID>("TEAM_GetTeamID"))
    pfnGetTeamID(pAccesor, pszNetCfgInstanceId, wsTeamId);
}

BYTE TeamAPI_GetTeamStatus(const std::wstring& wsTeamId, CAccesor* pAccesor) {
  // The caller cannot tell a real status of 0 from a missing accessor, library or export.
  BYTE bStatus = 0;
  if (!pAccesor) return bStatus;
  if (auto pfnGetTeamStatus = TeamFunction<PfnTEAM_GetTeamStatus>("TEAM_GetTeamStatus"))
    pfnGetTeamStatus(pAccesor, wsTeamId, &bStatus);
  return bStatus;
}

void TeamAPI_GetMemberAdapters(CAccesor* pAccesor, const std::wstring& wsTeamId, CTeamedAdapters& cMembers) {
  if (auto pfnGetMembers = TeamFunction<PfnTEAM_GetMemberAdapters>("TEAM_GetMemberAdapters"))
    pfnGetMembers(pAccesor, wsTeamId, cMembers);
}

bool TeamAPI_RemoveTeam(const std::wstring& wsTeamId, const wchar_t* pszNetCfgInstanceId, CAccesor* pAccesor,
                        bool* pbCancelled, bool bTeamDeviceRemoved) {
  if (!pszNetCfgInstanceId || !pAccesor) return false;
  auto pfnRemoveTeam = TeamFunction<PfnTEAM_RemoveTeam>("TEAM_RemoveTeam");
  if (!pfnRemoveTeam) return false;
  // Starts as false, so an export that returns early without writing it causes no prompt.
  bool bReboot = false;
  bool bRemoved = pfnRemoveTeam(nullptr, wsTeamId, pszNetCfgInstanceId, pAccesor, &bReboot, pbCancelled, false,
                                bTeamDeviceRemoved, gAppModule.GetModuleInstance(), true);
  // Depends on bReboot alone: a removal that reports failure can still ask for a restart. The
  // caller gets the result only after the user has answered.
  PromptRebootWhenNeeded(bReboot);
  return bRemoved;
}

void VLANAPI_GetVLANID(const wchar_t* pszNetCfgInstanceId, std::wstring& wsVLANId, CAccesor* pAccesor) {
  if (!pszNetCfgInstanceId || !pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"VLANAPI_GetVLANID: no NetCfgInstanceId or no accessor");
    return;
  }
  // When the export is missing, wsVLANId keeps what the caller put in it.
  if (auto pfnGetVLANID = VLANFunction<PfnVLAN_GetVLANID>("VLAN_GetVLANID"))
    pfnGetVLANID(pAccesor, pszNetCfgInstanceId, wsVLANId);
}

BYTE VLANAPI_GetVlanStatus(const std::wstring& wsVLANId, CAccesor* pAccesor) {
  BYTE bStatus = 0;
  if (auto pfnGetVlanStatus = VLANFunction<PfnVLAN_GetVlanStatus>("VLAN_GetVlanStatus"))
    pfnGetVlanStatus(pAccesor, wsVLANId, &bStatus);
  return bStatus;
}

bool VLANAPI_GetVLANInfo(CAccesor* pAccesor, const std::wstring& wsVLANId, CVLAN& cVLAN) {
  auto pfnGetVLANInfo = VLANFunction<PfnVLAN_GetVLANInfo>("VLAN_GetVLANInfo");
  // The pointer is tested first, so false means either a missing export or a failed read.
  return pfnGetVLANInfo && pfnGetVLANInfo(pAccesor, wsVLANId, cVLAN);
}

bool VlanAPI_RemoveVLAN(const std::wstring& wsVLANId, const wchar_t* pszNetCfgInstanceId, CAccesor* pAccesor) {
  if (!pszNetCfgInstanceId) return false;
  auto pfnRemoveVLAN = VLANFunction<PfnVLAN_RemoveVLAN>("VLAN_RemoveVLAN");
  if (!pfnRemoveVLAN) return false;
  bool bReboot = false;
  bool bRemoved = pfnRemoveVLAN(wsVLANId, pszNetCfgInstanceId, pAccesor, false, &bReboot);
  PromptRebootWhenNeeded(bReboot);
  return bRemoved;
}
