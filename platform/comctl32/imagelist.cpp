// Image lists: images of one size, kept by the list in a bitmap of its own (a bitmap
// that is added is copied in, so its owner may delete it), drawn by index as one block
// transfer from that bitmap. Handles are never given out twice; every list made must be
// destroyed, and the lists still alive are counted for the test that left them.
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "base/last_error.h"
#include "base/world.h"
#include "com/live_counts.h"

namespace winplat::comctl32 {
namespace {

// Handles are plain numbers, 0x7E000000, then 0x7E000010 and so on, and not pointers. They are
// looked up and never dereferenced, so an old or invented one is simply not found.
constexpr ULONG_PTR kFirstHandle = 0x7E000000;
constexpr ULONG_PTR kHandleStep = 0x10;

// Image i occupies the columns from i * cx up to (i + 1) * cx of the bitmap. count is how many
// images are in use and capacity how many the bitmap was made for.
struct ImageList {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 1;
  int count = 0;
  int capacity = 0;
  HBITMAP bitmap = nullptr;  // the images side by side
  COLORREF background = CLR_NONE;
};

// The lock guards the map and `next`. Find gives it up before its caller starts to work on the
// list it returned.
struct Lists {
  std::mutex lock;
  std::map<HIMAGELIST, std::shared_ptr<ImageList>> lists;
  ULONG_PTR next = kFirstHandle;
};

// Built at the first call, so static initialisers elsewhere can use it whatever their order, and
// never deleted, so it is still there while other statics are being destroyed.
Lists& TheLists() {
  static Lists* lists = new Lists;
  return *lists;
}

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

WORD DepthOf(UINT flags) {
  // The mask drops the lowest bit, ILC_MASK, which says nothing about depth: ILC_COLOR24 |
  // ILC_MASK is 0x19, and 0x19 & 0xFE is 0x18, so the depth is 24. Plain ILC_COLOR and
  // ILC_COLORDDB take the default of 32.
  switch (flags & 0xFE) {
    case ILC_COLOR4: return 4;
    case ILC_COLOR8: return 8;
    case ILC_COLOR16: return 16;
    case ILC_COLOR24: return 24;
    default: return 32;
  }
}

// The list's bitmap, with room for `capacity` images.
void MakeRoom(ImageList& list, int capacity) {
  // Room never shrinks. The test for a null bitmap lets a later call try again after a creation
  // that failed.
  if (capacity <= list.capacity && list.bitmap) return;
  if (list.bitmap) DeleteObject(list.bitmap);
  list.capacity = capacity;
  list.bitmap = CreateBitmap(list.cx * std::max(capacity, 1), list.cy, 1, DepthOf(list.flags), nullptr);
}

// `next` is left as it is, so a handle from before the reset cannot come to mean a list made after
// it.
const ResetHook resetLists(ResetRank::Ui, [] {
  std::map<HIMAGELIST, std::shared_ptr<ImageList>> dropped;
  {
    Lists& lists = TheLists();
    std::lock_guard guard(lists.lock);
    // The report has to come before Rebase, which starts the count anew.
    Counter().Report();
    // The lists are moved out under the lock and their bitmaps deleted after it is released, so no
    // GDI call runs while the lock is held.
    dropped.swap(lists.lists);
    Counter().Rebase();
  }
  for (auto& [handle, list] : dropped)
    if (list->bitmap) DeleteObject(list->bitmap);
});

const LiveCount liveLists("image lists", [] { return Counter().Count(); });

// Null for a handle that is unknown, null or already destroyed. The shared pointer is copied under
// the lock, so the structure stays alive for the caller even if another thread destroys the list
// meanwhile.
std::shared_ptr<ImageList> Find(HIMAGELIST handle) {
  Lists& lists = TheLists();
  std::lock_guard guard(lists.lock);
  auto it = lists.lists.find(handle);
  return it == lists.lists.end() ? nullptr : it->second;
}

// Appends `images` images; the index of the first.
int Append(ImageList& list, int images) {
  // A missing bitmap, or one narrower than a single image, counts as no images and ends here.
  if (images <= 0) return -1;
  int needed = list.count + images;
  // Growth leaves grow - 1 places to spare: a full list of 4 with a grow of 4 that takes one more
  // needs 5 and gets room for 5 + 4 - 1 = 8. With a grow of 1 it gets just what it needs.
  if (needed > list.capacity) MakeRoom(list, needed + std::max(list.grow, 1) - 1);
  int first = list.count;
  list.count = needed;
  return first;
}

// Whole images only: a bitmap 70 wide holds 70 / 16 = 4 images of width 16 and the last 6 columns
// are ignored. The division relies on ImageList_Create refusing a cx of 0.
int ImagesIn(const ImageList& list, HBITMAP bitmap) {
  BITMAP size{};
  if (!bitmap || !GetObjectW(bitmap, sizeof size, &size)) return 0;
  return size.bmWidth / list.cx;
}

}  // namespace
}  // namespace winplat::comctl32

using namespace winplat;
using namespace winplat::comctl32;

// The list is complete, bitmap included, before it is entered in the map. A failed bitmap thus
// leaves neither a handle nor a live count behind. An initial size of 0 is allowed and gets room
// for one image, while the count starts at 0 in any case.
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  if (cx <= 0 || cy <= 0 || cInitial < 0) return Fail<HIMAGELIST>(ERROR_INVALID_PARAMETER, nullptr);
  auto list = std::make_shared<ImageList>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  list->grow = std::max(cGrow, 1);
  MakeRoom(*list, std::max(cInitial, 1));
  if (!list->bitmap) return nullptr;
  Lists& lists = TheLists();
  std::lock_guard guard(lists.lock);
  auto handle = reinterpret_cast<HIMAGELIST>(lists.next);
  lists.next += kHandleStep;
  lists.lists.emplace(handle, std::move(list));
  // Paired with Remove in ImageList_Destroy, both under the lock, so that the count agrees with
  // the map.
  Counter().Add();
  return handle;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl) {
  std::shared_ptr<ImageList> list;
  {
    Lists& lists = TheLists();
    std::lock_guard guard(lists.lock);
    auto it = lists.lists.find(himl);
    // A second destroy of the same handle ends here, since the first one erased the entry.
    if (it == lists.lists.end()) return FALSE;
    list = std::move(it->second);
    lists.lists.erase(it);
    Counter().Remove();
  }
  if (list->bitmap) DeleteObject(list->bitmap);
  return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl) {
  std::shared_ptr<ImageList> list = Find(himl);
  return list ? list->count : 0;
}

BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
  std::shared_ptr<ImageList> list = Find(himl);
  if (!list) return FALSE;
  // Room is made before the count is raised. A lower count keeps the bitmap and its capacity.
  MakeRoom(*list, static_cast<int>(uNewCount));
  list->count = static_cast<int>(uNewCount);
  return TRUE;
}

// The number of images comes from the bitmap's width. If it holds 3 and the list has 2, the result
// is 2, the index of the first new one, and the count becomes 5.
int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP /*hbmMask*/) {
  std::shared_ptr<ImageList> list = Find(himl);
  return list ? Append(*list, ImagesIn(*list, hbmImage)) : -1;
}

int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF /*crMask*/) {
  std::shared_ptr<ImageList> list = Find(himl);
  return list ? Append(*list, ImagesIn(*list, hbmImage)) : -1;
}

int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  std::shared_ptr<ImageList> list = Find(himl);
  if (!list || !hicon) return -1;
  // -1 asks for a new image at the end; another index must already exist and is handed back
  // unchanged.
  if (i == -1) return Append(*list, 1);
  return i >= 0 && i < list->count ? i : -1;
}

BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i) {
  std::shared_ptr<ImageList> list = Find(himl);
  if (!list) return FALSE;
  // Emptying the list keeps the bitmap, so the room can be used again.
  if (i == -1) {
    list->count = 0;
    return TRUE;
  }
  if (i < 0 || i >= list->count) return FALSE;
  --list->count;
  return TRUE;
}

BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF /*rgbBk*/,
                             COLORREF /*rgbFg*/, UINT /*fStyle*/) {
  std::shared_ptr<ImageList> list = Find(himl);
  if (!list || i < 0 || i >= list->count || !hdcDst) return FALSE;
  HDC source = CreateCompatibleDC(hdcDst);
  HGDIOBJ previous = SelectObject(source, list->bitmap);
  // A dx or dy of 0 means the full size of an image, which is what ImageList_Draw passes. Image 3
  // of a list with a cx of 16 is read from column 48.
  BOOL drawn = BitBlt(hdcDst, x, y, dx ? dx : list->cx, dy ? dy : list->cy, source, i * list->cx, 0, SRCCOPY);
  // A bitmap can be selected into one dc at a time, so it has to be released here for the next
  // draw, and before its dc is deleted.
  SelectObject(source, previous);
  DeleteDC(source);
  return drawn;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  std::shared_ptr<ImageList> list = Find(himl);
  // Both pointers are required; if one is null, neither value is written.
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

// Returns the colour that was set before. CLR_NONE is the answer for an unknown handle as well as
// for a list that was never given a colour.
COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  std::shared_ptr<ImageList> list = Find(himl);
  return list ? std::exchange(list->background, clrBk) : CLR_NONE;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl) {
  std::shared_ptr<ImageList> list = Find(himl);
  return list ? list->background : CLR_NONE;
}
