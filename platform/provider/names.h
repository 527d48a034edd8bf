#pragma once
// The maker's class names that the provider answers for.
#include <string_view>

namespace winplat::provider {

inline constexpr std::wstring_view kNetServiceClass = L"Sulan_NetService";
inline constexpr std::wstring_view kAdapterClass = L"Sulan_PhysicalEthernetAdapter";
inline constexpr std::wstring_view kTeamClass = L"Sulan_TeamOfAdapters";
inline constexpr std::wstring_view kVlanClass = L"Sulan_VLAN";
inline constexpr std::wstring_view kAdapterSettingClass = L"Sulan_AdapterSetting";
inline constexpr std::wstring_view kTeamSettingClass = L"Sulan_TeamSetting";
inline constexpr std::wstring_view kVlanSettingClass = L"Sulan_VLANSetting";
inline constexpr std::wstring_view kWarningClass = L"Sulan_WarningMessage";
inline constexpr std::wstring_view kPartitionClass = L"Sulan_Partition";

}  // namespace winplat::provider
