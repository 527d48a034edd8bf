#include "resources/resource_set.h"

#include <cstring>
#include <fstream>

#include "base/text.h"
#include "resources/container_format.h"
#include "resources/utf16.h"

namespace winplat::resources {
namespace {

namespace fmt = format;

// A type or name field of an entry; nullopt when it points outside the pool.
std::optional<ResourceKey> ReadKey(const std::vector<BYTE>& bytes, uint32_t field) {
  if (!(field & fmt::kNameFlag)) {
    if (field > 0xFFFF) return std::nullopt;
    return ResourceKey{static_cast<WORD>(field), {}};
  }
  size_t offset = field & ~fmt::kNameFlag;
  if (offset + 2 > bytes.size()) return std::nullopt;
  size_t units = ReadWord(bytes.data() + offset);
  if (units == 0 || offset + 2 + 2 * units > bytes.size()) return std::nullopt;
  return ResourceKey{0, text::ToUpper(WidenUtf16(bytes.data() + offset + 2, units))};
}

std::vector<BYTE> ReadRange(std::ifstream& in, uint64_t offset, uint64_t size) {
  std::vector<BYTE> bytes(size);
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (!in) bytes.clear();
  return bytes;
}

}  // namespace

std::optional<ResourceKey> KeyFromArgument(LPCWSTR argument) {
  if (IS_INTRESOURCE(argument)) return ResourceKey{static_cast<WORD>(reinterpret_cast<ULONG_PTR>(argument)), {}};
  std::wstring_view text(argument);
  if (text.empty()) return std::nullopt;
  if (text[0] == L'#') {
    // "#123" names the resource whose id is 123.
    unsigned value = 0;
    for (wchar_t c : text.substr(1)) {
      if (c < L'0' || c > L'9' || value > 0xFFFF) return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (text.size() == 1 || value > 0xFFFF) return std::nullopt;
    return ResourceKey{static_cast<WORD>(value), {}};
  }
  return ResourceKey{0, text::ToUpper(text)};
}

std::shared_ptr<const ResourceSet> ResourceSet::FromContainer(std::vector<BYTE> bytes) {
  fmt::Header header{};
  if (bytes.size() < sizeof header) return nullptr;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.magic, fmt::kMagic, sizeof header.magic) != 0 || header.version != fmt::kVersion)
    return nullptr;
  if (header.entryCount > (bytes.size() - sizeof header) / sizeof(fmt::Entry)) return nullptr;

  auto set = std::make_shared<ResourceSet>(std::move(bytes));
  const std::vector<BYTE>& data = set->bytes_;
  set->resources_.reserve(header.entryCount);
  for (uint32_t i = 0; i < header.entryCount; ++i) {
    fmt::Entry entry{};
    std::memcpy(&entry, data.data() + sizeof header + i * sizeof entry, sizeof entry);
    auto type = ReadKey(data, entry.type);
    auto name = ReadKey(data, entry.name);
    if (!type || !name || entry.offset > data.size() || entry.size > data.size() - entry.offset) return nullptr;
    set->resources_.push_back({std::move(*type), std::move(*name), entry.language, data.data() + entry.offset,
                               entry.size});
  }
  // Built after the vector is complete: the index keeps pointers into it.
  for (const Resource& resource : set->resources_)
    set->index_[{resource.type, resource.name}].push_back(&resource);
  return set;
}

bool ResourceSet::HasType(const ResourceKey& type) const {
  auto it = index_.lower_bound({type, ResourceKey{}});
  return it != index_.end() && it->first.first == type;
}

const std::vector<const Resource*>* ResourceSet::Languages(const ResourceKey& type, const ResourceKey& name) const {
  auto it = index_.find({type, name});
  return it == index_.end() ? nullptr : &it->second;
}

bool ResourceSet::Owns(const Resource* resource) const {
  return !resources_.empty() && resource >= resources_.data() && resource < resources_.data() + resources_.size();
}

bool ResourceSet::OwnsData(const void* data) const {
  auto* byte = static_cast<const BYTE*>(data);
  return !bytes_.empty() && byte >= bytes_.data() && byte < bytes_.data() + bytes_.size();
}

const std::array<std::wstring, 16>& ResourceSet::StringBlock(const Resource& block) const {
  std::lock_guard guard(cacheLock_);
  auto [it, added] = strings_.try_emplace(&block);
  if (added) {
    size_t offset = 0;
    for (std::wstring& entry : it->second) {
      if (offset + 2 > block.size) break;
      size_t units = ReadWord(block.data + offset);
      offset += 2;
      units = std::min(units, (block.size - offset) / 2);
      entry = WidenUtf16(block.data + offset, units);
      offset += 2 * units;
    }
  }
  return it->second;
}

std::optional<ModuleFile> ReadModuleFile(const std::filesystem::path& hostPath, DWORD& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(hostPath, ec)) {
    error = ERROR_FILE_NOT_FOUND;
    return std::nullopt;
  }
  uint64_t fileSize = std::filesystem::file_size(hostPath, ec);
  std::ifstream in(hostPath, std::ios::binary);
  if (ec || !in) {
    error = ERROR_ACCESS_DENIED;
    return std::nullopt;
  }
  std::vector<BYTE> magic = ReadRange(in, 0, std::min<uint64_t>(fileSize, 4));
  static constexpr BYTE kElf[4] = {0x7F, 'E', 'L', 'F'};
  ModuleFile file;
  if (magic.size() == 4 && std::memcmp(magic.data(), kElf, 4) == 0) {
    file.isElf = true;
    fmt::Trailer trailer{};
    if (fileSize >= sizeof trailer) {
      std::vector<BYTE> tail = ReadRange(in, fileSize - sizeof trailer, sizeof trailer);
      if (tail.size() == sizeof trailer) std::memcpy(&trailer, tail.data(), sizeof trailer);
    }
    if (std::memcmp(trailer.magic, fmt::kTrailerMagic, sizeof trailer.magic) != 0) {
      file.resources = std::make_shared<ResourceSet>(std::vector<BYTE>{});
      return file;
    }
    if (trailer.containerOffset > fileSize - sizeof trailer) {
      error = ERROR_BAD_EXE_FORMAT;
      return std::nullopt;
    }
    file.resources = ResourceSet::FromContainer(
        ReadRange(in, trailer.containerOffset, fileSize - sizeof trailer - trailer.containerOffset));
  } else if (magic.size() == 4 && std::memcmp(magic.data(), fmt::kMagic, 4) == 0) {
    file.resources = ResourceSet::FromContainer(ReadRange(in, 0, fileSize));
  }
  if (!file.resources) {
    error = ERROR_BAD_EXE_FORMAT;
    return std::nullopt;
  }
  return file;
}

}  // namespace winplat::resources
