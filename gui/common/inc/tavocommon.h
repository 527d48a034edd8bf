#pragma once
// What every DIF handler, tab and setting dialog shares: message boxes whose caption
// and text come from the language library, the device-state code a page keeps for its
// adapter (with one warning per adapter and process about a blocking state), the width
// of a combo box's drop-down list and the id of the branding bitmap.
#include <windows.h>
#include <atlctrls.h>

#include <string>
#include <vector>

#include "commonadapdeviceinfo.h"
#include "qorstring.h"

class CAccesor;

// Device-state codes, kept by every page for its adapter and passed with page refreshes.
constexpr int DEVICE_STATE_USABLE = 0;
constexpr int DEVICE_STATE_DISABLED = 1;
constexpr int DEVICE_STATE_REMOVED = 2;
constexpr int DEVICE_STATE_RECOVERY_MODE = 3;
// A warning state: the page goes on as if usable once the user has been told.
constexpr int DEVICE_STATE_WARNING = 4;
constexpr int DEVICE_STATE_SAFE_MODE = 5;

// Kinds of DisplayMessage: the icon the box shows. Any other kind shows the warning icon.
constexpr UINT DISPLAY_MESSAGE_ERROR = 0;
constexpr UINT DISPLAY_MESSAGE_WARNING = 1;
constexpr UINT DISPLAY_MESSAGE_INFORMATION = 2;

// The bitmap of the branding library that every page shows: the maker's logo.
constexpr UINT BRANDING_BITMAP_LOGO = 101;

// The NetCfgInstanceIds of the adapters already warned about a state in this process.
// The recovery-mode list is shared by GetDeviceState and GetDeviceStateBitmask.
extern std::vector<CQorString> gRecoveryModeWarnedIds;
extern std::vector<CQorString> gStateBit2WarnedIds;
extern std::vector<CQorString> gSafeModeWarnedIds;

// A box with an OK button and the kind's icon, its caption (at most 259 characters)
// and text (at most 519) loaded by id from the module's resource instance, the
// language library; an id the library lacks gives an empty line.
void DisplayMessage(HWND hOwner, UINT uCaptionId, UINT uTextId, UINT uKind);

// 3 when the provider's adapter state is recovery mode (with the message uTextId once
// per adapter, or again when forced; none for a text id of 0), else 1 for a disabled
// adapter and 0 otherwise; 0 without an accessor.
int GetDeviceState(CCommonAdapDeviceInfo cAdapter, CAccesor* pAccesor, HWND hOwner, UINT uTextId, bool bForce);
// From the provider's state bits: 3 recovery mode, else 5 safe mode, else 4 a warning
// state, each with its message once per adapter (again when forced); a disabled adapter
// gives 1 whatever the bits say. A provider that does not answer reads as every bit set.
int GetDeviceStateBitmask(CCommonAdapDeviceInfo cAdapter, CAccesor* pAccesor, HWND hOwner, bool bForce);

// Widens the drop-down list to its widest item (plus a space, the scroll bar and the
// edges, never narrower than the combo box) and makes a list that is too low as high
// as its first ten items. 1, with nothing changed, when the combo box gives no device
// context; else 0.
int ExtendComboWidth(CComboBox& cCombo);

// The same bitmap for every adapter.
UINT GetBrandingResourceId(const std::wstring& wsAdapterId);
