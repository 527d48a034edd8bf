#pragma once
// A machine folder as the whole world: registry.reg, provider.mof and, when present,
// files/ (the drive tree of C:\).
#include <filesystem>
#include <string>

namespace sim {

struct MachineResult {
  bool ok = true;
  std::string error;  // "file:line: message", or the file and what is wrong with it
  explicit operator bool() const { return ok; }
};

// The maker's provider's namespace as the registry value
// HKLM\SOFTWARE\BRAMOX\NETWORK_SERVICES\QOR2\WMI\Providers "Namespace" names it:
// "ROOT\" + the value; ROOT\BramoxQOR2 without it.
std::wstring ProviderNamespace();

// Fills the world (start from sim::Reset()): imports registry.reg, loads provider.mof
// and installs the maker's provider for ProviderNamespace(), which the MOF must fill,
// and copies files/ onto C:\. Stops at the first file that cannot be loaded; what was
// loaded before it stays.
MachineResult LoadMachine(const std::filesystem::path& dir);

// The provider's classes and instances as they stand, with every change applied so far,
// as a MOF file that LoadMachine reads back (client sets not applied are left out).
MachineResult SaveProviderState(const std::filesystem::path& mofFile);

}  // namespace sim
