#include <sim/files.h>
#include <sim/machine.h>
#include <sim/provider.h>
#include <sim/registry.h>
#include <sim/wbem.h>
#include <windows.h>

#include <stdexcept>

#include "base/text.h"

namespace fs = std::filesystem;

namespace sim {
namespace {

constexpr const wchar_t* kProvidersKey = L"SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\QOR2\\WMI\\Providers";

MachineResult Failed(std::string error) { return {false, std::move(error)}; }

}  // namespace

std::wstring ProviderNamespace() {
  wchar_t name[256] = {};
  DWORD size = sizeof name;
  LSTATUS status = RegGetValueW(HKEY_LOCAL_MACHINE, kProvidersKey, L"Namespace", RRF_RT_REG_SZ, nullptr, name, &size);
  if (status != ERROR_SUCCESS || name[0] == L'\0') return provider::kNamespace;
  return std::wstring(L"ROOT\\") + name;
}

MachineResult LoadMachine(const fs::path& dir) {
  fs::path registryFile = dir / "registry.reg";
  fs::path mofFile = dir / "provider.mof";
  for (const fs::path& file : {registryFile, mofFile})
    if (!fs::is_regular_file(file)) return Failed(file.string() + ": no such file");
  if (auto imported = registry::Import(registryFile); !imported) return Failed(imported.error);
  if (auto loaded = wbem::LoadMof(mofFile); !loaded) return Failed(loaded.error);
  std::wstring nspace = ProviderNamespace();
  // The module finds the provider by its one core-service instance.
  if (wbem::InstancePaths(nspace, L"Sulan_NetService").empty())
    return Failed(mofFile.string() + ": the provider's namespace " + winplat::text::WideToUtf8(nspace) +
                  ", which registry.reg names, holds no Sulan_NetService instance");
  provider::Install(nspace);
  if (fs::path files = dir / "files"; fs::is_directory(files)) {
    try {
      files::CopyTree(files, L"C:\\");
    } catch (const std::exception& e) {
      return Failed(files.string() + ": " + e.what());
    }
  }
  return {};
}

MachineResult SaveProviderState(const fs::path& mofFile) {
  auto saved = wbem::SaveMof(mofFile);
  return saved ? MachineResult{} : Failed(saved.error);
}

}  // namespace sim
