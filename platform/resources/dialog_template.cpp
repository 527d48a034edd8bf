#include "resources/dialog_template.h"

#include "resources/utf16.h"

namespace winplat::resources {
namespace {

constexpr DWORD kSetFont = 0x40;  // DS_SETFONT; DS_SHELLFONT includes it

// Reads the template front to back; any read past the end makes it invalid.
class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

  bool Ok() const { return ok_; }
  size_t Offset() const { return offset_; }

  WORD Word() { return Take(2) ? ReadWord(data_ + offset_ - 2) : 0; }
  DWORD Dword() { return Take(4) ? ReadDword(data_ + offset_ - 4) : 0; }
  short Short() { return static_cast<short>(Word()); }
  BYTE Byte() { return Take(1) ? data_[offset_ - 1] : 0; }
  std::vector<BYTE> Bytes(size_t count) {
    if (!Take(count)) return {};
    return std::vector<BYTE>(data_ + offset_ - count, data_ + offset_);
  }
  void Align(size_t boundary) { offset_ = std::min(size_, (offset_ + boundary - 1) / boundary * boundary); }

  std::wstring String() {
    size_t start = offset_;
    size_t units = 0;
    while (ok_ && Word() != 0) ++units;
    return ok_ ? WidenUtf16(data_ + start, units) : std::wstring();
  }

  TemplateName Name() {
    TemplateName name;
    WORD first = ReadWordAt();
    if (first == 0x0000) {
      Word();
    } else if (first == 0xFFFF) {
      Word();
      name.ordinal = Word();
    } else {
      name.text = String();
    }
    return name;
  }

 private:
  WORD ReadWordAt() { return offset_ + 2 <= size_ ? ReadWord(data_ + offset_) : (ok_ = false, WORD{0}); }
  bool Take(size_t count) {
    if (!ok_ || count > size_ - offset_) return ok_ = false;
    offset_ += count;
    return true;
  }

  const BYTE* data_;
  size_t size_;
  size_t offset_ = 0;
  bool ok_ = true;
};

void ReadRectangle(Reader& in, short& x, short& y, short& cx, short& cy) {
  x = in.Short();
  y = in.Short();
  cx = in.Short();
  cy = in.Short();
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size) {
  if (!data) return std::nullopt;
  Reader in(static_cast<const BYTE*>(data), size);
  DialogTemplate dialog;
  WORD version = in.Word();
  WORD signature = in.Word();
  dialog.extended = version == 1 && signature == 0xFFFF;
  WORD count = 0;
  if (dialog.extended) {
    dialog.helpId = in.Dword();
    dialog.exStyle = in.Dword();
    dialog.style = in.Dword();
  } else {
    // A DLGTEMPLATE starts with its style, the two words just read.
    dialog.style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
    dialog.exStyle = in.Dword();
  }
  count = in.Word();
  ReadRectangle(in, dialog.x, dialog.y, dialog.cx, dialog.cy);
  dialog.menu = in.Name();
  dialog.windowClass = in.Name();
  dialog.title = in.String();
  dialog.hasFont = dialog.style & kSetFont;
  if (dialog.hasFont) {
    dialog.pointSize = in.Word();
    if (dialog.extended) {
      dialog.weight = in.Word();
      dialog.italic = in.Byte();
      dialog.charset = in.Byte();
    }
    dialog.typeface = in.String();
  }
  for (WORD i = 0; i < count && in.Ok(); ++i) {
    in.Align(4);
    DialogItemTemplate item;
    if (dialog.extended) {
      item.helpId = in.Dword();
      item.exStyle = in.Dword();
      item.style = in.Dword();
    } else {
      item.style = in.Dword();
      item.exStyle = in.Dword();
    }
    ReadRectangle(in, item.x, item.y, item.cx, item.cy);
    item.id = dialog.extended ? in.Dword() : in.Word();
    item.windowClass = in.Name();
    item.title = in.Name();
    WORD extra = in.Word();
    // A DLGTEMPLATE counts its creation data with the size word itself.
    if (!dialog.extended && extra >= 2) extra = static_cast<WORD>(extra - 2);
    item.creationData = in.Bytes(extra);
    dialog.items.push_back(std::move(item));
  }
  if (!in.Ok()) return std::nullopt;
  return dialog;
}

}  // namespace winplat::resources
