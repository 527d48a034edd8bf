#pragma once
// The file format that holds the resources of one module, shared by the resource
// compiler (which writes it) and the loader (which reads it). Plain C++ only: the
// compiler is a host tool and does not see the platform's headers.
//
// A container, all numbers little-endian:
//   Header                         magic "QRES", version, entry count
//   Entry[count]                   one per resource (type, name, language, data)
//   name pool                      names as a 16-bit length and that many UTF-16 units
//   data                           each resource's bytes, starting on an 8-byte boundary
// A type or name is a 16-bit id, or, with kNameFlag set, the offset of a name in the
// pool (offsets are from the start of the container). Names are stored in upper case,
// as the platform compares them without regard to case.
//
// A resource-only module is a container on its own. A shared object carries its
// resources as a container appended after the ELF image, followed by a Trailer; the
// host's dynamic linker ignores what follows the image.
#include <cstdint>

namespace winplat::resources::format {

inline constexpr char kMagic[4] = {'Q', 'R', 'E', 'S'};
inline constexpr uint32_t kVersion = 1;
inline constexpr uint32_t kNameFlag = 0x80000000u;
inline constexpr uint32_t kDataAlignment = 8;
inline constexpr char kTrailerMagic[8] = {'Q', 'R', 'E', 'S', 'T', 'A', 'I', 'L'};

struct Header {
  char magic[4];
  uint32_t version;
  uint32_t entryCount;
  uint32_t reserved;
};

struct Entry {
  uint32_t type;
  uint32_t name;
  uint16_t language;
  uint16_t reserved;
  uint32_t offset;  // from the start of the container
  uint32_t size;
};

struct Trailer {
  uint64_t containerOffset;  // from the start of the file
  char magic[8];
};

static_assert(sizeof(Header) == 16 && sizeof(Entry) == 20 && sizeof(Trailer) == 16);

}  // namespace winplat::resources::format
