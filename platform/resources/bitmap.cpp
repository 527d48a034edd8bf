// LoadBitmapW, LoadImageW and the table of bitmap objects.
#include "resources/bitmap.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "base/world.h"
#include "files/sandbox.h"
#include "resources/lookup.h"
#include "resources/utf16.h"

namespace winplat::resources {
namespace {

struct BitmapTable {
  std::mutex lock;
  std::map<ULONG_PTR, std::shared_ptr<const Bitmap>> bitmaps;
  ULONG_PTR next = 0;
};

BitmapTable& Table() {
  static BitmapTable* table = new BitmapTable;
  return *table;
}

const ResetHook resetBitmaps(ResetRank::Ui, [] {
  BitmapTable& table = Table();
  std::lock_guard guard(table.lock);
  table.bitmaps.clear();
});

HBITMAP FromModule(HINSTANCE module, LPCWSTR name) {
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
  return CreateBitmapObject(found->resource->data, found->resource->size);
}

HBITMAP FromFile(LPCWSTR path) {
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
  return CreateBitmapObject(bytes.data() + kFileHeader, bytes.size() - kFileHeader);
}

}  // namespace

HBITMAP CreateBitmapObject(const BYTE* dib, size_t size) {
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
  return table.bitmaps.erase(reinterpret_cast<ULONG_PTR>(handle)) != 0;
}

}  // namespace winplat::resources

using namespace winplat::resources;

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  // The platform's own bitmaps (a null module) are not part of this machine.
  if (!hInstance) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return FromModule(hInstance, lpBitmapName);
}

HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int, int, UINT fuLoad) {
  if (type != IMAGE_BITMAP) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  return (fuLoad & LR_LOADFROMFILE) ? FromFile(name) : FromModule(hInst, name);
}
