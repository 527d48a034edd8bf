#pragma once
// The maker's WMI provider for tests. It answers in the namespaces it is installed for
// (sim::LoadMachine installs it for the machine's) over the instances loaded from MOF:
// - client sets: BeginApply opens one with a new handle; a PutInstance or a storing
//   validation whose context carries that handle as "ClientSetId" waits in it, one with
//   ClientSetId 0 applies at once; Apply stores the set's writes in order and answers
//   FollowupAction kFollowupRestart when one of them changed a setting that needs a
//   restart, else 0. A write that names a set not open fails with WBEM_E_INVALID_CONTEXT;
//   Apply of such a set applies nothing.
// - writes of settings: only the current value is taken, checked against the stored
//   setting: not writable fails with WBEM_E_ACCESS_DENIED; a value outside
//   PossibleValues (lists, sliders), outside Min..Max or off the Step counted from Min
//   (numbers), with bits outside the values (multiple selections) or longer than
//   MaxLength (texts; lists of texts joined with ",") fails with
//   WBEM_E_INVALID_PARAMETER. The validation methods answer the same cases as warning
//   records with MessageAction 1, then the warnings scripted for them.
// - partial retrieval: "GET_EXT_KEYS_ONLY" TRUE gives the keys of any instance alone.
//   Otherwise "Sulan_PartialData" (missing or -1: all data) selects of an adapter, by
//   bit: 0x1 Name, Caption, Description, OriginalDisplayName, SlotID, PortNumber and
//   PartitionNumber; 0x8 Capabilities; 0x40 AdapterStatus, ExtendedStatus, SpeedString,
//   Status, StatusInfo, Availability, HardwareStatus and EEE (the keys always, the rest
//   null). Of the settings a query lists: 256 and 1024 those whose PartialDataMask shares
//   the bit; the bit of performance profile p (0x800 << (p - 2), p 2 to 7) those whose
//   ProfileValues hold "p=v", with CurrentValue v; other masks all of them. A setting
//   fetched by its path, and the instances of other classes, come whole.
// - device state: an adapter whose network device is disabled (sim::devmgr::Disable, a
//   class installer's DICS_DISABLE) answers its AdapterStatus without the enabled and
//   link bits (0x2, 0x20) until the device is enabled again.
// The calls and their context values are in sim::wbem's journal, whose failure
// injection serves the provider's calls as well.
#include <windows.h>

#include <string>

namespace sim::provider {

inline constexpr const wchar_t* kNamespace = L"ROOT\\BramoxQOR2";
inline constexpr long long kFollowupRestart = 2;

// Codes of the provider's own warnings (each with MessageAction 1, MessageType 0x10).
inline constexpr DWORD kWarningValueRefused = 0x34000001;
inline constexpr DWORD kWarningSettingReadOnly = 0x34000002;
inline constexpr DWORD kWarningUnknownSetting = 0x34000003;
inline constexpr DWORD kWarningTeamingMode = 0x31000001;
inline constexpr DWORD kWarningUnknownMember = 0x31000002;
inline constexpr DWORD kWarningBandwidth = 0x36000001;

void Install(const std::wstring& nspace = kNamespace);

struct Warning {
  DWORD errorCode = 0;
  std::wstring messageText;
  DWORD messageType = 0;
  DWORD messageAction = 0;  // 1 forbids the change
  LONG reserved = 0;
  std::wstring reserved2;
};

// From now on the method ("ValidateSettingsModification", "ValidateSettingModification",
// "ValidateSetting", "ValidateAddAdapters", "ValidateAndSetBandwidthsForPort",
// "GetWendixWarnings") adds the warning to each answer, after its own; with a setting
// (a Caption or SettingName), only to answers about that setting.
void ScriptWarning(const std::wstring& method, const Warning& warning, const std::wstring& setting = {});
void ClearScriptedWarnings();

// Whether an applied change of the setting (by Caption) asks for a restart. At the start:
// *VMQ, *Sriov, *NumVFs, VMQueues, NICPartitioning and DCB.
void SetNeedsRestart(const std::wstring& caption, bool needed = true);

// Client sets opened and not yet applied.
size_t OpenClientSets();

}  // namespace sim::provider
