// CreateCompatibleBitmap, CreateBitmap and BitBlt. A bitmap is the resources area's
// bitmap object, so that loaded and made bitmaps are one kind of handle.
#include <cstring>
#include <vector>

#include "base/last_error.h"
#include "gdi32/dc.h"
#include "gdi32/drawing.h"
#include "resources/bitmap.h"

namespace winplat::gdi32 {
namespace {

constexpr DWORD kInfoHeaderSize = 40;

void PutDword(std::vector<BYTE>& out, size_t at, DWORD value) { std::memcpy(out.data() + at, &value, 4); }
void PutWord(std::vector<BYTE>& out, size_t at, WORD value) { std::memcpy(out.data() + at, &value, 2); }

// A bottom-up DIB of the size and depth, all zero bits.
HBITMAP MakeBitmap(int width, int height, WORD bitCount) {
  if (width < 0 || height < 0) return Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  std::vector<BYTE> dib(kInfoHeaderSize + stride * static_cast<size_t>(height));
  PutDword(dib, 0, kInfoHeaderSize);
  PutDword(dib, 4, static_cast<DWORD>(width));
  PutDword(dib, 8, static_cast<DWORD>(height));
  PutWord(dib, 12, 1);
  PutWord(dib, 14, bitCount);
  return resources::CreateBitmapObject(dib.data(), dib.size());
}

}  // namespace
}  // namespace winplat::gdi32

using namespace winplat;
using namespace winplat::gdi32;

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  std::optional<DeviceContext> context = FindDC(hdc);
  if (!context) return nullptr;
  // A memory device context's bitmap sets the depth; a window's is the screen's.
  WORD bits = 32;
  if (context->memory) {
    BITMAP selected{};
    GetObjectW(context->state.bitmap, sizeof selected, &selected);
    bits = selected.bmBitsPixel ? selected.bmBitsPixel : 1;
  }
  return MakeBitmap(cx, cy, bits);
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const VOID* lpBits) {
  HBITMAP bitmap = MakeBitmap(nWidth, nHeight, static_cast<WORD>(nPlanes * nBitCount));
  (void)lpBits;  // the bits are never drawn, only the bitmap's size and depth count
  return bitmap;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  if (!IsDeviceContext(hdc)) return Fail(ERROR_INVALID_HANDLE, FALSE);
  Drawing drawing(Drawing::Kind::Blit);
  if (hdcSrc) {
    std::optional<DeviceContext> source = FindDC(hdcSrc);
    if (!source) return Fail(ERROR_INVALID_HANDLE, FALSE);
    drawing.bitmap = source->state.bitmap;
  }
  drawing.target = RECT{x, y, x + cx, y + cy};
  drawing.source = POINT{x1, y1};
  drawing.rop = rop;
  Record(hdc, std::move(drawing));
  return TRUE;
}
