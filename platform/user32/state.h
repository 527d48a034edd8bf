#pragma once
// The window manager's records: one lock over every window, class, queue, timer and
// hook, the window table with the desktop at its root, and the process a thread plays.
//
// Rule of the lock: no window procedure, hook, callback or other area's code runs
// while it is held, so a procedure may call any function of the area.
#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace winplat::user32 {

std::mutex& Lock();

struct WindowClass;

// What the dialog manager keeps for a dialog window beside its extra bytes.
struct DialogState {
  HFONT font = nullptr;
  bool ownsFont = false;
  LONG baseX = 0;  // the font's base units, pixels per 4 and 8 dialog units
  LONG baseY = 0;
  HWND savedFocus = nullptr;
  UINT defaultId = 0;  // DM_SETDEFID, or the template's default push button; 0: none
  HWND defaultLook = nullptr;  // the push button that currently looks like the default
  bool modal = false;
  HWND disabledOwner = nullptr;  // the owner a modal loop disabled, enabled again by EndDialog
  bool ended = false;
  INT_PTR result = 0;
};

struct Property {
  std::wstring name;  // an atom's name is "#" and its number
  HANDLE data;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  DWORD threadId = 0;
  DWORD processId = 0;
  HINSTANCE instance = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::wstring text;
  HWND parent = nullptr;  // the desktop for a top-level window
  HWND owner = nullptr;
  std::vector<HWND> children;  // in z-order, the topmost first
  RECT window{};  // in the parent's client coordinates (the screen for top-level windows)
  RECT client{};  // the same coordinates
  LONG_PTR id = 0;  // a child's id; a top-level window's menu
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  std::vector<Property> properties;
  std::optional<DialogState> dialog;
  bool destroying = false;  // WM_DESTROY has been sent
  // Painting: the update region is kept as its bounding rectangle.
  bool invalid = false;
  bool erase = false;
  RECT update{};
};

using WindowRef = std::shared_ptr<Window>;

// Under Lock(): the window behind a handle; null when there is none (also for a
// destroyed window's handle, which is never given out again).
Window* FindLocked(HWND handle);
WindowRef Find(HWND handle);
// The same, setting ERROR_INVALID_WINDOW_HANDLE when there is none.
WindowRef FindOrFail(HWND handle);

// Under Lock(): a new window record with a handle of its own, not yet linked to a parent.
WindowRef InsertLocked(std::shared_ptr<Window> window);
// Under Lock(): forgets a destroyed window. One that was not `released` (its thread
// ended without destroying it) still counts as alive until the next reset.
void RemoveLocked(HWND handle, bool released = true);
// Under Lock(): every window, in no particular order.
std::vector<WindowRef> AllWindowsLocked();

HWND DesktopHandle();
inline bool IsDesktop(HWND handle) { return handle == DesktopHandle(); }
Window& DesktopLocked();

// The process that windows and classes of the calling thread belong to: this one,
// unless the thread plays another process (sim::user32::OtherProcess).
DWORD CurrentProcess();
void PlayProcess(DWORD processId);

// Under Lock(): parent chain helpers.
bool IsTopLevelLocked(const Window& window);
Window* TopLevelOfLocked(Window* window);
bool IsDescendantLocked(HWND ancestor, HWND window);

// Windows created by this process (not the desktop, not played processes' windows).
size_t LiveWindows();

}  // namespace winplat::user32
