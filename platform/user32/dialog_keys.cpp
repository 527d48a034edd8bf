// IsDialogMessageW and the tab and group order of a dialog's controls.
#include <algorithm>
#include <vector>

#include "user32/dialog.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

// Turns key presses in a dialog into focus moves, clicks and WM_COMMAND messages, and works out
// which control comes next. IsDialogMessageW asks the target window for its dialog code and hands
// key presses to KeyDown; what KeyDown declines is translated and dispatched as usual. The
// next-item functions copy the control handles under the lock with ControlsOf, then search that
// copy with Step after the lock is released, reading each window's style afresh.
bool IsUsableLocked(const Window& w) { return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED); }

// The controls of a dialog in tab order: its children in z-order, and the controls of
// a child that is itself a control parent (a page) where that child stands.
void CollectLocked(const Window& parent, std::vector<HWND>& out) {
  for (HWND child : parent.children) {
    Window* w = FindLocked(child);
    if (!w) continue;
    // A usable control parent is replaced by its own controls and is not listed itself. A hidden
    // or disabled one is listed as a single entry, which keeps its children out, and the style
    // tests used with Step then refuse it.
    if ((w->exStyle & WS_EX_CONTROLPARENT) && IsUsableLocked(*w)) {
      CollectLocked(*w, out);
    } else {
      out.push_back(child);
    }
  }
}

std::vector<HWND> ControlsOf(HWND dialog) {
  std::vector<HWND> controls;
  std::lock_guard guard(Lock());
  if (Window* w = FindLocked(dialog)) CollectLocked(*w, controls);
  return controls;
}

// Walks the list as a ring for at most one full turn. The last step lands on `from` itself, so a
// lone acceptable control is its own successor, and null means that nothing was accepted.
template <class Accept>
HWND Step(const std::vector<HWND>& controls, HWND from, bool previous, Accept&& accept) {
  if (controls.empty()) return nullptr;
  auto it = std::find(controls.begin(), controls.end(), from);
  size_t count = controls.size();
  // When `from` is not in the list, the start is set so that the first step lands on an end. With
  // four controls, forward starts at 3 and reaches 0, and backward starts at 0 and reaches 3.
  size_t start = it == controls.end() ? (previous ? 0 : count - 1) : static_cast<size_t>(it - controls.begin());
  for (size_t step = 1; step <= count; ++step) {
    // Adding `count` before subtracting keeps the unsigned index from going below zero.
    size_t index = previous ? (start + count - step) % count : (start + step) % count;
    if (accept(controls[index])) return controls[index];
  }
  return nullptr;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

bool IsTabStop(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool IsUsable(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The group of a control: from the last WS_GROUP control at or before it up to the
// next WS_GROUP control.
std::vector<HWND> GroupOf(const std::vector<HWND>& controls, HWND member) {
  auto it = std::find(controls.begin(), controls.end(), member);
  if (it == controls.end()) return {};
  auto first = it;
  while (first != controls.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  // The scan starts after the member, so the member's own WS_GROUP does not end its group. With
  // A(group) B C D(group), member B gives A, B, C.
  auto last = it + 1;
  while (last != controls.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

// Returns true when the key is used up. False lets IsDialogMessageW pass it on to the control,
// whose dialog code can claim the key first.
bool KeyDown(HWND dialog, const MSG& msg, UINT code) {
  switch (msg.wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      // With an lParam of 0, wParam is a direction, not a handle: 1 goes back, 0 goes forward.
      SendMessageW(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      HWND next = GetNextDlgGroupItem(dialog, msg.hwnd, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
      if (next && next != msg.hwnd) {
        SetDialogFocus(dialog, next);
        // Arriving on a radio button by arrow also clicks it, so the selection follows the focus.
        if (DialogCodeOf(next) & DLGC_RADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
      }
      return true;
    }
    case VK_RETURN: {
      if (code & DLGC_WANTALLKEYS) return false;
      HWND focus = GetFocus();
      // A focused default push button takes Enter ahead of the dialog's default id.
      if (focus && IsChild(dialog, focus) && (DialogCodeOf(focus) & DLGC_DEFPUSHBUTTON)) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED), reinterpret_cast<LPARAM>(focus));
        return true;
      }
      LRESULT id = SendMessageW(dialog, DM_GETDEFID, 0, 0);
      // The low word is an id only when the high word is DC_HASDEFID. A disabled default button
      // uses up Enter without a command, and an id with no control still sends one with a null
      // lParam.
      if (HIWORD(id) == DC_HASDEFID) {
        HWND button = GetDlgItem(dialog, LOWORD(id));
        if (!button || IsWindowEnabled(button))
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(LOWORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
      } else {
        SendMessageW(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
      }
      return true;
    }
    case VK_ESCAPE:
      if (code & DLGC_WANTALLKEYS) return false;
      SendMessageW(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return true;
    default: return false;
  }
}

}  // namespace
}  // namespace winplat::user32

using namespace winplat::user32;

BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
  if (!lpMsg || !hDlg || !IsWindow(hDlg)) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
  UINT code = static_cast<UINT>(SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(lpMsg)));
  if (!(code & DLGC_WANTMESSAGE) && lpMsg->message == WM_KEYDOWN && KeyDown(hDlg, *lpMsg, code)) return TRUE;
  // The message is dispatched here, so a caller that gets TRUE must not dispatch it again.
  TranslateMessage(lpMsg);
  DispatchMessageW(lpMsg);
  return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> controls = ControlsOf(hDlg);
  HWND next = Step(controls, hCtl, bPrevious, IsTabStop);
  return next ? next : hCtl;
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> controls = ControlsOf(hDlg);
  // Without a starting control there is no group, so the whole dialog is searched and the result
  // can be null.
  if (!hCtl) return Step(controls, nullptr, bPrevious, IsUsable);
  std::vector<HWND> group = GroupOf(controls, hCtl);
  HWND next = Step(group, hCtl, bPrevious, IsUsable);
  return next ? next : hCtl;
}
