#include "machine.h"

#include <sim/machine.h>

#include <system_error>

namespace fs = std::filesystem;

namespace qorhost {

fs::path DefaultMachineFolder() {
  std::error_code ec;
  fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && fs::is_directory(executable.parent_path() / "machine", ec)) return executable.parent_path() / "machine";
  if (fs::is_regular_file(fs::path(QORHOST_BUILT_MACHINE) / "registry.reg", ec)) return QORHOST_BUILT_MACHINE;
  return QORHOST_SAMPLE_MACHINE;
}

// Why the folder cannot be a machine at all; empty when it may be one.
std::string NotAMachine(const fs::path& folder) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) return folder.string() + ": no such folder";
  if (!fs::is_directory(folder, ec)) return folder.string() + ": not a folder";
  std::string missing;
  for (const char* file : {"registry.reg", "provider.mof"})
    if (!fs::is_regular_file(folder / file, ec)) missing += (missing.empty() ? "" : " and ") + std::string(file);
  if (missing.empty()) return "";
  return folder.string() + ": not a machine folder (it has no " + missing + ")";
}

bool LoadMachine(const fs::path& folder, std::string& error) {
  if (error = NotAMachine(folder); !error.empty()) return false;
  sim::MachineResult loaded = sim::LoadMachine(folder);
  if (!loaded) error = loaded.error;
  return loaded.ok;
}

}  // namespace qorhost
