// Finding and walking windows: FindWindow(Ex)W, the enumerations, GetWindow and the
// parent and ancestor functions.
#include <algorithm>
#include <vector>

#include "base/last_error.h"
#include "base/text.h"
#include "user32/classes.h"
#include "user32/position.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

bool ClassMatchesLocked(const Window& window, LPCWSTR name) {
  if (!name) return true;
  if (!window.windowClass) return false;
  if (IS_INTRESOURCE(name)) return window.windowClass->atom == LOWORD(reinterpret_cast<ULONG_PTR>(name));
  return text::EqualsNoCase(window.windowClass->name, name);
}

// The enumerations call back outside the lock on a list taken first; windows that
// are gone by their turn are skipped.
std::vector<HWND> ChildrenOf(HWND parent) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(parent);
  return window ? window->children : std::vector<HWND>{};
}

bool EnumerateDescendants(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND child : ChildrenOf(parent)) {
    if (!IsWindow(child)) continue;
    if (!proc(child, lParam)) return false;
    if (!EnumerateDescendants(child, proc, lParam)) return false;
  }
  return true;
}

HWND SiblingLocked(const Window& window, UINT command) {
  Window* parent = FindLocked(window.parent);
  if (!parent) return nullptr;
  const auto& siblings = parent->children;
  auto it = std::find(siblings.begin(), siblings.end(), window.handle);
  if (it == siblings.end()) return nullptr;
  switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : *(it + 1);
    default: return it == siblings.begin() ? nullptr : *(it - 1);
  }
}

HWND EnabledPopupLocked(const Window& owner) {
  for (HWND top : DesktopLocked().children) {
    Window* w = FindLocked(top);
    if (w && w->owner == owner.handle && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return top;
  }
  return nullptr;
}

}  // namespace
}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

HWND WINAPI FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow) {
  std::lock_guard guard(Lock());
  Window* parent = hWndParent ? FindLocked(hWndParent) : &DesktopLocked();
  if (!parent) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  const auto& children = parent->children;
  auto it = children.begin();
  if (hWndChildAfter) {
    it = std::find(children.begin(), children.end(), hWndChildAfter);
    if (it == children.end()) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    ++it;
  }
  // Names are compared without regard to case, and the text is the stored one.
  for (; it != children.end(); ++it) {
    Window* w = FindLocked(*it);
    if (w && ClassMatchesLocked(*w, lpszClass) && (!lpszWindow || text::EqualsNoCase(w->text, lpszWindow))) return *it;
  }
  return nullptr;
}

HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  return FindWindowExW(nullptr, nullptr, lpClassName, lpWindowName);
}

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  for (HWND top : ChildrenOf(DesktopHandle()))
    if (IsWindow(top) && !lpEnumFunc(top, lParam)) return FALSE;
  return TRUE;
}

BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!hWndParent) return EnumWindows(lpEnumFunc, lParam);
  if (!IsWindow(hWndParent)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  return EnumerateDescendants(hWndParent, lpEnumFunc, lParam);
}

BOOL WINAPI EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam) {
  if (!lpfn) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::vector<HWND> windows;
  {
    std::lock_guard guard(Lock());
    for (HWND top : DesktopLocked().children)
      if (Window* w = FindLocked(top); w && w->threadId == dwThreadId) windows.push_back(top);
  }
  for (HWND window : windows)
    if (IsWindow(window) && !lpfn(window, lParam)) return FALSE;
  return TRUE;
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  if (!window) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  switch (uCmd) {
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: return IsDesktop(hWnd) ? nullptr : SiblingLocked(*window, uCmd);
    case GW_OWNER: return window->owner;
    case GW_CHILD: return window->children.empty() ? nullptr : window->children.front();
    case GW_ENABLEDPOPUP: return EnabledPopupLocked(*window);
    default: return Fail<HWND>(ERROR_INVALID_GW_COMMAND, nullptr);
  }
}

HWND WINAPI GetTopWindow(HWND hWnd) { return GetWindow(hWnd ? hWnd : DesktopHandle(), GW_CHILD); }

HWND WINAPI GetDesktopWindow(void) { return DesktopHandle(); }

HWND WINAPI GetParent(HWND hWnd) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  if (!window) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  if (IsDesktop(hWnd)) return nullptr;
  // A top-level window has no parent; for a pop-up the platform answers its owner. A
  // child of the desktop (a combo box's dropped list) has the desktop as its parent.
  if (IsTopLevelLocked(*window) && !(window->style & WS_CHILD))
    return (window->style & WS_POPUP) ? window->owner : nullptr;
  return window->parent;
}

HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWndChild);
  HWND target = hWndNewParent ? hWndNewParent : DesktopHandle();
  if (!window || IsDesktop(hWndChild) || !FindLocked(target)) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  if (window->threadId != GetCurrentThreadId()) return Fail<HWND>(ERROR_ACCESS_DENIED, nullptr);
  if (target == hWndChild || IsDescendantLocked(hWndChild, target)) return Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
  HWND previous = window->parent;
  UnlinkLocked(*window);
  window->parent = target;
  LinkLocked(*window, HWND_TOP);
  return previous;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hwnd);
  if (!window) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  if (IsDesktop(hwnd)) return nullptr;
  switch (gaFlags) {
    case GA_PARENT: return window->parent;
    case GA_ROOT: return TopLevelOfLocked(window)->handle;
    case GA_ROOTOWNER: {
      Window* root = TopLevelOfLocked(window);
      while (Window* owner = FindLocked(root->owner)) root = owner;
      return root->handle;
    }
    default: return nullptr;
  }
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  std::lock_guard guard(Lock());
  // The chain of parents counts only while it runs through child windows.
  for (Window* window = FindLocked(hWnd); window && (window->style & WS_CHILD); window = FindLocked(window->parent))
    if (window->parent == hWndParent) return TRUE;
  return FALSE;
}
