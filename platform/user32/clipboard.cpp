// The clipboard: one per machine, open to one thread at a time, holding one block of
// memory per format, which the system owns from SetClipboardData on and frees when the
// clipboard is emptied (or the world is reset).
#include <map>
#include <mutex>

#include "base/last_error.h"
#include "base/world.h"

namespace winplat::user32 {
namespace {

// Holds one block per format behind a mutex of its own, separate from the windows' Lock(). A
// thread opens the clipboard, empties it, sets or gets data and closes it; those steps are refused
// to a thread that does not have it open, while the two queries at the end need no opening. Blocks
// that drop out are freed after the mutex is released.
struct Clipboard {
  std::mutex lock;
  DWORD openThread = 0;  // 0: closed
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;
};

Clipboard& TheClipboard() {
  static Clipboard* clipboard = new Clipboard;
  return *clipboard;
}

// Clears the map too, so no block can be freed twice through it.
void FreeData(std::map<UINT, HANDLE>& data) {
  for (auto& [format, block] : data) GlobalFree(block);
  data.clear();
}

const ResetHook resetClipboard(ResetRank::Ui, [] {
  std::map<UINT, HANDLE> dropped;
  {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard guard(clipboard.lock);
    // A reset also closes the clipboard, whichever thread had it open.
    clipboard.openThread = 0;
    clipboard.openWindow = clipboard.owner = nullptr;
    dropped.swap(clipboard.data);
  }
  FreeData(dropped);
});

// Also false when closed, since 0 is no thread's id.
bool IsOpenHereLocked(const Clipboard& clipboard) { return clipboard.openThread == GetCurrentThreadId(); }

}  // namespace
}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
  if (hWndNewOwner && !IsWindow(hWndNewOwner)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  Clipboard& clipboard = TheClipboard();
  std::lock_guard guard(clipboard.lock);
  // The same thread may open it again, which replaces the window. Openings are not counted: one
  // CloseClipboard ends them all.
  if (clipboard.openThread && !IsOpenHereLocked(clipboard)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  clipboard.openThread = GetCurrentThreadId();
  clipboard.openWindow = hWndNewOwner;
  return TRUE;
}

BOOL WINAPI CloseClipboard(void) {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard guard(clipboard.lock);
  if (!IsOpenHereLocked(clipboard)) return Fail(ERROR_CLIPBOARD_NOT_OPEN, FALSE);
  clipboard.openThread = 0;
  clipboard.openWindow = nullptr;
  return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
  std::map<UINT, HANDLE> dropped;
  {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard guard(clipboard.lock);
    if (!IsOpenHereLocked(clipboard)) return Fail(ERROR_CLIPBOARD_NOT_OPEN, FALSE);
    dropped.swap(clipboard.data);
    // Ownership passes to the window given at opening, or to none if that was null.
    clipboard.owner = clipboard.openWindow;
  }
  FreeData(dropped);
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
  HANDLE replaced = nullptr;
  {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard guard(clipboard.lock);
    if (!IsOpenHereLocked(clipboard)) return Fail<HANDLE>(ERROR_CLIPBOARD_NOT_OPEN, nullptr);
    if (!hMem) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
    // A new format starts with a null slot, so nothing is freed for it below.
    HANDLE& slot = clipboard.data[uFormat];
    replaced = slot;
    slot = hMem;
  }
  // Setting the same block again must not free it, as the slot still holds it.
  if (replaced && replaced != hMem) GlobalFree(replaced);
  return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard guard(clipboard.lock);
  if (!IsOpenHereLocked(clipboard)) return Fail<HANDLE>(ERROR_CLIPBOARD_NOT_OPEN, nullptr);
  auto it = clipboard.data.find(uFormat);
  // The block stays the clipboard's: the caller must not free it.
  return it == clipboard.data.end() ? nullptr : it->second;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard guard(clipboard.lock);
  return clipboard.data.count(format) ? TRUE : FALSE;
}

HWND WINAPI GetOpenClipboardWindow(void) {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard guard(clipboard.lock);
  // Null can also mean that it was opened without a window.
  return clipboard.openThread ? clipboard.openWindow : nullptr;
}
