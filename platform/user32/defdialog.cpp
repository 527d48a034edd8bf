// DefDlgProcW and the "#32770" class: the dialog procedure's answers, the focus that a
// dialog keeps while inactive, the default push button, WM_NEXTDLGCTL and WM_CLOSE.
#include <algorithm>
#include <cstring>

#include "user32/classes.h"
#include "user32/dialog.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

// The constructor registers the class during static initialization, so no setup call is needed.
// DLGWINDOWEXTRA reserves the extra bytes that hold DWLP_MSGRESULT and DWLP_DLGPROC.
const struct DialogClass {
  DialogClass() {
    WNDCLASSEXW dialog{};
    dialog.cbSize = sizeof dialog;
    dialog.style = CS_DBLCLKS | CS_SAVEBITS;
    dialog.lpfnWndProc = DefDlgProcW;
    dialog.cbWndExtra = DLGWINDOWEXTRA;
    dialog.lpszClassName = L"#32770";
    RegisterSystemClass(dialog);
  }
} dialogClass;

// The dialog slots live in the window's extra bytes, where GetWindowLongPtrW finds them.
LONG_PTR ReadSlotLocked(const Window& window, size_t offset) {
  // The caller holds Lock(). A window with too few extra bytes reads as 0, which DefDlgProcW takes
  // as having no dialog procedure. memcpy is used because the bytes need not be aligned for a
  // LONG_PTR.
  LONG_PTR value = 0;
  if (offset + sizeof value <= window.extra.size()) std::memcpy(&value, window.extra.data() + offset, sizeof value);
  return value;
}

void WriteSlotLocked(Window& window, size_t offset, LONG_PTR value) {
  // A slot that does not fit is left unwritten, matching the 0 that ReadSlotLocked gives for it.
  if (offset + sizeof value <= window.extra.size()) std::memcpy(window.extra.data() + offset, &value, sizeof value);
}

// A dialog procedure's own result stands for these messages; for the others it says
// through DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
         message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON ||
         message == WM_INITDIALOG;
}

// A push button reports one flag or the other, depending on whether it is drawn as the default
// now. Testing both recognises it in either state.
bool IsPushButton(UINT code) { return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

// Asks by message rather than reading defaultId, so a dialog procedure that answers DM_GETDEFID
// itself is respected. Without DC_HASDEFID in the high word there is no default button.
HWND DefaultButtonOf(HWND dialog) {
  LRESULT id = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(id) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(id)) : nullptr;
}

// The button drawn as the default at present, which can differ from the one named by defaultId
// while another push button has the focus.
HWND DefaultLook(HWND dialog) {
  std::lock_guard guard(Lock());
  Window* w = FindLocked(dialog);
  return w && w->dialog ? w->dialog->defaultLook : nullptr;
}

// Moves the default border from one button to another. The lock is held only around the field
// accesses, not while BM_SETSTYLE runs the buttons' procedures, so the dialog is looked up again
// before the new button is stored. Callers pass a push button or null.
void SetDefaultLook(HWND dialog, HWND button) {
  HWND previous = DefaultLook(dialog);
  if (previous == button) return;
  // The earlier button may have been destroyed, or may no longer act as a push button, since it
  // was recorded.
  if (previous && IsWindow(previous) && IsPushButton(DialogCodeOf(previous)))
    SendMessageW(previous, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (button) SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  std::lock_guard guard(Lock());
  if (Window* w = FindLocked(dialog); w && w->dialog) w->dialog->defaultLook = button;
}

// A push button with the focus looks like the default; otherwise the dialog's default
// button does.
void UpdateDefaultLook(HWND dialog, HWND focus) {
  // A null focus gives code 0 and so takes the second branch. If OK is the default and Cancel gets
  // the focus, Cancel takes the border. When an edit control gets the focus next, OK has it back.
  // defaultId stays the same throughout.
  UINT code = DialogCodeOf(focus);
  if (IsPushButton(code)) {
    SetDefaultLook(dialog, focus);
  } else {
    HWND button = DefaultButtonOf(dialog);
    SetDefaultLook(dialog, button && IsPushButton(DialogCodeOf(button)) ? button : nullptr);
  }
}

void SaveFocus(HWND dialog) {
  HWND focus = GetFocus();
  // A focus outside the dialog is ignored, so the control saved earlier stays remembered.
  if (!focus || !IsChild(dialog, focus)) return;
  std::lock_guard guard(Lock());
  if (Window* w = FindLocked(dialog); w && w->dialog) w->dialog->savedFocus = focus;
}

void RestoreFocus(HWND dialog) {
  HWND saved = nullptr;
  {
    std::lock_guard guard(Lock());
    if (Window* w = FindLocked(dialog); w && w->dialog) saved = w->dialog->savedFocus;
  }
  // The saved control may have been destroyed, moved, disabled or hidden meanwhile. The first tab
  // stop then takes its place, and with no tab stop the focus is left as it is.
  if (!saved || !IsWindow(saved) || !IsChild(dialog, saved) || !IsWindowEnabled(saved) || !IsWindowVisible(saved))
    saved = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (saved) SetFocus(saved);
}

LRESULT NextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  HWND target;
  // A nonzero low word means that wParam is the control's handle. Otherwise wParam is a direction:
  // 0 goes to the next tab stop, anything else to the previous one.
  if (LOWORD(lParam)) {
    target = reinterpret_cast<HWND>(wParam);
  } else {
    HWND focus = GetFocus();
    target = GetNextDlgTabItem(dialog, focus && IsChild(dialog, focus) ? focus : nullptr, wParam != 0);
  }
  if (target && IsChild(dialog, target)) SetDialogFocus(dialog, target);
  return 0;
}

LRESULT GetDefaultId(HWND dialog) {
  UINT id = 0;
  {
    std::lock_guard guard(Lock());
    if (Window* w = FindLocked(dialog); w && w->dialog) id = w->dialog->defaultId;
  }
  // The id goes in the low word and DC_HASDEFID in the high word, the form that DefaultButtonOf
  // takes apart. An id of 0 counts as no default.
  return id ? MAKELONG(id, DC_HASDEFID) : 0;
}

LRESULT SetDefaultId(HWND dialog, WPARAM id) {
  {
    std::lock_guard guard(Lock());
    Window* w = FindLocked(dialog);
    if (!w || !w->dialog) return FALSE;
    w->dialog->defaultId = static_cast<UINT>(id);
  }
  HWND focus = GetFocus();
  // If a push button has the focus it keeps the border, and the new default shows only once the
  // focus leaves it.
  UpdateDefaultLook(dialog, focus && IsChild(dialog, focus) ? focus : nullptr);
  return TRUE;
}

LRESULT EraseBackground(HWND dialog, WPARAM wParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  // The dialog procedure can supply its own brush here, because WM_CTLCOLORDLG is among the
  // messages whose result ReturnsDirectly passes back. Unanswered, the message reaches
  // DefWindowProcW, which gives the COLOR_3DFACE brush.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
  if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
  RECT client;
  GetClientRect(dialog, &client);
  FillRect(dc, &client, brush);
  return 1;
}

// Closing a dialog is pressing its Cancel button, unless that button is disabled.
LRESULT Close(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) return 0;
  // The command is posted, so it is handled after WM_CLOSE has returned. Nothing is destroyed
  // here: ending the dialog is left to whoever handles IDCANCEL. A dialog without a Cancel button
  // still gets the command, with a null control.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
  return 0;
}

LRESULT Default(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return EraseBackground(dialog, wParam);
    case WM_SHOWWINDOW:
      if (!wParam) SaveFocus(dialog);
      return DefWindowProcW(dialog, message, wParam, lParam);
    // This does not go on to DefWindowProcW, which would give the focus to the dialog window
    // itself instead of to one of its controls.
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        SaveFocus(dialog);
      else
        RestoreFocus(dialog);
      return 0;
    case WM_SETFOCUS: RestoreFocus(dialog); return 0;
    case DM_GETDEFID: return GetDefaultId(dialog);
    case DM_SETDEFID: return SetDefaultId(dialog, wParam);
    case WM_NEXTDLGCTL: return NextControl(dialog, wParam, lParam);
    case WM_GETFONT: {
      std::lock_guard guard(Lock());
      Window* w = FindLocked(dialog);
      return w && w->dialog ? reinterpret_cast<LRESULT>(w->dialog->font) : 0;
    }
    case WM_CLOSE: return Close(dialog);
    default: return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

}  // namespace

UINT DialogCodeOf(HWND control) {
  return control ? static_cast<UINT>(SendMessageW(control, WM_GETDLGCODE, 0, 0)) : 0;
}

void SetDialogFocus(HWND dialog, HWND control) {
  // EM_SETSEL from 0 to -1 selects the whole text, and is sent only to controls that report
  // DLGC_HASSETSEL.
  if (DialogCodeOf(control) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  UpdateDefaultLook(dialog, control);
}

}  // namespace winplat::user32

using namespace winplat::user32;

LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = nullptr;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hDlg);
    if (!window) return 0;
    // The dialog state is made on the first message, so a window of another class that uses this
    // procedure gets it too.
    if (!window->dialog) window->dialog.emplace();
    // Cleared before each call, so that a procedure which returns TRUE without setting
    // DWLP_MSGRESULT gives 0 and not an earlier message's result.
    WriteSlotLocked(*window, DWLP_MSGRESULT, 0);
    proc = reinterpret_cast<DLGPROC>(ReadSlotLocked(*window, DWLP_DLGPROC));
  }
  // Called with the lock released, since the procedure may call back into windows. It is null
  // until CreateFromTemplate stores it, so messages sent during CreateWindowExW get the default
  // handling.
  INT_PTR handled = proc ? proc(hDlg, Msg, wParam, lParam) : FALSE;
  // The procedure may have destroyed the dialog, so the window is checked again before any default
  // handling.
  if (!handled) return IsWindow(hDlg) ? Default(hDlg, Msg, wParam, lParam) : 0;
  if (ReturnsDirectly(Msg)) return handled;
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hDlg);
  return window ? ReadSlotLocked(*window, DWLP_MSGRESULT) : 0;
}
