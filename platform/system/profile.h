#pragma once
// The machine profile: what the machine is (version, processor, names, languages,
// services) and what the process is (its token), with the shutdown requests made.
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "system/token.h"

namespace winplat::system {

struct Service {
  std::wstring name;
  std::wstring displayName;
  DWORD type;
  DWORD state;
  DWORD controlsAccepted;
};

enum class ShutdownKind { ExitWindows, InitiateSystemShutdown };

struct ShutdownRecord {
  ShutdownKind kind;
  UINT flags;  // EWX_ flags of ExitWindowsEx
  DWORD reason;
  std::wstring message;
  DWORD timeoutSeconds;
  bool forceAppsClosed;
  bool reboot;
};

struct Profile {
  OSVERSIONINFOEXW version;
  WORD processorArchitecture;
  DWORD processorCount;
  std::wstring netbiosName;
  std::wstring dnsHostName;
  std::wstring dnsDomain;
  std::wstring userName;
  LANGID userUILanguage;
  LANGID systemUILanguage;
  LCID userLocale;
  LCID systemLocale;
  std::shared_ptr<Token> processToken;
  std::vector<Service> services;
  std::vector<ShutdownRecord> shutdowns;
};

// The profile under its lock; everything of the area reads and writes it through this.
class LockedProfile {
 public:
  LockedProfile();
  Profile* operator->() { return &m_profile; }
  Profile& operator*() { return m_profile; }

 private:
  std::lock_guard<std::mutex> m_guard;
  Profile& m_profile;
};

// A 64-bit Windows 10 workstation, English, run by an elevated administrator.
Profile DefaultProfile();

// True when a machine name given to an API names this machine (null, empty, or its
// NetBIOS or DNS name with or without the leading backslashes).
bool IsLocalMachine(const Profile& profile, LPCWSTR machineName);

}  // namespace winplat::system
