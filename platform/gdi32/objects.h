#pragma once
// The drawing objects: fonts, brushes and pens in one table, bitmaps in the resources
// area's (resources/bitmap.h), and the stock and system objects, which live for the
// whole process and are never deleted.
#include <windows.h>

#include <optional>

namespace winplat::gdi32 {

struct Object {
  DWORD type = 0;  // OBJ_FONT, OBJ_BRUSH, OBJ_PEN, or OBJ_BITMAP for the stock bitmap
  bool permanent = false;
  LOGFONTW font{};
  LOGBRUSH brush{};
  LOGPEN pen{};
};

HGDIOBJ InsertObject(const Object& object);
// The object behind a handle (not a bitmap of the resources area).
std::optional<Object> FindObject(HGDIOBJ handle);
// OBJ_ type of any drawing object's handle, bitmaps included; 0 when there is none.
DWORD TypeOf(HGDIOBJ handle);

// The brush of a system colour (GetSysColorBrush), made once.
HBRUSH SystemBrush(int index, COLORREF color);
// The 1 by 1 monochrome bitmap that a new memory device context holds.
HBITMAP StockBitmap();

// The colour a brush paints with; a brush value of COLOR_x + 1 stands for that
// system colour, as in a window class's background.
COLORREF BrushColor(HBRUSH brush);

}  // namespace winplat::gdi32
