/*
 * Turns the registry's co-installer entries into loaded modules with a routine to call.
 * RegisteredCoInstallers gathers the entry texts, and LoadCoInstaller splits one at its first
 * comma, loads the file and looks up the routine. A successful result carries a module reference
 * that must be given back with FreeLibrary; a failed one holds none.
 */
#include "setupapi/co_installers.h"

#include "base/text.h"
#include "files/sandbox.h"
#include "setupapi/registry_view.h"

namespace winplat::setupapi {
namespace {

// An entry without its entry point names the documented default.
constexpr const char* kDefaultEntryPoint = "CoDeviceInstall";

std::wstring Trimmed(std::wstring_view text) {
  size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring_view::npos) return L"";
  size_t last = text.find_last_not_of(L" \t");
  return std::wstring(text.substr(first, last - first + 1));
}

// Only the file's name counts: a folder in the entry does not lead the load elsewhere.
std::wstring SystemFolderPath(std::wstring_view file) {
  // The colon ends a folder part too, so both "C:foo.dll" and "..\x\foo.dll" come down to
  // "foo.dll".
  size_t slash = file.find_last_of(L"\\/:");
  if (slash != std::wstring_view::npos) file.remove_prefix(slash + 1);
  return std::wstring(files::kSystemDirectory) + L"\\" + std::wstring(file);
}

}  // namespace

std::vector<std::wstring> RegisteredCoInstallers(const std::optional<GUID>& classGuid, const std::wstring& driverKey) {
  std::vector<std::wstring> entries;
  if (classGuid) entries = ReadTexts(kCoDeviceInstallersKey, GuidText(*classGuid));
  if (!driverKey.empty())
    for (std::wstring& entry : ReadTexts(driverKey, L"CoInstallers32")) entries.push_back(std::move(entry));
  return entries;
}

CoInstaller LoadCoInstaller(const std::wstring& entry) {
  CoInstaller coInstaller;
  coInstaller.entry = entry;
  size_t comma = entry.find(L',');
  std::wstring file = Trimmed(std::wstring_view(entry).substr(0, comma));
  // "foo.dll" has no comma and gets the default routine, while "foo.dll," gives an empty name and
  // is rejected below.
  std::string entryPoint = comma == std::wstring::npos
                               ? kDefaultEntryPoint
                               : text::WideToUtf8(Trimmed(std::wstring_view(entry).substr(comma + 1)));
  if (file.empty() || entryPoint.empty()) {
    coInstaller.loadError = ERROR_INVALID_COINSTALLER;
    return coInstaller;
  }
  HMODULE module = LoadLibraryW(SystemFolderPath(file).c_str());
  if (!module) {
    coInstaller.loadError = GetLastError();
    return coInstaller;
  }
  FARPROC routine = GetProcAddress(module, entryPoint.c_str());
  if (!routine) {
    // The error is read before FreeLibrary, which may overwrite it.
    coInstaller.loadError = GetLastError();
    FreeLibrary(module);
    return coInstaller;
  }
  coInstaller.module = module;
  coInstaller.routine = reinterpret_cast<PCOINSTALLER_ROUTINE>(reinterpret_cast<void*>(routine));
  return coInstaller;
}

}  // namespace winplat::setupapi
