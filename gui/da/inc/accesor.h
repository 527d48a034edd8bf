#pragma once
// One connection of the module to the maker's WMI provider on the local machine. Every
// data-access operation is a member and returns an HRESULT. Users construct it on
// "127.0.0.1", call InitAccesor, call operations, call UninitAccesor and delete it, all
// on one thread that has initialised COM in the apartment model; each such thread
// builds its own connection.
//
// The object keeps no provider interface: InitAccesor registers the service, the
// provider's core service and the context in the process's Global Interface Table and
// keeps their cookies, and every operation fetches them afresh for the calling thread's
// apartment (CAccesorCall) and releases them when it is done.
//
// The members are grouped by topic below; each topic's definitions live in a source of
// their own (accesor.cpp for the connection, accesor_<topic>.cpp for the others).
#include <windows.h>

#include <atlbase.h>
#include <comutil.h>
#include <objidl.h>
#include <wbemidl.h>

#include <string>
#include <vector>

#include "adapterpciinfo.h"
#include "qorstring.h"
#include "setting.h"
#include "settingtypes.h"
#include "warningpartition.h"

class CAccesorCall;
class CAdapter;
class CAdapterPorts;
class CAdapters;
class CTeam;
class CTeamedAdapters;
class CTeams;
class CVLAN;
class CVLANs;

// The iSCSI answer of an adapter (GetiSCSI_Info). iSCSI counts as enabled when all
// three flags are set and the status is 2 or 3.
struct AdapteriSCSIInfo {
  bool bIsiSCSIOS = false;
  bool bIsiSCSIPatch = false;
  bool bIsiSCSIHotFix = false;
  int iSCSIStatus = 0;
};

class CAccesor {
 public:
  // ---- Connection (accesor.cpp) ------------------------------------------------------

  // Unconnected; (re)configures the data-access log gAccesorDebug.
  explicit CAccesor(std::wstring sMachineName);
  // Shares the source's registrations and client set: UninitAccesor on either ends both.
  CAccesor(const CAccesor& cOther);
  CAccesor& operator=(const CAccesor&) = delete;
  // Revokes nothing; that is UninitAccesor's job.
  virtual ~CAccesor();

  // Connects to the provider's namespace (the registry's Namespace, else
  // \ROOT\BramoxQOR2) in the module's locale and registers the connection's interfaces.
  // A failure leaves the object unconnected.
  HRESULT InitAccesor();
  // Revokes the registrations; S_OK always, also when there were none.
  HRESULT UninitAccesor();
  // The service for the calling thread with its security blanket, one reference for the
  // caller, or null.
  IWbemServices* GetWbemService();
  // The provider's core-service instance (class Sulan_NetService), one reference for the
  // caller, or null.
  IWbemClassObject* GetNetService();

  // ---- Context and client sets (accesor_context.cpp) ----------------------------------

  // Masks of ChangeContext: all data, or (any other mask with this bit) keys only; other
  // masks go to the provider as "Sulan_PartialData".
  static constexpr DWORD kPartialDataAll = 0xFFFFFFFF;
  static constexpr DWORD kPartialDataKeysOnly = 0x80;

  // The connection's context with "ClientSetId" stamped to the open client set (0
  // outside a transaction); one reference for the caller, or null.
  IWbemContext* GetContext();
  // Sets the partial-retrieval values for the mask and, when not 0, the client set;
  // S_OK always, nothing done for a null context. Operations narrow the context through
  // CPartialDataScope, which sets it back to all data on every way out.
  HRESULT ChangeContext(IWbemContext* pContext, DWORD dwMask, DWORD dwClientSetId);

  // ---- Apply transaction (accesor_transaction.cpp) ------------------------------------

  // Opens a client set: the provider's handle is kept and stamped into every later call
  // of this connection. A handle that is not a 32-bit integer is a failure.
  HRESULT BeginApply();
  // Applies the client set and closes it; *pbReboot tells whether the machine must
  // restart (false on every failure). A failure leaves the set open.
  HRESULT ApplyDone(bool* pbReboot);

  // ---- Object paths (accesor_paths.cpp) ------------------------------------------------

  // sFullPath := \\<computer name>\ROOT\BramoxQOR2:<relative path>, the name read anew.
  static void AddNamespacePrefix(const std::wstring& sRelativePath, std::wstring& sFullPath);

  // ---- Reading settings (accesor_settings.cpp, accesor_settings_load.cpp) ---------------

  // Each loader fills a new or cleared setting of its kind from the provider's instance
  // of that kind, then saves its baseline. A failed read is returned at once; what was
  // read before stays in the setting, whose owner decides what becomes of it.
  HRESULT GetEnumSetting(IWbemClassObject* pIWbemSetting, CSettingEnum* pSettingEnum);
  HRESULT GetIntSetting(IWbemClassObject* pIWbemSetting, CSettingInt* pSettingInt);
  HRESULT GetMultiSetting(IWbemClassObject* pIWbemSetting, CSettingMultiSelection* pSettingMulti);
  HRESULT GetSliderSetting(IWbemClassObject* pIWbemSetting, CSettingSlider* pSettingSlider);
  HRESULT GetStringSetting(IWbemClassObject* pIWbemSetting, CSettingString* pSettingString);
  HRESULT GetMultiStringSetting(IWbemClassObject* pIWbemSetting, CSettingMultiString* pSettingString);
  // The members every setting has (the loaders' first step).
  HRESULT GetSetting(IWbemClassObject* pIWbemSetting, CSetting* pSetting);
  // The text that the class's "Values" qualifier gives the instance's integer property
  // through "ValueMap"; empty whenever there is none, and never a failure.
  std::wstring GetDisplayStringFromValueMap(IWbemClassObject* pInstance, BSTR& bstrClassName,
                                            const std::wstring& wsPropertyName);

  // Appends one typed setting per instance of the class whose ParentId (and, when given,
  // Caption) matches, in the provider's order, with the partial-data mask in force. On a
  // failure during the enumeration the settings read before stay and the failure is
  // returned. Inside an open transaction the query runs in its client set and leaves it
  // open; otherwise it is a transaction of its own.
  HRESULT GetSettingFromClassOnAdapter(_bstr_t bstrClassName, _bstr_t bstrParentId, _bstr_t bstrCaption,
                                       CSettings& rSettings, DWORD dwMask);
  HRESULT GetSettingFromClassOnAdapter(_bstr_t bstrClassName, _bstr_t bstrParentId, _bstr_t bstrCaption,
                                       CSettings& rSettings);
  // Empty the list, then load the settings of the device named by its object path (an
  // adapter's __PATH, a team's, a VLAN's); E_FAIL for an empty path or one that does not
  // parse.
  HRESULT GetAdapterSettings(const std::wstring& wsAdapterID, CSettings& rSettings, DWORD dwMask);
  HRESULT GetAdapterSettings(const std::wstring& wsAdapterID, CSettings& rSettings);
  HRESULT GetAdapterSriovSettings(std::wstring wsAdapterID, CSettings& rSettings);
  HRESULT GetAdapterVMQSettings(std::wstring wsAdapterID, CSettings& rSettings);
  HRESULT GetTeamSettings(const std::wstring& wsTeamID, CSettings& rSettings);
  HRESULT GetVlanSettings(const std::wstring& wsVlanID, CSettings& rSettings);
  // Reads one enumerated setting of the adapter (its DeviceID) again, by the name the
  // object carries, straight from its provider object: no transaction and no change of
  // the context, so it serves inside an open transaction. The object's values are cleared
  // first; WBEM_E_FAILED for a null or non-enumerated setting, an empty name or id.
  HRESULT GetAdapterSettingAsync(const std::wstring& wsAdapterGuid, CSetting* pSetting);

  // ---- Writing a setting (accesor_setsetting.cpp) --------------------------------------

  // Writes the setting's current value into the provider instance at wsSettingID (callers
  // pass m_sPath) inside the caller's transaction; on success the setting saves its
  // baseline, on failure it stays as it was, still modified.
  HRESULT SetSetting(const std::wstring& wsSettingID, CSetting& rSetting);
  // The writers of SetSetting: one number, one text, a list of texts; each waits for the
  // provider's final status, which is the result.
  HRESULT SetPropertyAsLong(IWbemClassObject* pInstance, _bstr_t& rbstrName, DWORD* pdwValue);
  HRESULT SetPropertyAsString(IWbemClassObject* pInstance, _bstr_t& rbstrName, _bstr_t& rbstrValue);
  HRESULT SetPropertyAsString(IWbemClassObject* pInstance, _bstr_t& rbstrName, std::vector<std::wstring>& vValues);

  // ---- Validation (accesor_validation.cpp) ------------------------------------------------

  // Each validation appends the provider's warning records to vWarnings, which is never
  // emptied here; a record whose MessageAction is 1 forbids the change it answers.
  //
  // The listed settings of an adapter (its object path) in one call, whether modified or
  // not; bSetValues goes to the provider as it is (0 checks only, 2 also stores inside the
  // open transaction). An empty list is S_OK without a call.
  HRESULT ValidateSettingsModification(const std::wstring& wsAdapterID, CSettings& rSettings,
                                       std::vector<WarningMessage>& vWarnings, int bSetValues);
  // One setting of the adapter (its DeviceID), checked by the setting's own provider
  // object; a multiple selection has no check and gives WBEM_E_FAILED before any call.
  HRESULT ValidateSettingModification(const CQorString& wsAdapterGuid, CSetting& rSetting,
                                      std::vector<WarningMessage>& vWarnings);
  // That check, then, when bSetValue and no record of the list forbids it, SetSetting.
  // A check that fails is returned and nothing is written.
  HRESULT ValidateAndSetSetting(const CQorString& wsAdapterGuid, CSetting& rSetting,
                                std::vector<WarningMessage>& vWarnings, bool bSetValue);

  // -- Teams and VLANs (accesor_teamvalidation.cpp)
  //
  // A setting of an adapter (its object path) that is checked by its team when its port
  // is teamed: *pbTeamed tells so before the provider is asked; a port that is not teamed
  // is S_OK with no call and no warning.
  HRESULT ValidateSetSetting(const std::wstring& wsAdapterID, bool* pbTeamed, const std::wstring& wsSettingName,
                             DWORD dwValue, std::vector<WarningMessage>& vWarnings);
  // A setting of the team (its object path). A failed check leaves no answer to read:
  // the result is then that of reading it.
  HRESULT ValidateSetSettingOnTeam(const std::wstring& wsTeamID, const std::wstring& wsSettingName, DWORD dwValue,
                                   std::vector<WarningMessage>& vWarnings);
  // A setting of the VLAN named by its GUID (the Name key of its Sulan_VLAN instance).
  HRESULT ValidateSetSettingOnVlan(const std::wstring& wsAdapterID, const std::wstring& wsSettingName, DWORD dwValue,
                                   std::vector<WarningMessage>& vWarnings);
  // A new member list of the team (its object path) under a teaming mode, 0 to 6; another
  // mode is E_FAIL before any call. The current members are not sent; the new ones go by
  // their object paths, in list order.
  HRESULT ValidateAddAdapters(const std::wstring& wsTeamID, UINT uTeamingMode, CTeamedAdapters& rCurrentMembers,
                              CAdapters& rNewMembers, std::vector<WarningMessage>& vWarnings);

  // ---- Teams -----------------------------------------------------------------------------

  // The teams and the members of a team come into lists that are emptied first; the
  // records read before a failure stay. A team id is the team's object path (__PATH).
  HRESULT EnumerateTeams(CTeams& rTeams);
  // Each member with its function and status in the team. A team id that is no object
  // path is refused (WBEM_E_INVALID_PARAMETER) before any query.
  HRESULT GetMemberAdapters(const std::wstring& wsTeamID, CTeamedAdapters& rMembers);
  // The fields read before a failure keep their new values.
  HRESULT GetTeamInfo(const std::wstring& wsTeamID, CTeam& rTeam);
  // *pbPrimary := whether the adapter (its object path) is its team's primary member;
  // untouched when it is in no team.
  HRESULT IsPrimaryTeamMember(const std::wstring& wsAdapterID, bool* pbPrimary);
  // The provider's teaming mode when it is one (0 to 6), else CTeam::kNoTeamingMode.
  static DWORD CheckTeamingMode(const LONG* plTeamingMode);

  // ---- VLANs (accesor_vlans.cpp) ---------------------------------------------------------

  // Append the VLANs of the adapter (its object path, by its DeviceID key) or of the team
  // (its object path, by its Name key; an id that is no path is the Name itself) to the
  // list, which is not emptied first. E_FAIL for an empty id or a path without that key.
  HRESULT EnumerateVLANsOfAdapter(const std::wstring& wsAdapterID, CVLANs& rVLANs);
  HRESULT EnumerateVLANsOfTeam(const std::wstring& wsTeamID, CVLANs& rVLANs);
  // The VLANs whose ParentID is the text, or every VLAN for an empty one. The first VLAN
  // that cannot be read ends the enumeration with its failure; those read before stay.
  HRESULT EnumerateVLANsOfComponent(const std::wstring& wsComponentID, CVLANs& rVLANs);
  // The VLAN's relative object path (with the system keys) from its GUID, its Name key;
  // no provider call. E_FAIL for an empty GUID.
  HRESULT GetVLANID(const std::wstring& wsGUID, std::wstring& wsVLANID);

  // ---- Adapter enumeration and identity ----------------------------------------------

  // Every physical adapter into the list, emptied first: path, names and DeviceID, and
  // on request the dynamic information and the capabilities (their failures only leave
  // the record without them). Records read before a failure stay.
  HRESULT EnumerateAdapters(CAdapters& rAdapters);
  HRESULT EnumerateAdaptersWithDetails(CAdapters& rAdapters, bool bDynamicInfo, bool bCapabilities);
  // Appends every port on the adapter's card (same SlotID) whose hardware is present,
  // the adapter itself included, with its team. A failed membership query is returned,
  // with the ports read before it kept.
  HRESULT EnumerateOtherPortOfAdapter(const std::wstring& wsAdapterID, CAdapterPorts& rPorts);
  // The adapter's full object path from its device GUID; no provider call, never fails.
  static HRESULT GetAdapterID(const std::wstring& wsDeviceGUID, std::wstring& wsAdapterID);
  // The device GUID (the DeviceID key) of an adapter's object path; no provider call.
  // WBEM_E_FAILED, with the GUID empty, for a path without one.
  static HRESULT GetGUI(const std::wstring& wsAdapterID, std::wstring& wsDeviceGUID);
  // Names, DeviceID and SlotID of the adapter into the record, which is not cleared
  // first: a null property leaves its field, and the first failure ends the reads.
  HRESULT GetAdapterBasicInfo(const std::wstring& wsAdapterID, CAdapter& rAdapter);

  // ---- Capabilities and status -----------------------------------------------------------

  // Give a record without one its capability block, from the instance's capability
  // codes; on failure the record keeps none.
  HRESULT GetAdapterCapabilities(const std::wstring& wsAdapterID, CAdapter& rAdapter);
  HRESULT PopulateAdapterCapabilities(IWbemClassObject* pInstance, CAdapter& rAdapter);
  // Give a record without one its dynamic information (speed, state, status values);
  // GetAdapterStatus fills only the state part. A record that has one is refused.
  HRESULT GetAdapterDynamicInfo(const std::wstring& wsAdapterID, CAdapter& rAdapter);
  HRESULT PopulateAdapterDynamicInfo(IWbemClassObject* pInstance, CAdapter& rAdapter);
  HRESULT GetAdapterStatus(const std::wstring& wsAdapterID, CAdapter& rAdapter);
  // The adapter's warning bits of the checks the mask selects; 0 unless the call succeeds.
  HRESULT GetAdapterWarnings(const std::wstring& wsAdapterID, UINT uMask, ULONGLONG* pullWarnings);
  HRESULT GetAdapterHardwareAlarms(const std::wstring& wsAdapterID, ULONGLONG* pullAlarms);
  HRESULT GetAdapterBootWarnings(const std::wstring& wsAdapterID, ULONGLONG* pullWarnings);
  // The members of the team (its object path) that are enabled; the result is that of
  // the last member's status read.
  HRESULT GetNumberEnabledMembers(const std::wstring& wsTeamID, UINT* puCount);
  // The provider's default prefix of team names; the text is kept when there is none.
  HRESULT GetTeamNamePrefix(std::wstring& wsPrefix);

  // ---- State and storage -----------------------------------------------------------------

  // The core service's state code and state bits of the adapter with that
  // NetCfgInstanceId; *puState is written only once the method has run (0xFFFFFFFF when
  // it answered none).
  HRESULT GetAdapterState(const std::wstring& wsNetCfgInstanceID, UINT* puState);
  HRESULT GetAdapterStateBitmask(const std::wstring& wsNetCfgInstanceID, UINT* puState);
  // Methods of the adapter at its object path; values read before a failure stay.
  // The device instance path of the adapter's FCoE host bus adapter; empty when none.
  HRESULT GetHbaPath(const std::wstring& wsAdapterID, std::wstring& wsHbaPath);
  // 0xFFFFFFFF for a number the provider does not give.
  HRESULT GetNDIS_Version(const std::wstring& wsAdapterID, UINT* puMajorVersion, UINT* puMinorVersion);
  // The record is cleared first; the first failure ends the call.
  HRESULT GetiSCSI_Info(const std::wstring& wsAdapterID, AdapteriSCSIInfo& rInfo);
  // *pbHasRemotePagingFile is written only after a successful read.
  HRESULT IsFcoePagingFileLocatedOnTarget(const std::wstring& wsAdapterID, bool* pbHasRemotePagingFile);

  // ---- Identify --------------------------------------------------------------------------

  // Blinks the adapter's identification light for nSeconds; 0 stops it. S_OK once the
  // provider has answered, whatever its ReturnValue.
  HRESULT IdentifyAdapter(const std::wstring& wsAdapterID, UINT nSeconds);

  // ---- Partitions and warnings (accesor_partitions.cpp, accesor_warnings.cpp) ----------

  // Appends the partitions of the port that the adapter with this device GUID sits on,
  // in the provider's order.
  HRESULT GetPartitionsForPort(const std::wstring& wsDeviceID, std::vector<Partition>& vPartitions);
  // The provider's answer to GetPartitionsForPort for the device GUID; the caller
  // releases *ppOutParams.
  HRESULT GetPartitionsWMIOutput(const std::wstring& wsDeviceID, IWbemClassObject** ppOutParams);
  // Sends new shares for the port's partitions and appends the provider's warnings. The
  // records are matched by position: record i gives its MinBWPercent and MaxBWPercent to
  // the provider's partition i, so the list must be the port's partitions in the
  // provider's order, as GetPartitionsForPort gives them; a list with fewer records than
  // the port has partitions is E_INVALIDARG and nothing is sent. A port without
  // partitions is S_OK with nothing sent. SetValuesOnNoError goes to the provider as it
  // is (0 validates only, 2 also stores the shares in the caller's client set).
  HRESULT ValidateAndSetBandwidthsForPort(const std::wstring& wsDeviceID, const std::vector<Partition>& vPartitions,
                                          std::vector<WarningMessage>& vWarnings, int SetValuesOnNoError);
  // Empties the list and loads the adapter's settings that performance profile 2 to 7
  // changes, each with the value the profile gives it; -1 (0xFFFFFFFF) for any other
  // profile, the list left as it was and the provider not asked.
  HRESULT GetProfileDetails(const std::wstring& wsAdapterID, int eProfileID, CSettings& rSettings);
  // Appends the provider's warnings about the whole system, of the kinds the partial-data
  // mask asks for; whatever happens, the context is back to all data afterwards. A
  // provider that cannot give them (a nonzero ReturnValue) is S_OK with nothing added.
  HRESULT GetWarnings(DWORD dwMask, std::vector<WarningMessage>& vWarnings);

  // ---- Hardware information (accesor_hardware.cpp) --------------------------------------

  // Fills the record from the adapter's instance (its full object path). Only what the
  // provider gives is overwritten, so a null property keeps the field's earlier value;
  // a failing read ends the call with its result, the fields before it holding their new
  // values. Enumerated numbers become the class's display texts (empty where it has
  // none); the link texts are read only on a "PCI Express" bus, and a PHYDevice of 0
  // gives no PHY text.
  HRESULT GetAdapterPCIInfo(const std::wstring& wsAdapterID, AdapterPCIInfo& info);

  // ---- Profiles and team membership (accesor_profiles.cpp) -------------------------------

  // Sets the adapter setting "PerformanceProfile" of every adapter that has one to the
  // profile, inside one transaction; an adapter whose transaction cannot be opened is not
  // written, and the next one tries again. The result is the first failure, else S_OK;
  // whether a restart is due is only logged.
  HRESULT ChangeAllAdapterProfilesFromSpecifiedProfile(DWORD dwProfile);
  // Whether the adapter's own port (its object path) is in a team, and then the team's
  // Name, when its path has one (*pwsTeamID is left as it was otherwise).
  HRESULT IsAdapterTeamed(const std::wstring& wsAdapterID, bool* pbTeamed, std::wstring* pwsTeamID);

 private:
  // Connection (accesor.cpp).
  HRESULT Connect();
  HRESULT EnableProcessPrivileges();
  std::wstring GetProviderNamespace();
  HRESULT MarshalWbemService(IWbemServices* pService);
  HRESULT CreateNetServices();
  HRESULT MarshalNetService(IWbemClassObject* pNetService);
  HRESULT CreateContext();
  HRESULT MarshalWbemContext(IWbemContext* pContext);
  HRESULT RevokeNetService();
  HRESULT RevokeWbemContext();
  HRESULT RevokeWbemService();
  HRESULT Marshal(IUnknown* pInterface, REFIID riid, DWORD& dwCookie, const wchar_t* pszMember);
  HRESULT Revoke(DWORD& dwCookie, const wchar_t* pszMember, const wchar_t* pszCookie);
  // False, after the member's line, for a missing cookie or table.
  bool IsRegistered(DWORD dwCookie, const wchar_t* pszMember, const wchar_t* pszCookie);
  // The interface for the calling thread's apartment with one reference, or null.
  void* FetchFromGlobal(DWORD dwCookie, REFIID riid, const wchar_t* pszMember, const wchar_t* pszCookie);

  // Apply transaction.

  // Reading settings.

  // Writing a setting (accesor_setsetting.cpp): puts the value and stores the instance
  // with the flags; pszWriter names the writer in the log.
  HRESULT PutSettingValue(IWbemClassObject* pInstance, const _bstr_t& bstrName, VARIANT& vValue, LONG lFlags,
                          const wchar_t* pszWriter);

  // Teams.

  // VLANs (accesor_vlans.cpp): takes over one reference to the instance. A null value
  // leaves its member as it was; the first failed read ends the reading.
  HRESULT GetVLANInfo(IWbemClassObject* pVLANInstance, CVLAN* pVLANInfo);

  // Adapter enumeration and identity.

  // Capabilities and status.

  // State and storage.

  // Identify.

  // Partitions and warnings.

  // Hardware information.

  // Profiles and team membership (accesor_profiles.cpp): whether the adapter's own port is
  // teamed, and its team's object path; pszFailureLine is logged when the ports cannot be
  // listed.
  HRESULT GetTeamOfPort(const std::wstring& wsAdapterID, bool* pbTeamed, std::wstring& wsTeamPath,
                        const wchar_t* pszFailureLine);

  DWORD m_dwService;
  DWORD m_dwNetService;
  DWORD m_dwContext;
  std::wstring m_sMachineName;
  ATL::CComPtr<IGlobalInterfaceTable> m_pGIT;
  DWORD m_dwClientSetId;
};

// The service and the context of a connection for the calling thread, fetched for one
// operation (the context stamped with the open client set) and released at the end of
// the scope.
class CAccesorCall {
 public:
  explicit CAccesorCall(CAccesor& cAccesor);
  CAccesorCall(const CAccesorCall&) = delete;
  CAccesorCall& operator=(const CAccesorCall&) = delete;

  // S_OK with both at hand; otherwise WBEM_E_FAILED after the line
  // "((pIWbemService == NULL) || (pIWbemContext == NULL))" with the caller's place.
  HRESULT Check(const wchar_t* pszSourceFile, int nLine) const;
  IWbemServices* Service() const { return m_pService; }
  IWbemContext* Context() const { return m_pContext; }

 private:
  ATL::CComPtr<IWbemServices> m_pService;
  ATL::CComPtr<IWbemContext> m_pContext;
};

// Narrows a connection's context for one operation (ChangeContext with the mask and
// client set) and sets it back to all data, client set untouched, however the operation
// ends.
class CPartialDataScope {
 public:
  CPartialDataScope(CAccesor& cAccesor, IWbemContext* pContext, DWORD dwMask, DWORD dwClientSetId);
  ~CPartialDataScope();
  CPartialDataScope(const CPartialDataScope&) = delete;
  CPartialDataScope& operator=(const CPartialDataScope&) = delete;

 private:
  CAccesor& m_cAccesor;
  ATL::CComPtr<IWbemContext> m_pContext;
};
