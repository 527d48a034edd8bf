#pragma once
// What the compiler produces: resources in the platform's binary formats, and the
// little writer they are built with.
#include <cstdint>
#include <string>
#include <vector>

#include "token.h"

namespace qorrc {

// A resource type or name: a 16-bit id or a name (kept in upper case).
struct ResourceName {
  bool isId = true;
  uint16_t id = 0;
  std::u16string name;

  static ResourceName Id(uint16_t id) { return {true, id, {}}; }
  bool operator<(const ResourceName& other) const {
    if (isId != other.isId) return isId;
    return isId ? id < other.id : name < other.name;
  }
  bool operator==(const ResourceName& other) const {
    return isId == other.isId && (isId ? id == other.id : name == other.name);
  }
};

// The platform's numbers of the standard types.
enum ResourceType : uint16_t {
  kBitmap = 2,
  kIcon = 3,
  kDialog = 5,
  kString = 6,
  kMessageTable = 11,
  kGroupIcon = 14,
  kVersion = 16,
};

struct CompiledResource {
  ResourceName type;
  ResourceName name;
  uint16_t language = 0;
  std::vector<uint8_t> data;
  Location where;
};

// Little-endian output with the 16-bit strings and alignment the formats use.
class ByteWriter {
 public:
  void U8(uint32_t value) { bytes_.push_back(static_cast<uint8_t>(value)); }
  void U16(uint32_t value) {
    U8(value & 0xFF);
    U8((value >> 8) & 0xFF);
  }
  void U32(uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  // The text and a terminating zero unit.
  void String(const std::u16string& text) {
    for (char16_t unit : text) U16(unit);
    U16(0);
  }
  void Bytes(const std::vector<uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  void Align(size_t boundary) {
    while (bytes_.size() % boundary) bytes_.push_back(0);
  }
  void PatchU16(size_t offset, uint32_t value) {
    bytes_[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes_[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  }
  size_t Size() const { return bytes_.size(); }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace qorrc
