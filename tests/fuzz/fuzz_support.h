#pragma once
// What the fuzz targets share: the input as text, as each reader takes it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"

namespace qorfuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// UTF-8 input as wide text, the way the readers receive text from a file.
inline std::wstring WideText(const uint8_t* data, size_t size) {
  return winplat::text::Utf8ToWide(Bytes(data, size));
}

}  // namespace qorfuzz
