#pragma once
// What the controls share: their window classes (the system's, which every process
// has), the state each control window keeps beside its window record, the
// notifications they send their parent, and the text measures of their font.
//
// A control's state lives in a table of its own rather than behind a pointer in the
// window's extra bytes, so that windows a test leaves behind (or a thread's end takes
// without messages) give their state back at the next reset.
#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "base/world.h"

namespace winplat::comctl32 {

// Registers a control class of the system, from a namespace-scope object.
void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT style = CS_DBLCLKS | CS_PARENTDC);

// The state of every window of one control class, made at WM_NCCREATE and dropped after
// WM_NCDESTROY. A procedure holds its window's state by a shared pointer for the whole
// message, so that a window destroyed by a notification's handler leaves the state
// valid until the message returns.
template <class State>
class WindowStates {
 public:
  using Handler = LRESULT (*)(State& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  WindowStates()
      : reset_(ResetRank::Ui, [this] {
          std::map<HWND, std::shared_ptr<State>> dropped;
          std::lock_guard guard(lock_);
          dropped.swap(states_);
        }) {}
  WindowStates(const WindowStates&) = delete;
  WindowStates& operator=(const WindowStates&) = delete;

  std::shared_ptr<State> Find(HWND hwnd) const {
    std::lock_guard guard(lock_);
    auto it = states_.find(hwnd);
    return it == states_.end() ? nullptr : it->second;
  }

  // The procedure's body: `handle` sees every message of a window that has a state;
  // anything else goes to DefWindowProcW.
  LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Handler handle) {
    if (message == WM_NCCREATE) Make(hwnd);
    std::shared_ptr<State> state = Find(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = handle(*state, hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) Drop(hwnd);
    return result;
  }

 private:
  void Make(HWND hwnd) {
    auto state = std::make_shared<State>();
    std::lock_guard guard(lock_);
    states_[hwnd] = std::move(state);
  }
  void Drop(HWND hwnd) {
    std::shared_ptr<State> dropped;
    std::lock_guard guard(lock_);
    auto it = states_.find(hwnd);
    if (it == states_.end()) return;
    dropped = std::move(it->second);
    states_.erase(it);
  }

  mutable std::mutex lock_;
  std::map<HWND, std::shared_ptr<State>> states_;
  ResetHook reset_;
};

// WM_COMMAND with the control's id and `code` to its parent; the parent's answer.
LRESULT NotifyCommand(HWND control, WORD code);
// WM_NOTIFY to the parent: the header gets the control's window, id and `code`.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);

// Asks the parent for the brush a control paints its background with (WM_CTLCOLOR*).
HBRUSH ControlBrush(HWND control, UINT message, HDC dc);

// WM_SETFONT: the font a control draws with from now on, drawn again when asked.
LRESULT TakeFont(HFONT& font, HWND control, WPARAM wParam, LPARAM lParam);

// The font a control draws with: the one WM_SETFONT gave it, else the system font.
HFONT FontOr(HFONT font);
// Width and height of a text in a font, by the drawing stand-in's metrics.
SIZE TextSize(HFONT font, std::wstring_view text);
// The height of a line of text in a font.
LONG LineHeight(HFONT font);

// Whether a key is held, as the calling thread's messages have shown it.
bool IsKeyDown(int virtualKey);

// The point of a mouse message's lParam.
inline POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Draws the control's text at the left of its client area, on the brush the parent
// gives for `colorMessage`: what a plain control shows when it paints.
void PaintText(HWND control, UINT colorMessage, HFONT font, std::wstring_view text);

}  // namespace winplat::comctl32
