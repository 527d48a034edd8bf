// FindResourceW, FindResourceExW, LoadResource, LockResource, SizeofResource, FreeResource.
#include "base/last_error.h"
#include "loader/module_table.h"
#include "resources/lookup.h"

namespace winplat::resources {
namespace {

HRSRC Find(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language) {
  auto typeKey = type ? KeyFromArgument(type) : std::nullopt;
  auto nameKey = name ? KeyFromArgument(name) : std::nullopt;
  if (!typeKey || !nameKey)
    return Fail(!typeKey ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  DWORD error = ERROR_SUCCESS;
  auto found = FindModuleResource(module, *typeKey, *nameKey, language, error);
  if (!found) return Fail(error, nullptr);
  return reinterpret_cast<HRSRC>(const_cast<Resource*>(found->resource));
}

// The resource behind an HRSRC of the module, or null when the pair does not match.
const Resource* Validate(HMODULE module, HRSRC info) {
  auto set = loader::ModuleResources(module);
  const auto* resource = reinterpret_cast<const Resource*>(info);
  return set && info && set->Owns(resource) ? resource : nullptr;
}

}  // namespace
}  // namespace winplat::resources

using namespace winplat;
using namespace winplat::resources;

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  if (FailedByTest("FindResourceW")) return nullptr;
  return Find(hModule, lpType, lpName, LANG_NEUTRAL);
}

HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
  if (FailedByTest("FindResourceExW")) return nullptr;
  return Find(hModule, lpType, lpName, wLanguage);
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  if (FailedByTest("LoadResource")) return nullptr;
  const Resource* resource = Validate(hModule, hResInfo);
  if (!resource) return Fail(ERROR_INVALID_HANDLE, nullptr);
  // Resources stay mapped with their module: the handle is the data itself.
  return const_cast<BYTE*>(resource->data);
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  const Resource* resource = Validate(hModule, hResInfo);
  if (!resource) return Fail(ERROR_INVALID_HANDLE, 0);
  return resource->size;
}

BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }
