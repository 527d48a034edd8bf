#include "container.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

#include "resources/container_format.h"
#include "text.h"

namespace qorrc {
namespace {

namespace fmt = winplat::resources::format;

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

template <class T>
void PutAt(std::vector<uint8_t>& out, size_t offset, const T& value) {
  std::memcpy(out.data() + offset, &value, sizeof value);
}

}  // namespace

std::vector<uint8_t> WriteContainer(std::vector<CompiledResource> resources) {
  std::sort(resources.begin(), resources.end(), [](const CompiledResource& a, const CompiledResource& b) {
    if (!(a.type == b.type)) return a.type < b.type;
    if (!(a.name == b.name)) return a.name < b.name;
    return a.language < b.language;
  });

  fmt::Header header{};
  std::memcpy(header.magic, fmt::kMagic, sizeof header.magic);
  header.version = fmt::kVersion;
  header.entryCount = static_cast<uint32_t>(resources.size());
  std::vector<uint8_t> out;
  Append(out, &header, sizeof header);
  out.resize(out.size() + resources.size() * sizeof(fmt::Entry));

  std::map<std::u16string, uint32_t> pool;
  auto field = [&](const ResourceName& name) -> uint32_t {
    if (name.isId) return name.id;
    auto [it, added] = pool.try_emplace(name.name, static_cast<uint32_t>(out.size()));
    if (added) {
      ByteWriter text;
      text.U16(static_cast<uint32_t>(name.name.size()));
      for (char16_t unit : name.name) text.U16(unit);
      out.insert(out.end(), text.Bytes().begin(), text.Bytes().end());
    }
    return fmt::kNameFlag | it->second;
  };
  std::vector<fmt::Entry> entries(resources.size());
  for (size_t i = 0; i < resources.size(); ++i) {
    entries[i].type = field(resources[i].type);
    entries[i].name = field(resources[i].name);
    entries[i].language = resources[i].language;
  }
  for (size_t i = 0; i < resources.size(); ++i) {
    while (out.size() % fmt::kDataAlignment) out.push_back(0);
    entries[i].offset = static_cast<uint32_t>(out.size());
    entries[i].size = static_cast<uint32_t>(resources[i].data.size());
    out.insert(out.end(), resources[i].data.begin(), resources[i].data.end());
  }
  for (size_t i = 0; i < entries.size(); ++i) PutAt(out, sizeof header + i * sizeof(fmt::Entry), entries[i]);
  return out;
}

void WriteOutput(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void AttachContainer(const std::filesystem::path& container, const std::filesystem::path& sharedObject) {
  std::string image = ReadBinaryFile(sharedObject);
  if (image.size() < 4 || image.compare(0, 4, "\x7F" "ELF") != 0)
    throw std::runtime_error(sharedObject.string() + " is not an ELF image");
  fmt::Trailer trailer{};
  if (image.size() >= sizeof trailer) {
    std::memcpy(&trailer, image.data() + image.size() - sizeof trailer, sizeof trailer);
    if (std::memcmp(trailer.magic, fmt::kTrailerMagic, sizeof trailer.magic) == 0 &&
        trailer.containerOffset <= image.size())
      image.resize(trailer.containerOffset);
  }
  std::string resources = ReadBinaryFile(container);
  std::vector<uint8_t> out(image.begin(), image.end());
  while (out.size() % fmt::kDataAlignment) out.push_back(0);
  trailer.containerOffset = out.size();
  std::memcpy(trailer.magic, fmt::kTrailerMagic, sizeof trailer.magic);
  out.insert(out.end(), resources.begin(), resources.end());
  Append(out, &trailer, sizeof trailer);
  WriteOutput(sharedObject, out);
}

}  // namespace qorrc
