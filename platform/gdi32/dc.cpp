// CreateCompatibleDC, DeleteDC, SaveDC, RestoreDC, SelectObject, GetCurrentObject, the
// drawing modes and colours, and GetDeviceCaps.
#include "gdi32/dc.h"

#include <map>
#include <mutex>

#include "base/last_error.h"
#include "base/world.h"
#include "com/live_counts.h"
#include "gdi32/objects.h"

namespace winplat::gdi32 {
namespace {

struct Table {
  std::mutex lock;
  std::map<ULONG_PTR, DeviceContext> contexts;
  ULONG_PTR next = 0x00400000;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

const ResetHook resetContexts(ResetRank::Ui, [] {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  Counter().Report();
  table.contexts.clear();
  Counter().Rebase();
});

const LiveCount liveContexts("device contexts", [] { return Counter().Count(); });

DcState Defaults(bool memory) {
  DcState state;
  state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  if (memory) state.bitmap = StockBitmap();
  return state;
}

HDC Insert(DeviceContext context) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  ULONG_PTR value = table.next;
  table.next += 4;
  table.contexts.emplace(value, std::move(context));
  Counter().Add();
  return reinterpret_cast<HDC>(value);
}

// Runs `change` on a device context under the table's lock; false when there is none.
template <class Change>
bool Modify(HDC dc, Change&& change) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  auto it = table.contexts.find(reinterpret_cast<ULONG_PTR>(dc));
  if (it == table.contexts.end()) return false;
  change(it->second);
  return true;
}

bool Remove(HDC dc) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  if (!table.contexts.erase(reinterpret_cast<ULONG_PTR>(dc))) return false;
  Counter().Remove();
  return true;
}

template <class Field>
auto SetField(HDC dc, Field DcState::*field, Field value, Field failed) {
  Field previous = failed;
  Modify(dc, [&](DeviceContext& c) { previous = std::exchange(c.state.*field, value); });
  return previous;
}

template <class Field>
auto GetField(HDC dc, Field DcState::*field, Field failed) {
  Field value = failed;
  Modify(dc, [&](DeviceContext& c) { value = c.state.*field; });
  return value;
}

}  // namespace

HDC OpenWindowDC(HWND window) {
  DeviceContext context;
  context.window = window;
  context.state = Defaults(false);
  return Insert(std::move(context));
}

bool CloseWindowDC(HWND window, HDC dc) {
  std::optional<DeviceContext> context = FindDC(dc);
  if (!context || context->memory || context->window != window) return false;
  return Remove(dc);
}

std::optional<DeviceContext> FindDC(HDC dc) {
  std::optional<DeviceContext> found;
  Modify(dc, [&](DeviceContext& c) { found = c; });
  return found;
}

bool IsDeviceContext(HDC dc) { return FindDC(dc).has_value(); }

bool IsSelectedAnywhere(HGDIOBJ object) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  for (const auto& [value, c] : table.contexts)
    if (c.state.font == object || c.state.brush == object || c.state.pen == object || c.state.bitmap == object)
      return true;
  return false;
}

}  // namespace winplat::gdi32

using namespace winplat;
using namespace winplat::gdi32;

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  if (hdc && !IsDeviceContext(hdc)) return nullptr;
  if (FailedByTest("CreateCompatibleDC")) return nullptr;
  DeviceContext context;
  context.memory = true;
  context.state = Defaults(true);
  return Insert(std::move(context));
}

BOOL WINAPI DeleteDC(HDC hdc) {
  std::optional<DeviceContext> context = FindDC(hdc);
  // A window's device context is released, not deleted.
  if (!context || !context->memory) return FALSE;
  return Remove(hdc);
}

int WINAPI SaveDC(HDC hdc) {
  int level = 0;
  Modify(hdc, [&](DeviceContext& c) {
    c.saved.push_back(c.state);
    level = static_cast<int>(c.saved.size());
  });
  return level;
}

// A positive level goes back to that saved state, a negative one that many states back;
// the states saved after it are dropped.
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  bool done = false;
  Modify(hdc, [&](DeviceContext& c) {
    int count = static_cast<int>(c.saved.size());
    int level = nSavedDC < 0 ? count + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > count) return;
    c.state = c.saved[static_cast<size_t>(level - 1)];
    c.saved.resize(static_cast<size_t>(level - 1));
    done = true;
  });
  return done;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  DWORD type = TypeOf(h);
  std::optional<DeviceContext> context = FindDC(hdc);
  if (!context || !type || type == OBJ_DC) return nullptr;
  // Only a memory device context holds a bitmap, and a bitmap goes into one at a time.
  if (type == OBJ_BITMAP && (!context->memory || (h != context->state.bitmap && IsSelectedAnywhere(h))))
    return nullptr;
  HGDIOBJ previous = nullptr;
  Modify(hdc, [&](DeviceContext& c) {
    switch (type) {
      case OBJ_FONT: previous = std::exchange(c.state.font, static_cast<HFONT>(h)); break;
      case OBJ_BRUSH: previous = std::exchange(c.state.brush, static_cast<HBRUSH>(h)); break;
      case OBJ_PEN: previous = std::exchange(c.state.pen, static_cast<HPEN>(h)); break;
      case OBJ_BITMAP: previous = std::exchange(c.state.bitmap, static_cast<HBITMAP>(h)); break;
      default: break;
    }
  });
  return previous;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  std::optional<DeviceContext> context = FindDC(hdc);
  if (!context) return nullptr;
  switch (type) {
    case OBJ_FONT: return context->state.font;
    case OBJ_BRUSH: return context->state.brush;
    case OBJ_PEN: return context->state.pen;
    case OBJ_BITMAP: return context->state.bitmap;
    default: return nullptr;
  }
}

int WINAPI SetMapMode(HDC hdc, int iMode) {
  if (iMode < MM_TEXT || iMode > MM_ANISOTROPIC) return 0;
  return SetField(hdc, &DcState::mapMode, iMode, 0);
}
int WINAPI GetMapMode(HDC hdc) { return GetField(hdc, &DcState::mapMode, 0); }

int WINAPI SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return SetField(hdc, &DcState::bkMode, mode, 0);
}
int WINAPI GetBkMode(HDC hdc) { return GetField(hdc, &DcState::bkMode, 0); }

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  return SetField<COLORREF>(hdc, &DcState::bkColor, color, CLR_INVALID);
}
COLORREF WINAPI GetBkColor(HDC hdc) { return GetField<COLORREF>(hdc, &DcState::bkColor, CLR_INVALID); }

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  return SetField<COLORREF>(hdc, &DcState::textColor, color, CLR_INVALID);
}
COLORREF WINAPI GetTextColor(HDC hdc) { return GetField<COLORREF>(hdc, &DcState::textColor, CLR_INVALID); }

// The screen of the machine: 96 dots per inch, 32 bits per pixel.
int WINAPI GetDeviceCaps(HDC hdc, int index) {
  if (!IsDeviceContext(hdc)) return 0;
  switch (index) {
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}
