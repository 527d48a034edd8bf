#include <sim/gdi32.h>

#include "gdi32/drawing.h"

namespace sim::gdi32 {

std::vector<Drawing> Drawings() {
  std::vector<Drawing> out;
  for (const auto& d : winplat::gdi32::Drawings())
    out.push_back(Drawing{static_cast<Drawing::Kind>(d.kind), d.window, d.memory, d.target, d.bitmap, d.source, d.rop,
                          d.text, d.color, d.icon});
  return out;
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP description{};
  if (!GetObjectW(bitmap, sizeof description, &description)) return SIZE{0, 0};
  return SIZE{description.bmWidth, description.bmHeight};
}

}  // namespace sim::gdi32
