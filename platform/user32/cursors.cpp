// LoadCursorW, SetCursor, GetCursor, DestroyCursor, LoadIconW, DestroyIcon, LoadImageW,
// DrawIconEx and DrawIcon.
#include "user32/cursors.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "base/last_error.h"
#include "base/world.h"
#include "com/live_counts.h"
#include "gdi32/drawing.h"
#include "resources/bitmap.h"
#include "resources/lookup.h"
#include "resources/utf16.h"

namespace winplat::user32 {
namespace {

// System cursors and icons have fixed handles, one per resource id.
constexpr ULONG_PTR kSystemCursors = 0x00010000;
// A handle is base plus id: id 32512 (0x7F00) gives 0x00017F00 as a cursor and 0x00027F00 as an
// icon. Both bases lie far below the first module handle, 0x00600000, so the ranges never meet.
constexpr ULONG_PTR kSystemIcons = 0x00020000;
constexpr WORD kFirstSystemId = 32512;
constexpr WORD kLastSystemId = 32651;
constexpr size_t kGroupHeader = 6;
constexpr size_t kGroupEntry = 14;

// What is kept of a loaded image: its kind and the size picked from its group, not its pixels. The
// shared flag decides whether Destroy may remove the entry.
struct Image {
  bool cursor = false;
  bool shared = false;
  LONG width = 0;
  LONG height = 0;
};

// The state behind the calls here, guarded by lock. System images have no entry in it, because
// their handles are recognised by range alone.
struct Images {
  std::mutex lock;
  std::map<ULONG_PTR, Image> images;
  // Shared images of a module by resource, so that loading again gives the same handle.
  std::map<std::tuple<HMODULE, resources::ResourceKey, bool>, ULONG_PTR> sharedByName;
  // Handles grow by 4 and are not reset with the rest, so a handle kept from before a reset cannot
  // name a newer image.
  ULONG_PTR next = 0x00600000;
  HCURSOR current = nullptr;
  std::vector<HCURSOR> cursorsSet;
};

// Made on first use and never deleted, so it can be reached from other static objects whatever the
// order in which they are built or torn down.
Images& TheImages() {
  static Images* images = new Images;
  return *images;
}

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

// Report runs while the images still exist and Rebase after they are dropped, since the clearing
// itself makes no Counter().Remove() calls for them.
const ResetHook resetImages(ResetRank::Ui, [] {
  Images& images = TheImages();
  std::lock_guard guard(images.lock);
  Counter().Report();
  images.images.clear();
  images.sharedByName.clear();
  images.current = nullptr;
  images.cursorsSet.clear();
  Counter().Rebase();
});

const LiveCount liveImages("icons and cursors", [] { return Counter().Count(); });

// Both ends are included: cursors are 0x00017F00 to 0x00017F8B, icons 0x00027F00 to 0x00027F8B.
// Such handles are valid without any load having happened.
bool IsSystemHandle(ULONG_PTR value) {
  auto inRange = [&](ULONG_PTR base) { return value >= base + kFirstSystemId && value <= base + kLastSystemId; };
  return inRange(kSystemCursors) || inRange(kSystemIcons);
}

// Only integer names from 32512 to 32651 are accepted. A string name, or an id outside the range,
// fails with ERROR_RESOURCE_NAME_NOT_FOUND. Nothing is stored, so the same id gives the same
// handle each time.
HICON SystemImage(LPCWSTR name, bool cursor) {
  if (!IS_INTRESOURCE(name)) return Fail<HICON>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  WORD id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
  if (id < kFirstSystemId || id > kLastSystemId) return Fail<HICON>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  return reinterpret_cast<HICON>((cursor ? kSystemCursors : kSystemIcons) + id);
}

// The size of the group's image nearest to the size asked (0: the first image).
bool ReadGroup(const BYTE* data, DWORD size, int cx, int cy, Image& image) {
  if (size < kGroupHeader) return false;
  WORD count = resources::ReadWord(data + 4);
  // The whole directory must fit before an entry is read: 3 images need 6 + 3 * 14 = 48 bytes. An
  // empty group is refused, as there would be no first entry to fall back on.
  if (count == 0 || size < kGroupHeader + count * kGroupEntry) return false;
  const BYTE* best = data + kGroupHeader;
  for (WORD i = 0; i < count && cx > 0; ++i) {
    const BYTE* entry = data + kGroupHeader + i * kGroupEntry;
    // The directory keeps width and height in one byte each, where 0 stands for 256.
    int width = entry[0] ? entry[0] : 256;
    int bestWidth = best[0] ? best[0] : 256;
    // The strict comparison keeps the earlier entry on a tie. With widths 16, 32 and 48 and cx 40,
    // the distances are 24, 8 and 8, so 32 is chosen.
    if (std::abs(width - cx) < std::abs(bestWidth - cx)) best = entry;
  }
  image.width = best[0] ? best[0] : 256;
  image.height = best[1] ? best[1] : 256;
  (void)cy;
  return true;
}

// Finds or makes the handle for a module's icon or cursor. A shared load first looks for an
// earlier handle; otherwise the group resource is found, its size is read and a new entry is
// added. The lock is not held during the resource lookup.
HICON ModuleImage(HINSTANCE module, LPCWSTR name, bool cursor, int cx, int cy, bool shared) {
  auto key = name ? resources::KeyFromArgument(name) : std::nullopt;
  if (!key) return Fail<HICON>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  Images& images = TheImages();
  // The kind is part of the key, because an icon and a cursor may have the same name in one
  // module. The size is not, so a later shared load gets the first handle whatever size it asks
  // for.
  auto sharedKey = std::make_tuple(module, *key, cursor);
  if (shared) {
    std::lock_guard guard(images.lock);
    auto it = images.sharedByName.find(sharedKey);
    if (it != images.sharedByName.end()) return reinterpret_cast<HICON>(it->second);
  }
  DWORD error = ERROR_SUCCESS;
  resources::ResourceKey group{static_cast<WORD>(cursor ? 12 : 14), {}};
  auto found = resources::FindModuleResource(module, group, *key, LANG_NEUTRAL, error);
  if (!found) return Fail<HICON>(error, nullptr);
  Image image;
  image.cursor = cursor;
  image.shared = shared;
  if (!ReadGroup(found->resource->data, found->resource->size, cx, cy, image))
    return Fail<HICON>(ERROR_RESOURCE_DATA_NOT_FOUND, nullptr);
  std::lock_guard guard(images.lock);
  ULONG_PTR value = images.next;
  images.next += 4;
  images.images.emplace(value, image);
  // Only unshared images are counted as live. Destroy keeps the balance by calling Remove only for
  // those, so shared images never show up as leaks.
  if (shared)
    images.sharedByName[sharedKey] = value;
  else
    Counter().Add();
  return reinterpret_cast<HICON>(value);
}

// Serves both DestroyCursor and DestroyIcon, which differ only in the error given for an unknown
// handle. System handles succeed without a lookup. Destroying an unshared image twice fails the
// second time, because its entry is gone.
BOOL Destroy(HICON handle, DWORD error) {
  auto value = reinterpret_cast<ULONG_PTR>(handle);
  if (IsSystemHandle(value)) return TRUE;
  Images& images = TheImages();
  std::lock_guard guard(images.lock);
  auto it = images.images.find(value);
  if (it == images.images.end()) return Fail(error, FALSE);
  // A shared image stays for the process; destroying it changes nothing.
  if (it->second.shared) return TRUE;
  images.images.erase(it);
  Counter().Remove();
  return TRUE;
}

// True for a system handle or one still in the table, so an unshared image stops being drawable
// once it is destroyed.
bool IsImage(HICON handle) {
  auto value = reinterpret_cast<ULONG_PTR>(handle);
  if (IsSystemHandle(value)) return true;
  Images& images = TheImages();
  std::lock_guard guard(images.lock);
  return images.images.count(value) != 0;
}

}  // namespace

// Returns a copy taken under the lock, so the caller can walk it while other threads call
// SetCursor.
std::vector<HCURSOR> CursorsSet() {
  Images& images = TheImages();
  std::lock_guard guard(images.lock);
  return images.cursorsSet;
}

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  if (!hInstance) return SystemImage(lpCursorName, true);
  // Size 0 makes ReadGroup take the group's first image. The load is shared, so repeated calls
  // give one handle and DestroyCursor leaves it alone.
  return ModuleImage(hInstance, lpCursorName, true, 0, 0, true);
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  Images& images = TheImages();
  std::lock_guard guard(images.lock);
  // Each call is recorded, including null and a repeat of the current cursor. The handle is not
  // checked against the table.
  images.cursorsSet.push_back(hCursor);
  return std::exchange(images.current, hCursor);
}

HCURSOR WINAPI GetCursor(void) {
  Images& images = TheImages();
  std::lock_guard guard(images.lock);
  return images.current;
}

BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return Destroy(hCursor, ERROR_INVALID_CURSOR_HANDLE); }

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  if (!hInstance) return SystemImage(lpIconName, false);
  return ModuleImage(hInstance, lpIconName, false, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), true);
}

BOOL WINAPI DestroyIcon(HICON hIcon) { return Destroy(hIcon, ERROR_INVALID_ICON_HANDLE); }

// Bitmaps (from a module or a .bmp file), icons and cursors (from a module or the
// system's), at the size asked or, with 0, the resource's own.
HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  bool shared = fuLoad & LR_SHARED;
  switch (type) {
    case IMAGE_BITMAP:
      return (fuLoad & LR_LOADFROMFILE) ? resources::LoadBitmapFile(name, shared)
                                        : resources::LoadBitmapResource(hInst, name, shared);
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
      if (fuLoad & LR_LOADFROMFILE) return Fail<HANDLE>(ERROR_NOT_SUPPORTED, nullptr);
      bool cursor = type == IMAGE_CURSOR;
      if (!hInst) return SystemImage(name, cursor);
      // Only a zero size is replaced, and only with LR_DEFAULTSIZE. Without the flag the 0 reaches
      // ReadGroup, which then takes the first image.
      if ((fuLoad & LR_DEFAULTSIZE) && cx == 0) cx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
      if ((fuLoad & LR_DEFAULTSIZE) && cy == 0) cy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
      return ModuleImage(hInst, name, cursor, cx, cy, shared);
    }
    default: return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  }
}

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH, UINT) {
  if (!IsImage(hIcon)) return Fail(ERROR_INVALID_CURSOR_HANDLE, FALSE);
  // Each zero dimension is replaced on its own. At (10, 20) with both 0 and icon metrics of 32,
  // the target becomes {10, 20, 42, 52}.
  if (cxWidth == 0) cxWidth = GetSystemMetrics(SM_CXICON);
  if (cyWidth == 0) cyWidth = GetSystemMetrics(SM_CYICON);
  gdi32::Drawing drawing(gdi32::Drawing::Kind::Icon);
  drawing.target = RECT{xLeft, yTop, xLeft + cxWidth, yTop + cyWidth};
  drawing.icon = hIcon;
  gdi32::Record(hdc, std::move(drawing));
  return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) { return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL); }
