#include "machine.h"

#include <sim/machine.h>

#include <system_error>

namespace fs = std::filesystem;

namespace qorhost {

fs::path DefaultMachineFolder() {
  std::error_code ec;
  fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && fs::is_directory(executable.parent_path() / "machine", ec)) return executable.parent_path() / "machine";
  return QORHOST_SAMPLE_MACHINE;
}

bool LoadMachine(const fs::path& folder, std::string& error) {
  sim::MachineResult loaded = sim::LoadMachine(folder);
  if (!loaded) error = loaded.error;
  return loaded.ok;
}

}  // namespace qorhost
