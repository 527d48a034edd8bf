// LoadBitmapW, the loaders of LoadImageW's bitmaps, and the table of bitmap objects.
#include "resources/bitmap.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "base/world.h"
#include "com/live_counts.h"
#include "files/sandbox.h"
#include "resources/lookup.h"
#include "resources/utf16.h"

namespace winplat::resources {
namespace {

struct BitmapTable {
  std::mutex lock;
  std::map<ULONG_PTR, std::shared_ptr<const Bitmap>> bitmaps;
  std::set<ULONG_PTR> shared;
  ULONG_PTR next = 0;
};

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

BitmapTable& Table() {
  static BitmapTable* table = new BitmapTable;
  return *table;
}

const ResetHook resetBitmaps(ResetRank::Ui, [] {
  BitmapTable& table = Table();
  std::lock_guard guard(table.lock);
  Counter().Report();
  table.bitmaps.clear();
  table.shared.clear();
  Counter().Rebase();
});

}  // namespace

HBITMAP LoadBitmapResource(HINSTANCE module, LPCWSTR name, bool shared) {
  auto key = name ? KeyFromArgument(name) : std::nullopt;
  if (!key) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  auto found = FindModuleResource(module, ResourceKey{2, {}}, *key, LANG_NEUTRAL, error);
  if (!found) {
    SetLastError(error);
    return nullptr;
  }
  return CreateBitmapObject(found->resource->data, found->resource->size, shared);
}

HBITMAP LoadBitmapFile(LPCWSTR path, bool shared) {
  files::Location location = files::Locate(path ? path : L"");
  std::ifstream in(location ? location.host : std::filesystem::path(), std::ios::binary);
  if (!location || !in) {
    SetLastError(location ? location.MissingError() : location.error);
    return nullptr;
  }
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t kFileHeader = 14;
  if (bytes.size() <= kFileHeader || bytes[0] != 'B' || bytes[1] != 'M') {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return CreateBitmapObject(bytes.data() + kFileHeader, bytes.size() - kFileHeader, shared);
}

HBITMAP CreateBitmapObject(const BYTE* dib, size_t size, bool shared) {
  auto bitmap = std::make_shared<Bitmap>();
  DWORD headerSize = size >= 4 ? ReadDword(dib) : 0;
  if (headerSize == 12 && size >= 12) {
    bitmap->width = ReadWord(dib + 4);
    bitmap->height = ReadWord(dib + 6);
    bitmap->bitCount = ReadWord(dib + 10);
  } else if (headerSize >= 40 && size >= headerSize) {
    bitmap->width = static_cast<LONG>(ReadDword(dib + 4));
    bitmap->height = static_cast<LONG>(ReadDword(dib + 8));
    bitmap->bitCount = ReadWord(dib + 14);
  } else {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  bitmap->dib.assign(dib, dib + size);
  BitmapTable& table = Table();
  std::lock_guard guard(table.lock);
  // Small numbers, as the drawing objects of the platform are numbered, never
  // mistaken for a pointer.
  ULONG_PTR handle = 0x00050000 + 4 * ++table.next;
  table.bitmaps[handle] = std::move(bitmap);
  if (shared)
    table.shared.insert(handle);
  else
    Counter().Add();
  return reinterpret_cast<HBITMAP>(handle);
}

std::shared_ptr<const Bitmap> FindBitmap(HBITMAP handle) {
  BitmapTable& table = Table();
  std::lock_guard guard(table.lock);
  auto it = table.bitmaps.find(reinterpret_cast<ULONG_PTR>(handle));
  return it == table.bitmaps.end() ? nullptr : it->second;
}

bool DeleteBitmapObject(HBITMAP handle) {
  BitmapTable& table = Table();
  std::lock_guard guard(table.lock);
  auto value = reinterpret_cast<ULONG_PTR>(handle);
  if (!table.bitmaps.erase(value)) return false;
  if (!table.shared.erase(value)) Counter().Remove();
  return true;
}

size_t LiveBitmaps() { return Counter().Count(); }

}  // namespace winplat::resources

using namespace winplat::resources;

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  // The platform's own bitmaps (a null module) are not part of this machine.
  if (!hInstance) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return LoadBitmapResource(hInstance, lpBitmapName);
}
