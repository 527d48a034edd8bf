#pragma once
// What the device stand-in reads and changes in the machine's registry, below
// HKEY_LOCAL_MACHINE. It works on the registry's tree itself, not through the Reg*
// calls, so that a failure a test arms for one of those calls is taken by the caller
// it was meant for.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winplat::setupapi {

inline constexpr std::wstring_view kEnumKey = L"SYSTEM\\CurrentControlSet\\Enum";
inline constexpr std::wstring_view kClassKey = L"SYSTEM\\CurrentControlSet\\Control\\Class";
inline constexpr std::wstring_view kCoDeviceInstallersKey = L"SYSTEM\\CurrentControlSet\\Control\\CoDeviceInstallers";
inline constexpr std::wstring_view kNetworkKey = L"SYSTEM\\CurrentControlSet\\Control\\Network";

struct RegistryValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

bool KeyExists(std::wstring_view keyPath);
std::vector<std::wstring> SubKeyNames(std::wstring_view keyPath);
std::optional<RegistryValue> ReadValue(std::wstring_view keyPath, std::wstring_view name);
// A text value without its terminator; nothing for a missing value or another type.
std::optional<std::wstring> ReadText(std::wstring_view keyPath, std::wstring_view name);
std::optional<DWORD> ReadDword(std::wstring_view keyPath, std::wstring_view name);
// The entries of a REG_MULTI_SZ value, or of a REG_SZ value as its one entry.
std::vector<std::wstring> ReadTexts(std::wstring_view keyPath, std::wstring_view name);
void WriteDword(std::wstring_view keyPath, std::wstring_view name, DWORD value);
// The key and everything below it; false when there was no such key.
bool DeleteKeyTree(std::wstring_view keyPath);
// A handle with the rights asked for, as RegOpenKeyExW gives it; null when the key
// does not exist.
HKEY OpenKeyHandle(std::wstring_view keyPath, REGSAM desired);

}  // namespace winplat::setupapi
