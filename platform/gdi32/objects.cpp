// GetStockObject, DeleteObject, GetObjectW, GetObjectType, CreateSolidBrush,
// CreateBrushIndirect and CreatePen.
#include "gdi32/objects.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "base/last_error.h"
#include "base/world.h"
#include "com/live_counts.h"
#include "gdi32/dc.h"
#include "resources/bitmap.h"

namespace winplat::gdi32 {
namespace {

struct Table {
  std::mutex lock;
  std::map<ULONG_PTR, Object> objects;
  ULONG_PTR next = 0x00300000;
  std::map<int, HGDIOBJ> stock;
  std::map<int, HBRUSH> system;
  HBITMAP stockBitmap = nullptr;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

// Stock and system objects stay: they are the process's, not a test's.
const ResetHook resetObjects(ResetRank::Ui, [] {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  Counter().Report();
  std::erase_if(table.objects, [](const auto& entry) { return !entry.second.permanent; });
  Counter().Rebase();
});

const LiveCount liveObjects("GDI objects", [] { return Counter().Count() + resources::LiveBitmaps(); });

HGDIOBJ InsertLocked(Table& table, const Object& object) {
  ULONG_PTR value = table.next;
  table.next += 4;
  table.objects.emplace(value, object);
  if (!object.permanent) Counter().Add();
  return reinterpret_cast<HGDIOBJ>(value);
}

Object Font(LONG height, LONG weight, const wchar_t* face, BYTE pitch) {
  Object o;
  o.type = OBJ_FONT;
  o.permanent = true;
  o.font.lfHeight = height;
  o.font.lfWeight = weight;
  o.font.lfCharSet = DEFAULT_CHARSET;
  o.font.lfPitchAndFamily = pitch;
  std::wcsncpy(o.font.lfFaceName, face, LF_FACESIZE - 1);
  return o;
}

Object Brush(UINT style, COLORREF color, bool permanent) {
  Object o;
  o.type = OBJ_BRUSH;
  o.permanent = permanent;
  o.brush = LOGBRUSH{style, color, 0};
  return o;
}

Object Pen(UINT style, COLORREF color, LONG width, bool permanent) {
  Object o;
  o.type = OBJ_PEN;
  o.permanent = permanent;
  o.pen = LOGPEN{style, {width, 0}, color};
  return o;
}

std::optional<Object> StockDescription(int index) {
  switch (index) {
    case WHITE_BRUSH: return Brush(BS_SOLID, RGB(255, 255, 255), true);
    case LTGRAY_BRUSH: return Brush(BS_SOLID, RGB(192, 192, 192), true);
    case GRAY_BRUSH: return Brush(BS_SOLID, RGB(128, 128, 128), true);
    case DKGRAY_BRUSH: return Brush(BS_SOLID, RGB(64, 64, 64), true);
    case BLACK_BRUSH: return Brush(BS_SOLID, RGB(0, 0, 0), true);
    case NULL_BRUSH: return Brush(BS_NULL, 0, true);
    case DC_BRUSH: return Brush(BS_SOLID, RGB(255, 255, 255), true);
    case WHITE_PEN: return Pen(PS_SOLID, RGB(255, 255, 255), 0, true);
    case BLACK_PEN: return Pen(PS_SOLID, RGB(0, 0, 0), 0, true);
    case NULL_PEN: return Pen(PS_NULL, 0, 0, true);
    case DC_PEN: return Pen(PS_SOLID, RGB(0, 0, 0), 0, true);
    case SYSTEM_FONT: return Font(16, FW_NORMAL, L"System", VARIABLE_PITCH);
    case DEVICE_DEFAULT_FONT: return Font(16, FW_NORMAL, L"System", VARIABLE_PITCH);
    case SYSTEM_FIXED_FONT: return Font(16, FW_NORMAL, L"Fixedsys", FIXED_PITCH);
    case OEM_FIXED_FONT: return Font(12, FW_NORMAL, L"Terminal", FIXED_PITCH);
    case ANSI_FIXED_FONT: return Font(-13, FW_NORMAL, L"Courier", FIXED_PITCH);
    case ANSI_VAR_FONT: return Font(-13, FW_NORMAL, L"MS Sans Serif", VARIABLE_PITCH);
    case DEFAULT_GUI_FONT: return Font(-11, FW_NORMAL, L"MS Shell Dlg", VARIABLE_PITCH);
    default: return std::nullopt;
  }
}

int CopyOut(LPVOID buffer, int size, const void* value, int valueSize) {
  if (!buffer) return valueSize;
  int count = std::min(size, valueSize);
  if (count <= 0) return 0;
  std::memcpy(buffer, value, static_cast<size_t>(count));
  return count;
}

int DescribeBitmap(HBITMAP handle, int size, LPVOID buffer) {
  LONG width = 1, height = 1;
  WORD bits = 1;
  if (handle != StockBitmap()) {
    auto bitmap = resources::FindBitmap(handle);
    if (!bitmap) return 0;
    width = bitmap->width;
    height = bitmap->height < 0 ? -bitmap->height : bitmap->height;
    bits = bitmap->bitCount;
  }
  BITMAP description{0, width, height, ((width * bits + 15) / 16) * 2, 1, bits, nullptr};
  return CopyOut(buffer, size, &description, sizeof description);
}

}  // namespace

HGDIOBJ InsertObject(const Object& object) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  return InsertLocked(table, object);
}

std::optional<Object> FindObject(HGDIOBJ handle) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  auto it = table.objects.find(reinterpret_cast<ULONG_PTR>(handle));
  if (it == table.objects.end()) return std::nullopt;
  return it->second;
}

DWORD TypeOf(HGDIOBJ handle) {
  if (!handle) return 0;
  if (std::optional<Object> object = FindObject(handle)) return object->type;
  if (resources::FindBitmap(static_cast<HBITMAP>(handle))) return OBJ_BITMAP;
  return IsDeviceContext(static_cast<HDC>(handle)) ? OBJ_DC : 0;
}

HBRUSH SystemBrush(int index, COLORREF color) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  auto it = table.system.find(index);
  if (it != table.system.end()) return it->second;
  auto brush = static_cast<HBRUSH>(InsertLocked(table, Brush(BS_SOLID, color, true)));
  table.system[index] = brush;
  return brush;
}

HBITMAP StockBitmap() {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  if (!table.stockBitmap) {
    Object bitmap;
    bitmap.type = OBJ_BITMAP;
    bitmap.permanent = true;
    table.stockBitmap = static_cast<HBITMAP>(InsertLocked(table, bitmap));
  }
  return table.stockBitmap;
}

COLORREF BrushColor(HBRUSH brush) {
  auto value = reinterpret_cast<ULONG_PTR>(brush);
  if (value && value <= COLOR_MENUBAR + 1) return GetSysColor(static_cast<int>(value - 1));
  std::optional<Object> object = FindObject(brush);
  return object && object->type == OBJ_BRUSH ? object->brush.lbColor : CLR_INVALID;
}

}  // namespace winplat::gdi32

using namespace winplat;
using namespace winplat::gdi32;

HGDIOBJ WINAPI GetStockObject(int i) {
  std::optional<Object> description = StockDescription(i);
  if (!description) return nullptr;
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  auto it = table.stock.find(i);
  if (it != table.stock.end()) return it->second;
  HGDIOBJ handle = InsertLocked(table, *description);
  table.stock[i] = handle;
  return handle;
}

// A stock object needs no deleting (it stays); an object selected into a device
// context cannot be deleted.
BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  if (!ho) return FALSE;
  std::optional<Object> object = FindObject(ho);
  if (object && object->permanent) return TRUE;
  if (IsSelectedAnywhere(ho)) return FALSE;
  if (!object) return resources::DeleteBitmapObject(static_cast<HBITMAP>(ho));
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  if (!table.objects.erase(reinterpret_cast<ULONG_PTR>(ho))) return FALSE;
  Counter().Remove();
  return TRUE;
}

int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
  if (std::optional<Object> object = FindObject(h)) {
    switch (object->type) {
      case OBJ_FONT: return CopyOut(pv, c, &object->font, sizeof object->font);
      case OBJ_BRUSH: return CopyOut(pv, c, &object->brush, sizeof object->brush);
      case OBJ_PEN: return CopyOut(pv, c, &object->pen, sizeof object->pen);
      case OBJ_BITMAP: return DescribeBitmap(static_cast<HBITMAP>(h), c, pv);
      default: return 0;
    }
  }
  return DescribeBitmap(static_cast<HBITMAP>(h), c, pv);
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
  DWORD type = TypeOf(h);
  if (!type) SetLastError(ERROR_INVALID_HANDLE);
  return type;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(InsertObject(Brush(BS_SOLID, color, false)));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (!plbrush) return Fail<HBRUSH>(ERROR_INVALID_PARAMETER, nullptr);
  return static_cast<HBRUSH>(InsertObject(Brush(plbrush->lbStyle, plbrush->lbColor, false)));
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
  return static_cast<HPEN>(InsertObject(Pen(static_cast<UINT>(iStyle), color, cWidth, false)));
}
