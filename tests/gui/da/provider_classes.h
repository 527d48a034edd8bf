#pragma once
// The provider's namespace and the classes that the folder's fixtures declare alike,
// in MOF: one text each, so that a fixture's machine cannot drift from the others'.
#include <string>

namespace datest {

// A MOF text in the provider's namespace.
inline std::wstring InProviderNamespace(const std::wstring& sMof) {
  return L"#pragma namespace(\"\\\\\\\\.\\\\ROOT\\\\BramoxQOR2\")\n" + sMof;
}

// The records the provider's checks answer with.
inline constexpr wchar_t kWarningMessageClass[] = LR"mof(
class Sulan_WarningMessage
{
  uint32 ErrorCode;
  string MessageText;
  uint32 MessageType;
  uint32 MessageAction;
  sint32 reserved;
  string reserved2;
};
)mof";

// The keys and common properties of every setting kind.
inline constexpr wchar_t kAdapterSettingClass[] = LR"mof(
[Abstract]
class Sulan_AdapterSetting
{
  [key] string Caption;
  [key] string ParentId;
  [key] string ParentType;
  string Description;
  string MiniHelp;
  uint32 ExposeLevel;
  boolean Writable;
  boolean Grouped;
  uint32 GroupId;
  uint64 DetailId;
};
)mof";

// An adapter's membership of a team; the team and adapter classes come first.
inline constexpr wchar_t kTeamedMemberAdapterClass[] = LR"mof(
[Association]
class Sulan_TeamedMemberAdapter
{
  [key] Sulan_TeamOfAdapters ref GroupComponent;
  [key] Sulan_PhysicalEthernetAdapter ref PartComponent;
  [ValueMap{"0", "1", "2"}, Values{"Not assigned", "Primary", "Secondary"}]
  uint32 AdapterFunction;
  [ValueMap{"0", "1", "2", "3"}, Values{"Active", "Standby", "Disabled", "Not present"}]
  uint32 AdapterStatus;
};
)mof";

}  // namespace datest
