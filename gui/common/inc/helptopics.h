#pragma once
// The help topic of a setting, chosen by its driver keyword, for the help pane of the
// Advanced tab and of the grouped-setting dialogs.
#include <windows.h>

#include <string>

// Device kind that selects the VLAN topics of the jumbo settings.
constexpr UINT kHelpTopicVlanDeviceKind = 2;

// topic receives the topic of the keyword (ASCII case ignored); an unknown keyword
// leaves it as the caller set it. writable picks between the topics of a setting that
// may or may not be changed; nparState "NPARENABLED" (any case) marks a partitioned
// port. The fourth argument is not read.
void GetHelpFileForSetting(const std::wstring& wsSettingName, std::wstring& wsTopic, UINT uDeviceKind, bool bIgnored,
                           bool bWritable, const wchar_t* pszNparState);
