#pragma once
// Bitmap objects made from DIB resources and .bmp files: the handle LoadBitmapW and
// LoadImageW return. The drawing area takes them over through these functions.
#include <windows.h>

#include <memory>
#include <vector>

namespace winplat::resources {

struct Bitmap {
  std::vector<BYTE> dib;  // BITMAPINFOHEADER (or BITMAPCOREHEADER), colour table, bits
  LONG width = 0;
  LONG height = 0;  // negative for a top-down bitmap
  WORD bitCount = 0;
};

// A new handle to a copy of a DIB; null when the bytes do not start with a header.
HBITMAP CreateBitmapObject(const BYTE* dib, size_t size);
std::shared_ptr<const Bitmap> FindBitmap(HBITMAP handle);
bool DeleteBitmapObject(HBITMAP handle);

}  // namespace winplat::resources
