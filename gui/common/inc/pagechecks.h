#pragma once
// The small questions the co-installer, the page host and the tabs ask: which features
// of the product are installed, where the module is installed, which language the user
// reads, whether custom.ini hides a tab or a button, how a network device is known to
// Device Manager, and a few yes-or-no questions about one adapter that go to the
// provider. Each function opens what it needs and closes it again, and keeps no state;
// a failure is logged and gives the negative answer.
#include <windows.h>
#include <setupapi.h>

#include <string>

#include "qorstring.h"

class CAccesor;

// ---- Product, language and custom.ini ---------------------------------------------------

// The module key's flag is set when its text reads as the number 1 the way _wtoi reads
// it ("1", "01", " 1"). CHelper::IsDcbInstalled and its kin of the core library read the
// same flags but accept the text "1" only; the two rules are both relied on.
bool GetFeatInstallStatus(const wchar_t* pszValueName);
// "InstalledTAVO_TLX": the teaming driver stack.
bool GetTLXInstallStatus();
// "InstalledTAVO_DCB", by the _wtoi rule above.
bool GetDCBInstallStatus();
// The module key's "InstallDir"; false, with the path as it was, when it cannot be read.
bool getInstallationPath(std::wstring& wsPath);
// A string value of the module key: 1 when read, else 0 with the value as it was.
int ReadFromTAVORegistry(const wchar_t* pszValueName, std::wstring& wsValue);
// The user's three-letter language code, the module key's forced language first;
// "ENU" when nothing matches. Always 1.
int GetLocalLanguage(std::wstring& wsCode);
// The same, upper-cased; always true.
bool getLanguageInfo(std::wstring& wsCode);
// The user interface language is Chinese, Japanese or Korean.
bool IsCJKLanguage();
// custom.ini (the TAVO folder under the module's short install path) leaves the option
// shown: fails open, so that a machine without the file or the install folder shows
// everything. Only a null section or key gives false.
bool IsGUIOptionPresent(const wchar_t* pszSection, const wchar_t* pszKey);
// A static control shows a lone "&" as a mnemonic prefix; each one is doubled, while a
// pair already doubled stays as it is.
CQorString EscapeAmpersands(CQorString wsText);

// ---- Devices ------------------------------------------------------------------------------

// ORs the flags into the device's install parameters; 1, or 0 when they could not be
// read or written back.
int SetDevInstallFlags(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDeviceInfoData, DWORD dwFlags, DWORD dwFlagsEx);
// The driver provider of the network device whose NetCfgInstanceId occurs in the text
// (which may carry more around the GUID); empty when no device matches.
void GetDriverProviderName(const std::wstring& wsNetCfgInstanceId, std::wstring& wsProviderName);
// The device instance id of the network device with exactly that NetCfgInstanceId,
// present or not; a team's virtual miniport is found through its network connection.
bool getDeviceInstanceValue(const wchar_t* pszNetCfgInstanceId, std::wstring& wsInstanceId);
bool getDeviceInstanceValue_Team(const wchar_t* pszNetCfgInstanceId, std::wstring& wsInstanceId);

// ---- One adapter, by its provider object path ------------------------------------------

bool IsAdapter10GBCapable(const std::wstring& wsAdapterID, CAccesor* pAccesor);
bool IsAdapterDeviceEnabled(const std::wstring& wsAdapterID, CAccesor* pAccesor);
// The driver of the adapter is an NDIS 6 driver or later, on Windows NT 6.0 or later; an
// older Windows is not asked about.
bool IsNDIS6_DriverLoaded(const std::wstring& wsAdapterID, CAccesor* pAccesor);
// The adapter is a 10/100 part: a 10/100 capability (flag 14 or 15) and neither the
// gigabit nor the 10-gigabit one (flag 16 or 17).
bool IsKesta100Adapter(CAccesor* pAccesor, std::wstring wsAdapterID);
// The adapter can do iSCSI and the operating system's iSCSI support is complete and
// running on it.
bool IsiSCSI_EnabledOnThisAdapter(CAccesor* pAccesor, const std::wstring& wsAdapterID);
// The adapter's FCoE boot settings, read afresh from the provider.
bool IsFCoE_ConfiguredOnThisAdapter(CAccesor* pAccesor, const std::wstring& wsAdapterID);
bool IsFCoE_EnabledOnThisAdapter(CAccesor* pAccesor, const std::wstring& wsAdapterID);
bool IsFCoE_RemotePagingFile(CAccesor* pAccesor, const std::wstring& wsAdapterID);
// The current value of the adapter's "LowPowerState" setting; false, with *pdwValue as
// it was, when it could not be read.
bool LowPowerState(CAccesor* pAccesor, const std::wstring& wsAdapterID, DWORD* pdwValue);
// The adapter's settings use the standardized keywords (names beginning with "*").
bool UsingStandardSettings(const std::wstring& wsAdapterID, CAccesor* pAccesor);
