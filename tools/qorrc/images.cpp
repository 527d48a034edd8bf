// name BITMAP "file.bmp": the bitmap without its 14-byte file header (a DIB).
// name ICON "file.ico": each image of the icon file as an RT_ICON of its own, and an
// RT_GROUP_ICON directory of them under the name.
#include "script.h"
#include "text.h"

namespace qorrc {
namespace {

uint32_t Little(const std::string& bytes, size_t offset, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
  return value;
}

std::string ReadData(Script& script, const Location& where, std::filesystem::path& path) {
  path = script.DataFile();
  try {
    return ReadBinaryFile(path);
  } catch (const std::runtime_error& e) {
    throw CompileError(where, e.what());
  }
}

}  // namespace

void CompileBitmap(Script& script, const ResourceName& name, const Location& where) {
  uint16_t language = script.Options();
  std::filesystem::path path;
  std::string file = ReadData(script, where, path);
  constexpr size_t kFileHeader = 14;
  if (file.size() < kFileHeader + 40 || file.compare(0, 2, "BM") != 0 || Little(file, kFileHeader, 4) < 12)
    throw CompileError(where, path.string() + " is not a bitmap file");
  std::vector<uint8_t> dib(file.begin() + kFileHeader, file.end());
  script.Add(ResourceName::Id(kBitmap), name, language, std::move(dib), where);
}

void CompileIcon(Script& script, const ResourceName& name, const Location& where) {
  uint16_t language = script.Options();
  std::filesystem::path path;
  std::string file = ReadData(script, where, path);
  // ICONDIR: reserved, type 1, count; then 16-byte ICONDIRENTRY records.
  if (file.size() < 6 || Little(file, 0, 2) != 0 || Little(file, 2, 2) != 1)
    throw CompileError(where, path.string() + " is not an icon file");
  uint32_t count = Little(file, 4, 2);
  if (file.size() < 6 + 16 * size_t{count}) throw CompileError(where, path.string() + " is truncated");

  ByteWriter group;
  group.U16(0);
  group.U16(1);
  group.U16(count);
  for (uint32_t i = 0; i < count; ++i) {
    size_t entry = 6 + 16 * size_t{i};
    uint32_t size = Little(file, entry + 8, 4);
    uint32_t offset = Little(file, entry + 12, 4);
    if (offset > file.size() || size > file.size() - offset) throw CompileError(where, path.string() + " is truncated");
    uint16_t id = script.NextIconId();
    script.Add(ResourceName::Id(kIcon), ResourceName::Id(id), language,
               std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + size), where);
    // GRPICONDIRENTRY: the first 12 bytes of the file's entry, then the image's id.
    for (size_t b = 0; b < 12; ++b) group.U8(static_cast<unsigned char>(file[entry + b]));
    group.U16(id);
  }
  script.Add(ResourceName::Id(kGroupIcon), name, language, std::move(group.Bytes()), where);
}

}  // namespace qorrc
