#include "system/profile.h"

#include "base/text.h"
#include "base/world.h"

namespace winplat::system {
namespace {

struct State {
  std::mutex lock;
  Profile profile = DefaultProfile();
};

State& TheState() {
  static State* state = new State;  // lives for the whole process
  return *state;
}

OSVERSIONINFOEXW Windows10Workstation() {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof(v);
  v.dwMajorVersion = 10;
  v.dwMinorVersion = 0;
  v.dwBuildNumber = 19045;
  v.dwPlatformId = VER_PLATFORM_WIN32_NT;
  v.wSuiteMask = 0x0100;  // VER_SUITE_SINGLEUSERTS, as every desktop edition reports
  v.wProductType = VER_NT_WORKSTATION;
  return v;
}

std::vector<Service> DefaultServices() {
  constexpr DWORD kShared = SERVICE_WIN32_SHARE_PROCESS;
  constexpr DWORD kOwn = SERVICE_WIN32_OWN_PROCESS;
  return {
      {L"EventLog", L"Windows Event Log", kShared, SERVICE_RUNNING, SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN},
      {L"Netman", L"Network Connections", kShared, SERVICE_RUNNING, SERVICE_ACCEPT_STOP},
      {L"PlugPlay", L"Plug and Play", kShared, SERVICE_RUNNING, SERVICE_ACCEPT_SHUTDOWN},
      {L"RpcSs", L"Remote Procedure Call (RPC)", kShared, SERVICE_RUNNING, 0},
      {L"TrustedInstaller", L"Windows Modules Installer", kOwn, SERVICE_STOPPED, 0},
      {L"Winmgmt", L"Windows Management Instrumentation", kOwn, SERVICE_RUNNING,
       SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE | SERVICE_ACCEPT_SHUTDOWN},
  };
}

const ResetHook resetProfile(ResetRank::System, [] {
  Profile fresh = DefaultProfile();
  LockedProfile profile;
  std::swap(*profile, fresh);
});

}  // namespace

LockedProfile::LockedProfile() : m_guard(TheState().lock), m_profile(TheState().profile) {}

Profile DefaultProfile() {
  Profile p;
  p.version = Windows10Workstation();
  p.processorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  p.processorCount = 4;
  p.netbiosName = L"WIN-HOST";
  p.dnsHostName = L"WIN-HOST";
  p.userName = L"Administrator";
  p.userUILanguage = p.systemUILanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  p.userLocale = p.systemLocale = MAKELCID(p.userUILanguage, SORT_DEFAULT);
  p.processToken = MakeToken(Account::ElevatedAdministrator);
  p.services = DefaultServices();
  return p;
}

bool IsLocalMachine(const Profile& profile, LPCWSTR machineName) {
  if (!machineName) return true;
  std::wstring_view name(machineName);
  if (name.starts_with(L"\\\\")) name.remove_prefix(2);
  return name.empty() || text::EqualsNoCase(name, profile.netbiosName) ||
         text::EqualsNoCase(name, profile.dnsHostName);
}

}  // namespace winplat::system
