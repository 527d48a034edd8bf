// The window longs (GetWindowLongPtrW and the rest), window properties, IsWindow,
// IsWindowUnicode and GetWindowThreadProcessId.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/last_error.h"
#include "base/text.h"
#include "user32/send.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

// An atom names a property as its number does.
std::wstring PropertyName(LPCWSTR name) {
  // An atom becomes "#" and its decimal number, so MAKEINTATOM(5) and the string L"#5" name the
  // same property. The test must come first: an atom is not a readable pointer, and building a
  // string from it would fault.
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
  return name;
}

// Under Lock(): names compare without regard to case, as atoms' names do.
std::vector<Property>::iterator FindPropertyLocked(Window& window, const std::wstring& name) {
  // The iterator points into window.properties, so it holds only while Lock() is kept and nothing
  // is added or erased. end() means the window has no such property.
  return std::find_if(window.properties.begin(), window.properties.end(),
                      [&](const Property& p) { return text::EqualsNoCase(p.name, name); });
}

bool ReadExtra(const Window& window, int index, size_t size, LONG_PTR* value) {
  // All of the long must lie inside the extra bytes, not just its start. With 8 extra bytes, index
  // 4 and size 4 pass (4 + 4 = 8), while index 4 and size 8 are refused (12 > 8). The sign is
  // tested first because the cast would turn a negative index into a huge one.
  if (index < 0 || static_cast<size_t>(index) + size > window.extra.size()) return false;
  *value = 0;
  std::memcpy(value, window.extra.data() + index, size);
  // A 4-byte read fills only the low half, so the sign is extended here: stored bytes FF FF FF FF
  // come back as -1, not as 4294967295.
  if (size == sizeof(LONG)) *value = static_cast<LONG>(*value);
  return true;
}

void WriteExtra(Window& window, int index, size_t size, LONG_PTR value) {
  // There is no bounds check here. Set calls this only after ReadLocked has accepted the same
  // index and size. For a 4-byte size the low half of the value is stored, as the platform is
  // little-endian.
  std::memcpy(window.extra.data() + index, &value, size);
}

// Under Lock(): one long of a window, or nullopt for an index it does not have.
std::optional<LONG_PTR> ReadLocked(const Window& window, int index, size_t size) {
  LONG_PTR value = 0;
  // Indexes from zero up address the window's extra bytes, and the named longs below are all
  // negative, so the two ranges cannot collide.
  if (index >= 0) return ReadExtra(window, index, size, &value) ? std::optional(value) : std::nullopt;
  switch (index) {
    // The cast to LONG makes a style with the top bit set, such as WS_POPUP, negative in the
    // 64-bit form too, so both forms of the getter agree.
    case GWL_STYLE: return static_cast<LONG>(window.style);
    case GWL_EXSTYLE: return static_cast<LONG>(window.exStyle);
    case GWLP_ID: return window.id;
    case GWLP_USERDATA: return window.userData;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window.proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window.instance);
    case GWLP_HWNDPARENT:
      // One index serves two relations: a top-level window answers with its owner, a child with
      // its parent.
      return reinterpret_cast<LONG_PTR>(IsTopLevelLocked(window) ? window.owner : window.parent);
    default: return std::nullopt;
  }
}

bool IsPointerIndex(int index) { return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT; }

LONG_PTR Get(HWND hwnd, int index, size_t size) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hwnd);
  if (!window) return Fail<LONG_PTR>(ERROR_INVALID_WINDOW_HANDLE, 0);
  // The lookup yields an optional because zero is a valid content of a long. Only nullopt becomes
  // ERROR_INVALID_INDEX.
  std::optional<LONG_PTR> value = ReadLocked(*window, index, size);
  if (!value) return Fail<LONG_PTR>(ERROR_INVALID_INDEX, 0);
  return *value;
}

// The styles change with WM_STYLECHANGING and WM_STYLECHANGED around them.
LONG_PTR SetStyle(HWND hwnd, int index, LONG_PTR value) {
  // Both messages carry this one structure. It has to outlive the two sends, since the receiver
  // gets its address in lParam.
  STYLESTRUCT change{};
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window) return Fail<LONG_PTR>(ERROR_INVALID_WINDOW_HANDLE, 0);
    change.styleOld = index == GWL_STYLE ? window->style : window->exStyle;
  }
  change.styleNew = static_cast<DWORD>(value);
  // Sent with Lock() released, because the receiving procedure may call functions that take it.
  // The receiver may also edit styleNew through the pointer, and whatever is left there is what
  // gets stored below.
  SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  {
    std::lock_guard guard(Lock());
    // The window is looked up again, since the procedure may have destroyed it while
    // WM_STYLECHANGING was handled. A pointer kept from the first block could dangle.
    Window* window = FindLocked(hwnd);
    if (!window) return Fail<LONG_PTR>(ERROR_INVALID_WINDOW_HANDLE, 0);
    (index == GWL_STYLE ? window->style : window->exStyle) = change.styleNew;
  }
  SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  return static_cast<LONG>(change.styleOld);
}

LONG_PTR Set(HWND hwnd, int index, LONG_PTR value, size_t size) {
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window || IsDesktop(hwnd)) return Fail<LONG_PTR>(ERROR_INVALID_WINDOW_HANDLE, 0);
    // A process changes only its own windows' procedures and data.
    if (window->processId != CurrentProcess()) return Fail<LONG_PTR>(ERROR_ACCESS_DENIED, 0);
    // Reading the old value also validates the index, so each case below can write without a
    // further check, and a bad index changes nothing.
    std::optional<LONG_PTR> previous = ReadLocked(*window, index, size);
    if (!previous) return Fail<LONG_PTR>(ERROR_INVALID_INDEX, 0);
    switch (index) {
      case GWL_STYLE:
      // Styles leave the switch so that the guard's scope ends first. SetStyle takes Lock() itself
      // and sends messages, neither of which may happen while it is held here.
      case GWL_EXSTYLE: break;
      case GWLP_ID: window->id = value; return *previous;
      case GWLP_USERDATA: window->userData = value; return *previous;
      case GWLP_WNDPROC: window->proc = reinterpret_cast<WNDPROC>(value); return *previous;
      case GWLP_HINSTANCE: window->instance = reinterpret_cast<HINSTANCE>(value); return *previous;
      case GWLP_HWNDPARENT:
        if (IsTopLevelLocked(*window)) window->owner = reinterpret_cast<HWND>(value);
        return *previous;
      default: WriteExtra(*window, index, size, value); return *previous;
    }
  }
  return SetStyle(hwnd, index, value);
}

}  // namespace
}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) { return Get(hWnd, nIndex, sizeof(LONG_PTR)); }

LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return Set(hWnd, nIndex, dwNewLong, sizeof(LONG_PTR));
}

// The 32-bit forms cannot hold a pointer: the pointer indexes are refused, as on the
// platform's 64-bit systems.
LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) {
  // Refused before the window is looked up, so a pointer index gives ERROR_INVALID_INDEX even when
  // the handle is bad too.
  if (IsPointerIndex(nIndex)) return Fail(ERROR_INVALID_INDEX, 0);
  return static_cast<LONG>(Get(hWnd, nIndex, sizeof(LONG)));
}

LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  if (IsPointerIndex(nIndex)) return Fail(ERROR_INVALID_INDEX, 0);
  // Passing sizeof(LONG) makes an index into the extra bytes touch 4 bytes only. The neighbouring
  // 4 stay as they were, where the pointer-sized form would overwrite 8.
  return static_cast<LONG>(Set(hWnd, nIndex, dwNewLong, sizeof(LONG)));
}

BOOL WINAPI SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData) {
  if (!lpString) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::wstring name = PropertyName(lpString);
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  if (!window || IsDesktop(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  // Setting a name that is already there replaces its data in place, so a window holds at most one
  // entry per name, whatever the case it was given in. The first spelling is the one kept.
  auto it = FindPropertyLocked(*window, name);
  if (it != window->properties.end())
    it->data = hData;
  else
    window->properties.push_back({std::move(name), hData});
  return TRUE;
}

HANDLE WINAPI GetPropW(HWND hWnd, LPCWSTR lpString) {
  if (!lpString) return nullptr;
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  if (!window) return nullptr;
  auto it = FindPropertyLocked(*window, PropertyName(lpString));
  // A property stored with null data gives the same answer as a missing one.
  return it == window->properties.end() ? nullptr : it->data;
}

HANDLE WINAPI RemovePropW(HWND hWnd, LPCWSTR lpString) {
  if (!lpString) return nullptr;
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  if (!window) return nullptr;
  auto it = FindPropertyLocked(*window, PropertyName(lpString));
  if (it == window->properties.end()) return nullptr;
  // The data is copied out before the erase, which invalidates the iterator. The handle goes back
  // to the caller and is not closed here.
  HANDLE data = it->data;
  window->properties.erase(it);
  return data;
}

BOOL WINAPI IsWindow(HWND hWnd) {
  std::lock_guard guard(Lock());
  return FindLocked(hWnd) != nullptr;
}

BOOL WINAPI IsWindowUnicode(HWND hWnd) {
  std::lock_guard guard(Lock());
  // Every window here was made by the wide functions.
  return FindLocked(hWnd) != nullptr;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  if (!window) return Fail<DWORD>(ERROR_INVALID_WINDOW_HANDLE, 0);
  // The process id is optional and is written only on success. A bad handle leaves the caller's
  // variable untouched.
  if (lpdwProcessId) *lpdwProcessId = window->processId;
  return window->threadId;
}
