// CreateDialog(Indirect)ParamW, DialogBox(Indirect)ParamW and EndDialog: dialogs made
// from templates of a module's resources or of memory, and the modal loop.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/last_error.h"
#include "user32/dialog.h"
#include "user32/position.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

using resources::DialogItemTemplate;
using resources::DialogTemplate;
using resources::TemplateName;

// An in-memory template carries no size; it is read no further than this.
constexpr size_t kIndirectTemplateLimit = 1 << 20;
// Point sizes are pixels at the screen's 96 dots per inch.
constexpr int kScreenDpi = 96;

// Serves the class ordinals of controls. Any other ordinal gives null, which MakeControls passes
// on as the class argument.
const wchar_t* PredefinedClass(WORD ordinal) {
  switch (ordinal) {
    case 0x80: return L"Button";
    case 0x81: return L"Edit";
    case 0x82: return L"Static";
    case 0x83: return L"ListBox";
    case 0x84: return L"ScrollBar";
    case 0x85: return L"ComboBox";
    default: return nullptr;
  }
}

// The pixels that 4 horizontal and 8 vertical dialog units stand for. ToPixels and Origin divide
// by those numbers.
struct BaseUnits {
  LONG x;
  LONG y;
};

HFONT MakeFont(const DialogTemplate& t) {
  LOGFONTW font{};
  // A negative height asks for the character height without internal leading. For 8 points, 8 * 96
  // / 72 is 10.67, which MulDiv rounds to 11, so lfHeight is -11.
  font.lfHeight = -MulDiv(t.pointSize, kScreenDpi, 72);
  font.lfWeight = t.weight ? t.weight : FW_NORMAL;
  font.lfItalic = t.italic;
  font.lfCharSet = t.charset;
  // At most LF_FACESIZE - 1 characters are copied. copy adds no terminator, but the structure was
  // zeroed, so one is already there.
  t.typeface.copy(font.lfFaceName, std::min<size_t>(t.typeface.size(), LF_FACESIZE - 1));
  return CreateFontIndirectW(&font);
}

// The platform's rule: the average width of the letters A to Z and a to z, and the
// font's height.
BaseUnits UnitsOf(HFONT font) {
  // A template without a font uses the system's dialog base units.
  if (!font) return BaseUnits{LOWORD(GetDialogBaseUnits()), HIWORD(GetDialogBaseUnits())};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  GetTextExtentPoint32W(dc, kLetters, 52, &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The earlier font is selected back before the DC goes, so the dialog's font is not left in use
  // by it.
  SelectObject(dc, previous);
  DeleteDC(dc);
  // Dividing by 26 and then halving gives the average of 52 letters, with the added 1 rounding up.
  // A width of 338 gives 13, then 14 / 2 = 7.
  return BaseUnits{(size.cx / 26 + 1) / 2, metrics.tmHeight};
}

RECT ToPixels(const BaseUnits& units, short x, short y, short cx, short cy) {
  // Both edges are converted and the size is their difference, so items that touch in dialog units
  // also touch in pixels. With x 1, cx 1 and a base of 6, the edges are 2 and 3: a width of 1,
  // although 1 unit converted alone would round to 2.
  return RECT{MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(x + cx, units.x, 4), MulDiv(y + cy, units.y, 8)};
}

// The name argument of CreateWindowExW for a template name: text, or an ordinal
// written as 0xFFFF and the number, as the platform passes it.
struct NameArgument {
  // Owns the characters that Pointer() returns, so the object must outlive the call that uses the
  // pointer. Empty text becomes null.
  std::wstring storage;
  LPCWSTR Pointer() const { return storage.empty() ? nullptr : storage.c_str(); }
};

NameArgument TitleOf(const TemplateName& name) {
  // Ordinal 101 becomes the two characters 0xFFFF and 101. DefWindowProcW looks for that first
  // character in WM_NCCREATE and does not store such a name as text.
  if (name.ordinal) return NameArgument{std::wstring{wchar_t(0xFFFF), wchar_t(*name.ordinal)}};
  return NameArgument{name.text};
}

// Where the dialog goes: centred, on the screen (DS_ABSALIGN), or from its owner's
// client area (a child: its parent's).
POINT Origin(const DialogTemplate& t, HWND owner, const RECT& window, const BaseUnits& units) {
  POINT origin{MulDiv(t.x, units.x, 4), MulDiv(t.y, units.y, 8)};
  // A child's position is already relative to its parent, so it needs no shift, and DS_CENTER has
  // no effect on it.
  if (t.style & WS_CHILD) return origin;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Centring is done over the owner's window rectangle, or over the screen without an owner. A 300
  // pixel wide dialog on a 1024 pixel wide screen starts at (1024 - 300) / 2 = 362.
  if (owner) GetWindowRect(owner, &area);
  if (t.style & DS_CENTER) {
    return POINT{area.left + ((area.right - area.left) - (window.right - window.left)) / 2,
                 area.top + ((area.bottom - area.top) - (window.bottom - window.top)) / 2};
  }
  if (owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
  return origin;
}

HWND MakeDialogWindow(HINSTANCE instance, const DialogTemplate& t, HWND owner, HFONT font, const BaseUnits& units) {
  // The window is created hidden so that its controls are made before it appears.
  // CreateFromTemplate or RunModal shows it later.
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
  // A dialog used as a control inside another has no caption or system menu, and
  // WS_EX_CONTROLPARENT lets tabbing go into its controls.
  if (style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  RECT window = ToPixels(units, 0, 0, t.cx, t.cy);
  // The template gives the client size, and this grows it by the frame. A client of 200 by 100
  // might become (-3, -23, 203, 103); moving that to the origin leaves right and bottom as the
  // full width and height, 206 and 126.
  AdjustWindowRectEx(&window, style, FALSE, exStyle);
  OffsetRect(&window, -window.left, -window.top);
  POINT origin = Origin(t, owner, window, units);
  NameArgument className = t.windowClass.Empty() ? NameArgument{L"#32770"} : TitleOf(t.windowClass);
  LPCWSTR classArgument = t.windowClass.ordinal ? MAKEINTATOM(*t.windowClass.ordinal) : className.Pointer();
  HWND hwnd = CreateWindowExW(exStyle, classArgument, t.title.c_str(), style, origin.x, origin.y, window.right,
                              window.bottom, owner, nullptr, instance, nullptr);
  // On failure the font still belongs to the caller, which deletes it.
  if (!hwnd) return nullptr;
  std::lock_guard guard(Lock());
  if (Window* w = FindLocked(hwnd)) {
    // DefDlgProcW may have made the state already, for messages sent during creation, so it is
    // kept if present. Once ownsFont is set, the font is the dialog's and CreateFromTemplate no
    // longer deletes it.
    if (!w->dialog) w->dialog.emplace();
    w->dialog->font = font;
    w->dialog->ownsFont = font != nullptr;
    w->dialog->baseX = units.x;
    w->dialog->baseY = units.y;
  }
  return hwnd;
}

// Creation data reach the control as the platform passes them: the size word first.
std::vector<BYTE> CreationBlock(const DialogItemTemplate& item) {
  // No data gives an empty block, which MakeControls passes as a null creation parameter.
  if (item.creationData.empty()) return {};
  std::vector<BYTE> block(2 + item.creationData.size());
  // The size counts the data alone, low byte first: data AA BB CC become 03 00 AA BB CC.
  WORD size = static_cast<WORD>(item.creationData.size());
  block[0] = LOBYTE(size);
  block[1] = HIBYTE(size);
  std::copy(item.creationData.begin(), item.creationData.end(), block.begin() + 2);
  return block;
}

// Creates the controls in template order and returns false at the first failure, unless
// DS_NOFAILCREATE lets it skip that control. Controls already made are left for the caller, who
// destroys the dialog.
bool MakeControls(HWND dialog, HINSTANCE instance, const DialogTemplate& t, HFONT font, const BaseUnits& units) {
  for (const DialogItemTemplate& item : t.items) {
    NameArgument className = TitleOf(item.windowClass);
    LPCWSTR classArgument = className.Pointer();
    if (item.windowClass.ordinal) classArgument = PredefinedClass(*item.windowClass.ordinal);
    NameArgument title = TitleOf(item.title);
    RECT rect = ToPixels(units, item.x, item.y, item.cx, item.cy);
    // The block lives only for this turn of the loop, so a control has to read or copy it while it
    // is being created.
    std::vector<BYTE> data = CreationBlock(item);
    HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, classArgument,
                                   title.Pointer() ? title.Pointer() : L"", item.style | WS_CHILD, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
                                   data.empty() ? nullptr : data.data());
    if (!control) {
      if (t.style & DS_NOFAILCREATE) continue;
      return false;
    }
    if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The template's default push button is the dialog's default.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
      std::lock_guard guard(Lock());
      if (Window* w = FindLocked(dialog); w && w->dialog) {
        // If several buttons report themselves as default, the last one in the template wins.
        // Setting defaultLook as well lets SetDefaultLook take the border off this button later.
        w->dialog->defaultId = static_cast<UINT>(item.id);
        w->dialog->defaultLook = control;
      }
    }
  }
  return true;
}

void DeleteFontOf(HFONT font) {
  if (font) DeleteObject(font);
}

std::optional<DialogTemplate> FromResource(HINSTANCE instance, LPCWSTR name) {
  HRSRC resource = FindResourceW(instance, name, RT_DIALOG);
  if (!resource) return std::nullopt;
  // The parser gets the resource's real size as its limit, unlike a template in memory. When
  // FindResourceW fails, its own error is kept.
  const void* data = LockResource(LoadResource(instance, resource));
  auto parsed = resources::ParseDialogTemplate(data, SizeofResource(instance, resource));
  if (!parsed) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return parsed;
}

std::optional<DialogTemplate> FromMemory(LPCDLGTEMPLATEW dialogTemplate) {
  auto parsed = resources::ParseDialogTemplate(dialogTemplate, kIndirectTemplateLimit);
  if (!parsed) SetLastError(ERROR_INVALID_PARAMETER);
  return parsed;
}

// The owner of a modal dialog is the top-level window of the window given; the desktop
// given as owner means none, so that the desktop is never disabled.
HWND ModalOwner(HWND given) { return given && given != GetDesktopWindow() ? GetAncestor(given, GA_ROOT) : nullptr; }

// Null means no owner and is accepted; only a handle that is not a window is refused.
bool IsOwnerValid(HWND owner) { return !owner || IsWindow(owner); }

}  // namespace

// The order matters: the font comes first because the base units are measured from it, then the
// window, the dialog procedure, the controls, WM_INITDIALOG, the focus and last the showing.
// Returns null if the window is gone by the end, for example because WM_INITDIALOG destroyed it.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                        bool modal) {
  HFONT font = t.hasFont ? MakeFont(t) : nullptr;
  BaseUnits units = UnitsOf(font);
  HWND dialog = MakeDialogWindow(instance, t, owner, font, units);
  if (!dialog) {
    DeleteFontOf(font);
    return nullptr;
  }
  {
    std::lock_guard guard(Lock());
    if (Window* w = FindLocked(dialog)) w->dialog->modal = modal;
  }
  // Set before WM_SETFONT and before the controls exist, so that the procedure receives that
  // message and whatever the controls send while they are made.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (font) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  if (!MakeControls(dialog, instance, t, font, units)) {
    // The font is not deleted here, because the dialog has owned it since MakeDialogWindow.
    DestroyWindow(dialog);
    return nullptr;
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // TRUE asks for the first control that takes tab stops (as the dialog now stands) to
  // get the focus; a child dialog gets it only when it is visible from the start.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog) &&
      (!(t.style & DS_CONTROL) || (t.style & WS_VISIBLE))) {
    // Searched again rather than using first, since WM_INITDIALOG may have disabled, hidden or
    // destroyed controls. With no tab stop left, the first group item is tried.
    HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (!focus) focus = GetNextDlgGroupItem(dialog, nullptr, FALSE);
    if (focus) SetDialogFocus(dialog, focus);
  }
  if (!IsWindow(dialog)) return nullptr;
  // Skipped if the procedure has already shown the dialog. One without WS_VISIBLE stays hidden
  // here, and RunModal shows it if it is modal.
  if ((t.style & WS_VISIBLE) && !(GetWindowLongW(dialog, GWL_STYLE) & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

INT_PTR RunModal(HWND dialog, HWND owner) {
  // Only an owner that is enabled now is disabled and remembered. One that was already disabled,
  // say by another dialog, is therefore not enabled when this one ends.
  if (owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    std::lock_guard guard(Lock());
    if (Window* w = FindLocked(dialog)) w->dialog->disabledOwner = owner;
  }
  auto ended = [&] {
    std::lock_guard guard(Lock());
    Window* w = FindLocked(dialog);
    // A destroyed window counts as ended. If EndDialog was called during WM_INITDIALOG, this is
    // true at once, so the loop never runs and the dialog is never shown from it.
    return !w || w->dialog->ended;
  };
  MSG msg{};
  bool shown = false;
  while (!ended()) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // The dialog shows once its queue is first empty.
      if (!shown) {
        shown = true;
        if (!(GetWindowLongW(dialog, GWL_STYLE) & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
        // Showing the dialog can bring new messages, so the queue is looked at again before
        // waiting.
        continue;
      }
      // The owner is told each time the loop is about to wait with an empty queue, unless the
      // dialog has DS_NOIDLEMSG.
      if (owner && !(GetWindowLongW(dialog, GWL_STYLE) & DS_NOIDLEMSG))
        SendMessageW(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
      if (!GetMessageW(&msg, nullptr, 0, 0)) {
        // WM_QUIT ends the loop and stays for the loop outside.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
    }
    if (!IsWindow(dialog)) break;
    // Fetching a message can also run messages sent by others, and one of those may have ended the
    // dialog. IsDialogMessageW comes first so that dialog keys such as Tab are not dispatched as
    // plain input.
    if (!ended() && !IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Stays 0 when the window was destroyed without leaving a result to read.
  INT_PTR result = 0;
  HWND disabled = nullptr;
  {
    std::lock_guard guard(Lock());
    if (Window* w = FindLocked(dialog)) {
      result = w->dialog->result;
      // EndDialog takes this handle in the same way, so whichever comes first enables the owner
      // and the other finds null.
      disabled = std::exchange(w->dialog->disabledOwner, nullptr);
    }
  }
  if (disabled) EnableWindow(disabled, TRUE);
  // EndDialog only marks and hides a dialog. The window is destroyed here, after the result has
  // been read from it and the owner enabled.
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  // Comes before any check of the arguments, so a failure asked for by a test does not depend on
  // them.
  if (FailedByTest("CreateDialogParamW")) return nullptr;
  if (!IsOwnerValid(hWndParent)) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  std::optional<DialogTemplate> t = FromResource(hInstance, lpTemplateName);
  if (!t) return nullptr;
  return CreateFromTemplate(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, false);
}

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  if (!IsOwnerValid(hWndParent)) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  std::optional<DialogTemplate> t = FromMemory(lpTemplate);
  if (!t) return nullptr;
  return CreateFromTemplate(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, false);
}

// An invalid owner gives 0, any other failure -1, as on the platform.
INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  if (!IsOwnerValid(hWndParent)) return Fail<INT_PTR>(ERROR_INVALID_WINDOW_HANDLE, 0);
  std::optional<DialogTemplate> t = FromResource(hInstance, lpTemplateName);
  if (!t) return -1;
  // The top-level window is both the owner at creation and the window that RunModal disables, so
  // the two steps must get the same handle.
  HWND owner = ModalOwner(hWndParent);
  HWND dialog = CreateFromTemplate(hInstance, *t, owner, lpDialogFunc, dwInitParam, true);
  return dialog ? RunModal(dialog, owner) : -1;
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  if (!IsOwnerValid(hWndParent)) return Fail<INT_PTR>(ERROR_INVALID_WINDOW_HANDLE, 0);
  std::optional<DialogTemplate> t = FromMemory(hDialogTemplate);
  if (!t) return -1;
  HWND owner = ModalOwner(hWndParent);
  HWND dialog = CreateFromTemplate(hInstance, *t, owner, lpDialogFunc, dwInitParam, true);
  return dialog ? RunModal(dialog, owner) : -1;
}

// Ends a dialog without destroying it: the result is stored, the owner enabled and the window
// hidden. RunModal then sees ended and does the destroying. A modeless dialog stays as a hidden
// window until it is destroyed elsewhere.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  HWND disabled = nullptr;
  bool modal = false;
  {
    std::lock_guard guard(Lock());
    Window* w = FindLocked(hDlg);
    if (!w || !w->dialog) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    w->dialog->ended = true;
    w->dialog->result = nResult;
    modal = w->dialog->modal;
    disabled = std::exchange(w->dialog->disabledOwner, nullptr);
  }
  // The owner is enabled before the dialog hides, so that it can be activated again.
  if (disabled) EnableWindow(disabled, TRUE);
  SetWindowPos(hDlg, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // RunModal may be waiting in GetMessageW. The empty message wakes it, so that it tests ended
  // again.
  if (modal) PostMessageW(hDlg, WM_NULL, 0, 0);
  return TRUE;
}
