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

// A new handle to a copy of a DIB; null when the bytes do not start with a header. A
// `shared` bitmap (LR_SHARED) belongs to the process and is not a test's to release.
HBITMAP CreateBitmapObject(const BYTE* dib, size_t size, bool shared = false);
std::shared_ptr<const Bitmap> FindBitmap(HBITMAP handle);
bool DeleteBitmapObject(HBITMAP handle);
// Bitmaps made and not deleted (shared ones aside), for the drawing area's live count.
size_t LiveBitmaps();

// The loaders of LoadBitmapW and LoadImageW: a module's RT_BITMAP resource, a .bmp file.
HBITMAP LoadBitmapResource(HINSTANCE module, LPCWSTR name, bool shared = false);
HBITMAP LoadBitmapFile(LPCWSTR path, bool shared = false);

}  // namespace winplat::resources
