#include <sim/loader.h>

#include <stdexcept>

#include "base/text.h"
#include "files/sandbox.h"
#include "loader/builtin_registry.h"
#include "loader/hidden_exports.h"
#include "loader/module_table.h"

namespace sim::loader {

void SetMainProgramPath(const std::wstring& windowsPath) { winplat::loader::SetMainProgramPath(windowsPath); }

std::vector<LoadedModule> LoadedModules() {
  using winplat::loader::ModuleKind;
  auto guard = winplat::loader::LockLoader();
  std::vector<LoadedModule> result;
  for (const winplat::loader::Module* module : winplat::loader::AllModules()) {
    if (module->kind == ModuleKind::MainProgram || (module->builtin && module->builtin->alwaysLoaded)) continue;
    result.push_back({module->path, module->handle, module->references, module->pinned, module->dataFile,
                      module->kind == ModuleKind::Builtin, module->threadCallsDisabled});
  }
  return result;
}

void HideExport(const std::wstring& fileName, const std::string& exportName) {
  winplat::loader::HideExport(fileName, exportName);
}

void InstallFile(const std::filesystem::path& builtFile, const std::wstring& windowsPath) {
  std::wstring full = winplat::files::FullPath(windowsPath);
  size_t slash = full.find_last_of(L'\\');
  if (full.empty() || slash == std::wstring::npos || !winplat::files::MakeFolders(full.substr(0, slash)))
    throw std::runtime_error("cannot make the folder of " + winplat::text::WideToUtf8(windowsPath));
  auto host = winplat::files::ToHostPath(full);
  std::error_code ec;
  if (!host || !std::filesystem::copy_file(builtFile, *host, std::filesystem::copy_options::overwrite_existing, ec))
    throw std::runtime_error("cannot install " + builtFile.string() + ": " + ec.message());
}

}  // namespace sim::loader
