#pragma once
// The machine folder the host plays on.
#include <filesystem>
#include <optional>
#include <string>

namespace qorhost {

// A "machine" folder beside the executable, else the sample machine as the build
// assembled it, else the stored sample of the source tree (which lacks the files).
std::filesystem::path DefaultMachineFolder();

// Fills the world with the folder; the error names the file that cannot be loaded.
bool LoadMachine(const std::filesystem::path& folder, std::string& error);

}  // namespace qorhost
