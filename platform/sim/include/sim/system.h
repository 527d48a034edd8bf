#pragma once
// The machine profile: what the machine is and who runs the process. sim::Reset()
// restores a 64-bit Windows 10 (10.0.19045) workstation named WIN-HOST, in English
// (0x0409), run by an elevated administrator whose privileges are present but
// disabled except the few Windows enables at logon, with the usual services running.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace sim::system {

// Version, service pack, suite and product type as RtlGetVersion reports them (the
// record's size field is ignored).
void SetVersion(const OSVERSIONINFOEXW& version);
// Shorthand for the usual case: a version and product type, no service pack.
void SetVersion(DWORD major, DWORD minor, DWORD build, BYTE productType = VER_NT_WORKSTATION);
void SetProcessorArchitecture(WORD architecture);

// The NetBIOS name also becomes the COMPUTERNAME variable of the environment.
void SetComputerName(const std::wstring& netbios, const std::wstring& dnsHost, const std::wstring& dnsDomain = L"");
void SetUserName(const std::wstring& name);

void SetUserUILanguage(LANGID language);
void SetSystemUILanguage(LANGID language);
void SetUserLocale(LCID locale);
void SetSystemLocale(LCID locale);

// Replaces the process token with the one Windows gives such an account at logon:
// a standard user; an administrator under User Account Control (the Administrators
// group for deny only, not elevated); an elevated administrator.
enum class Account { StandardUser, Administrator, ElevatedAdministrator };
void SetAccount(Account account);
// Gives the process token a privilege (enabled or not), or takes it away.
void SetPrivilege(const std::wstring& name, bool held, bool enabled = false);
// Null when the token does not hold the privilege; otherwise whether it is enabled.
std::optional<bool> PrivilegeEnabled(const std::wstring& name);

// Services the Service Control Manager knows; a name already known is replaced.
void AddService(const std::wstring& name, const std::wstring& displayName, DWORD type, DWORD state,
                DWORD controlsAccepted = 0);
void RemoveService(const std::wstring& name);
// Service-manager and service handles not closed yet.
size_t OpenServiceHandles();

struct ShutdownRequest {
  enum class Kind { ExitWindows, InitiateSystemShutdown } kind;
  UINT flags;  // ExitWindowsEx's EWX_ flags
  DWORD reason;
  std::wstring message;
  DWORD timeoutSeconds;
  bool forceAppsClosed;
  bool reboot;
};
// Every request that ExitWindowsEx or InitiateSystemShutdownExW accepted.
std::vector<ShutdownRequest> ShutdownRequests();

// Blocks of the process heap (HeapAlloc, LocalAlloc, GlobalAlloc) not freed yet.
size_t HeapBlocks();

}  // namespace sim::system
