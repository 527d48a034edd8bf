#include <sim/system.h>

#include "base/environment.h"
#include "base/text.h"
#include "system/heap.h"
#include "system/privileges.h"
#include "system/profile.h"
#include "system/scm.h"

namespace sim::system {

using winplat::system::LockedProfile;

void SetVersion(const OSVERSIONINFOEXW& version) {
  LockedProfile profile;
  profile->version = version;
  profile->version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
}

void SetVersion(DWORD major, DWORD minor, DWORD build, BYTE productType) {
  OSVERSIONINFOEXW version{};
  version.dwMajorVersion = major;
  version.dwMinorVersion = minor;
  version.dwBuildNumber = build;
  version.dwPlatformId = VER_PLATFORM_WIN32_NT;
  version.wProductType = productType;
  SetVersion(version);
}

void SetProcessorArchitecture(WORD architecture) { LockedProfile()->processorArchitecture = architecture; }

void SetComputerName(const std::wstring& netbios, const std::wstring& dnsHost, const std::wstring& dnsDomain) {
  {
    LockedProfile profile;
    profile->netbiosName = netbios;
    profile->dnsHostName = dnsHost;
    profile->dnsDomain = dnsDomain;
  }
  winplat::environment::Set(L"COMPUTERNAME", netbios);
}

void SetUserName(const std::wstring& name) { LockedProfile()->userName = name; }
void SetUserUILanguage(LANGID language) { LockedProfile()->userUILanguage = language; }
void SetSystemUILanguage(LANGID language) { LockedProfile()->systemUILanguage = language; }
void SetUserLocale(LCID locale) { LockedProfile()->userLocale = locale; }
void SetSystemLocale(LCID locale) { LockedProfile()->systemLocale = locale; }

static_assert(static_cast<int>(Account::ElevatedAdministrator) ==
              static_cast<int>(winplat::system::Account::ElevatedAdministrator));

void SetAccount(Account account) {
  auto token = winplat::system::MakeToken(static_cast<winplat::system::Account>(account));
  LockedProfile()->processToken = std::move(token);
}

void SetPrivilege(const std::wstring& name, bool held, bool enabled) {
  std::optional<LUID> luid = winplat::system::PrivilegeLuid(name);
  if (!luid) return;
  LockedProfile profile;
  winplat::system::Token& token = *profile->processToken;
  winplat::system::TokenPrivilege* privilege = winplat::system::FindPrivilege(token, *luid);
  if (!held) {
    std::erase_if(token.privileges, [&](const auto& p) { return winplat::system::SameLuid(p.luid, *luid); });
    return;
  }
  if (!privilege) privilege = &token.privileges.emplace_back(winplat::system::TokenPrivilege{*luid, 0});
  privilege->attributes = enabled ? (privilege->attributes | SE_PRIVILEGE_ENABLED)
                                  : (privilege->attributes & ~DWORD{SE_PRIVILEGE_ENABLED});
}

std::optional<bool> PrivilegeEnabled(const std::wstring& name) {
  std::optional<LUID> luid = winplat::system::PrivilegeLuid(name);
  if (!luid) return std::nullopt;
  LockedProfile profile;
  const winplat::system::TokenPrivilege* privilege = winplat::system::FindPrivilege(*profile->processToken, *luid);
  if (!privilege) return std::nullopt;
  return (privilege->attributes & SE_PRIVILEGE_ENABLED) != 0;
}

void AddService(const std::wstring& name, const std::wstring& displayName, DWORD type, DWORD state,
                DWORD controlsAccepted) {
  RemoveService(name);
  LockedProfile()->services.push_back({name, displayName, type, state, controlsAccepted});
}

void RemoveService(const std::wstring& name) {
  LockedProfile profile;
  std::erase_if(profile->services, [&](const auto& s) { return winplat::text::EqualsNoCase(s.name, name); });
}

size_t OpenServiceHandles() { return winplat::system::OpenServiceHandleCount(); }

std::vector<ShutdownRequest> ShutdownRequests() {
  std::vector<ShutdownRequest> requests;
  LockedProfile profile;
  for (const winplat::system::ShutdownRecord& r : profile->shutdowns) {
    auto kind = r.kind == winplat::system::ShutdownKind::ExitWindows ? ShutdownRequest::Kind::ExitWindows
                                                                      : ShutdownRequest::Kind::InitiateSystemShutdown;
    requests.push_back({kind, r.flags, r.reason, r.message, r.timeoutSeconds, r.forceAppsClosed, r.reboot});
  }
  return requests;
}

size_t HeapBlocks() { return winplat::system::OutstandingHeapBlocks(); }

}  // namespace sim::system
