#pragma once
// The resources of one loaded module: the container's bytes and the type/name/
// language tree over them. A set never changes once read, so the pointers it hands
// out (HRSRC, resource data, widened strings) stay valid while the module is loaded.
#include <windows.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace winplat::resources {

// A resource type or name: a 16-bit id, or a name in upper case.
struct ResourceKey {
  WORD id = 0;
  std::wstring name;

  bool IsId() const { return name.empty(); }
  auto operator<=>(const ResourceKey&) const = default;
};

// The key of a type or name argument: MAKEINTRESOURCE(id), "#123" or a name.
std::optional<ResourceKey> KeyFromArgument(LPCWSTR argument);

struct Resource {
  ResourceKey type;
  ResourceKey name;
  LANGID language = 0;
  const BYTE* data = nullptr;
  DWORD size = 0;
};

class ResourceSet {
 public:
  // Reads a container; nullopt when the bytes are not one.
  static std::shared_ptr<const ResourceSet> FromContainer(std::vector<BYTE> bytes);

  bool Empty() const { return resources_.empty(); }
  bool HasType(const ResourceKey& type) const;
  // Every language of one resource, in the order the compiler wrote them.
  const std::vector<const Resource*>* Languages(const ResourceKey& type, const ResourceKey& name) const;
  // Whether a pointer is one of this set's resources (a valid HRSRC of the module).
  bool Owns(const Resource* resource) const;
  bool OwnsData(const void* data) const;

  // The 16 strings of an RT_STRING block, widened once and kept for the set's life.
  const std::array<std::wstring, 16>& StringBlock(const Resource& block) const;

  explicit ResourceSet(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}

 private:
  std::vector<BYTE> bytes_;
  std::vector<Resource> resources_;
  std::map<std::pair<ResourceKey, ResourceKey>, std::vector<const Resource*>> index_;
  mutable std::mutex cacheLock_;
  mutable std::map<const Resource*, std::array<std::wstring, 16>> strings_;
};

// The resources of a module file: a container, or an ELF image with a container
// appended. A file without resources gives an empty set; nullopt with `error` set
// when the file cannot be read (ERROR_FILE_NOT_FOUND) or is neither
// (ERROR_BAD_EXE_FORMAT). `isElf` tells which of the two the file is.
struct ModuleFile {
  bool isElf = false;
  std::shared_ptr<const ResourceSet> resources;
};
std::optional<ModuleFile> ReadModuleFile(const std::filesystem::path& hostPath, DWORD& error);

}  // namespace winplat::resources
