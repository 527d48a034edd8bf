#pragma once
// Finding the property sheets of devices among the top-level windows.
#include <windows.h>

#include <string>
#include <vector>

// The first top-level window whose title holds the first text and, when the second is
// not empty, the second too; null when none.
HWND FindWindowByTitle(const std::wstring& wsFirstText, const wchar_t* pszSecondText, const size_t& nMaxLength);
// The title is that of the device's sheet (kind 0 adapter, 1 team, 2 VLAN).
BOOL IsWindowTitleMatched(UINT uDeviceKind, const wchar_t* pszTitle, const wchar_t* pszDeviceName,
                          const std::vector<std::wstring>& vOtherNames, const std::vector<std::wstring>& vExcludedNames,
                          const wchar_t* pszTeamPrefix, const size_t& nMaxLength);
// A top-level window is the device's sheet; it goes into *phFound, and with bActivate
// it is brought forward.
BOOL FindDevicePropertySheet(UINT uDeviceKind, const std::vector<std::wstring>& vOtherNames,
                             const std::vector<std::wstring>& vExcludedNames, const wchar_t* pszDeviceName,
                             const size_t& nMaxLength, bool bActivate, HWND* phFound);
