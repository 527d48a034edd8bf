// The "Edit" class: a single- or multi-line text with its selection and limit, typed
// into, edited with the keys and the clipboard, and set by the program. Every change
// the user or EM_REPLACESEL makes is told to the parent as EN_UPDATE then EN_CHANGE;
// WM_SETTEXT tells it too, except to a multi-line edit.
#include <algorithm>
#include <string>

#include "comctl32/control.h"
#include "comctl32/text_editing.h"

namespace winplat::comctl32 {
namespace {

// One edit's state. The selection and the limit live inside EditText, and the styles stay with the
// window, so neither has a copy here that could fall out of step.
struct EditState {
  EditText text;
  // Set by TellChange for a user's change, cleared by SetText, and overwritten by EM_SETMODIFY.
  bool modified = false;
  bool focused = false;
  HFONT font = nullptr;
};

WindowStates<EditState> states;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
// Worked out afresh from the window style at each use, so a change made by EM_SETREADONLY holds
// from the next message on.
EditRules Rules(HWND hwnd) { return RulesOf(StyleOf(hwnd)); }

// The window record keeps the text too, for readers of another process.
void MirrorText(HWND hwnd, const EditState& state) {
  // This goes straight to DefWindowProcW. Sending WM_SETTEXT to the window instead would come back
  // through Handle into SetText, which calls this function again, without end.
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.text.text().c_str()));
}

// The common end of the user's edits and EM_REPLACESEL. Overflow and change are tested apart,
// because an input can hit the limit with nothing inserted, or after part of it went in.
void TellChange(HWND hwnd, EditState& state, const EditOutcome& outcome, bool byUser) {
  if (outcome.overflowed) NotifyCommand(hwnd, EN_MAXTEXT);
  if (!outcome.changed) return;
  if (byUser) state.modified = true;
  // The mirror is brought up to date before the parent is told, so a parent that reads the
  // window's text while handling EN_UPDATE or EN_CHANGE finds the new one.
  MirrorText(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyCommand(hwnd, EN_UPDATE);
  NotifyCommand(hwnd, EN_CHANGE);
}

// A null pointer sets an empty text. This does not go through TellChange, since it has to clear
// the modified flag and stay silent for a multi-line edit.
LRESULT SetText(HWND hwnd, EditState& state, LPARAM lParam) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  state.text.SetAll(text ? text : L"");
  state.modified = false;
  MirrorText(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!Rules(hwnd).multiline) {
    NotifyCommand(hwnd, EN_UPDATE);
    NotifyCommand(hwnd, EN_CHANGE);
  }
  return TRUE;
}

// wParam is the buffer's size in characters, terminator included. With the text "hello" and a size
// of 4, count is min(5, 3) = 3, so "hel" and a terminator are written and 3 is returned.
LRESULT GetText(const EditState& state, WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  // A size of 0 must leave here: taking 1 from it below would wrap round to a huge count.
  if (!buffer || wParam == 0) return 0;
  const std::wstring& text = state.text.text();
  size_t count = std::min(text.size(), static_cast<size_t>(wParam) - 1);
  text.copy(buffer, count);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

// Either pointer may be null. The pointers receive the full 32-bit positions, while the result
// packs both into 16 bits each and so becomes -1 as soon as one of them is above 65535.
LRESULT GetSelection(const EditState& state, WPARAM wParam, LPARAM lParam) {
  auto start = static_cast<DWORD>(state.text.start());
  auto end = static_cast<DWORD>(state.text.end());
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
  return start > 0xFFFF || end > 0xFFFF ? -1 : MAKELRESULT(start, end);
}

// A limit of 0 is the largest one of the kind.
void SetLimit(HWND hwnd, EditState& state, WPARAM limit) {
  if (limit == 0) limit = Rules(hwnd).multiline ? 0xFFFFFFFFu : 0x7FFFFFFEu;
  state.text.SetLimit(limit);
}

// The style bit is the sole record of the read-only state. Rules and Paint both read it there, and
// the repaint is needed because the background changes between the edit and the static colours.
LRESULT SetReadOnly(HWND hwnd, WPARAM readOnly) {
  DWORD style = StyleOf(hwnd);
  style = readOnly ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY));
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT Character(HWND hwnd, EditState& state, WPARAM wParam) {
  EditRules rules = Rules(hwnd);
  // Passed in without a value, so Type has to set it on every path, None included, before the test
  // below reads it.
  EditText::Command command;
  EditOutcome outcome = state.text.Type(static_cast<wchar_t>(wParam), rules, command);
  // Type has no window to work with. What needs one comes back as a command, and the outcome of
  // RunCommand then replaces the one from Type.
  if (command != EditText::Command::None) outcome = RunCommand(hwnd, state.text, rules, command);
  TellChange(hwnd, state, outcome, true);
  return 0;
}

// Works as Character does, with the Shift state read at the moment the key is handled. A key whose
// outcome reports no change and no overflow ends in TellChange without a notification or a
// repaint.
LRESULT KeyDown(HWND hwnd, EditState& state, WPARAM wParam) {
  EditRules rules = Rules(hwnd);
  EditText::Command command;
  EditOutcome outcome = state.text.Key(wParam, IsKeyDown(VK_SHIFT), rules, command);
  if (command != EditText::Command::None) outcome = RunCommand(hwnd, state.text, rules, command);
  TellChange(hwnd, state, outcome, true);
  return 0;
}

// A press puts the caret at the character under it, as the fixed widths of the
// drawing stand-in place them.
LRESULT MouseDown(HWND hwnd, EditState& state, LPARAM lParam) {
  // If the focus moves here, WM_SETFOCUS is handled inside this call, so the parent has
  // EN_SETFOCUS before the selection changes.
  SetFocus(hwnd);
  // At least 1, as the next line divides by it.
  LONG width = std::max<LONG>(1, TextSize(state.font, L"0").cx);
  // Half a width is added so that the press goes to the nearer edge of a character: with a width
  // of 8, x = 11 gives 15 / 8 = 1 and x = 12 gives 16 / 8 = 2. A negative x gives 0.
  long long at = std::max<LONG>(0, (PointOf(lParam).x + width / 2) / width);
  // With Shift held the start of the present selection stays as the anchor and the press moves the
  // other end. Without it both ends go to the press.
  long long anchor = IsKeyDown(VK_SHIFT) ? static_cast<long long>(state.text.start()) : at;
  state.text.Select(anchor, std::min<long long>(at, static_cast<long long>(state.text.text().size())));
  return 0;
}

// A single-line edit does not ask for all keys, so Enter and Escape stay with the dialog. lParam
// is the message being asked about, or null for a general question.
UINT DialogCode(HWND hwnd, LPARAM lParam) {
  UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  EditRules rules = Rules(hwnd);
  if (!rules.multiline) return code;
  // Enter in a multi-line edit that does not take it goes to the dialog's default button.
  auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && !rules.wantReturn) return code;
  return code | DLGC_WANTALLKEYS;
}

// One asterisk for each character, so the length on the screen matches the text. Only the drawing
// is masked: GetText reads the state directly.
std::wstring Shown(HWND hwnd, const EditState& state) {
  if (StyleOf(hwnd) & ES_PASSWORD) return std::wstring(state.text.text().size(), L'*');
  return state.text.text();
}

// Read-only and disabled edits ask for the static colours.
LRESULT Paint(HWND hwnd, const EditState& state) {
  bool plain = (StyleOf(hwnd) & ES_READONLY) || !IsWindowEnabled(hwnd);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (!dc) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  // The brush is asked for before any text is drawn, because a parent that answers a WM_CTLCOLOR
  // message may also set the text colours in the dc.
  FillRect(dc, &client, ControlBrush(hwnd, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc));
  HGDIOBJ previous = SelectObject(dc, FontOr(state.font));
  std::wstring shown = Shown(hwnd, state);
  LONG line = LineHeight(state.font);
  int y = 0;
  // Only the pair "\r\n" ends a line. For "ab\r\ncd" the first round draws "ab" at y = 0 and sets
  // from to 4, and the second finds no break, draws "cd" one line lower and stops. The test uses
  // <= because a text ending in a break leaves from equal to the size, where substr is still valid
  // and gives an empty part.
  for (size_t from = 0; from <= shown.size(); y += line) {
    size_t to = shown.find(L"\r\n", from);
    std::wstring part = shown.substr(from, to == std::wstring::npos ? std::wstring::npos : to - from);
    if (!part.empty()) TextOutW(dc, 0, y, part.c_str(), static_cast<int>(part.size()));
    if (to == std::wstring::npos) break;
    from = to + 2;
  }
  // The dc must get its old font back before EndPaint releases it.
  SelectObject(dc, previous);
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT Handle(EditState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // A name that starts with 0xFFFF is a resource number and not a text, so it is left out. The
      // text is set without notifications, and DefWindowProcW below stores the window's own copy.
      if (create && create->lpszName && create->lpszName[0] != 0xFFFF) state.text.SetAll(create->lpszName);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_SETTEXT: return SetText(hwnd, state, lParam);
    case WM_GETTEXT: return GetText(state, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state.text.text().size());
    case EM_GETSEL: return GetSelection(state, wParam, lParam);
    case EM_SETSEL:
      // The casts to int keep -1 negative where the message parameters are 64 bits wide, as in the
      // usual 0, -1 that selects everything.
      state.text.Select(static_cast<int>(wParam), static_cast<int>(lParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      // Replace is given no rules, unlike the clipboard commands and the keys, so the read-only
      // style is not passed to it. The change counts as the user's and sets the modified flag.
      TellChange(hwnd, state, state.text.Replace(text ? text : L""), true);
      return 0;
    }
    case EM_LIMITTEXT: SetLimit(hwnd, state, wParam); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state.text.limit());
    case EM_SETREADONLY: return SetReadOnly(hwnd, wParam);
    case EM_GETMODIFY: return state.modified;
    case EM_SETMODIFY: state.modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return Rules(hwnd).multiline ? static_cast<LRESULT>(state.text.LineCount()) : 1;
    // No earlier text is kept, so there is never anything to undo.
    case EM_CANUNDO: return FALSE;
    case EM_UNDO: return FALSE;
    case WM_CLEAR: TellChange(hwnd, state, Clear(state.text, Rules(hwnd)), true); return 0;
    case WM_CUT: TellChange(hwnd, state, Cut(hwnd, state.text, Rules(hwnd)), true); return 0;
    case WM_COPY: CopyToClipboard(hwnd, state.text.Selected()); return 0;
    case WM_PASTE: TellChange(hwnd, state, Paste(hwnd, state.text, Rules(hwnd)), true); return 0;
    case WM_CHAR: return Character(hwnd, state, wParam);
    case WM_KEYDOWN: return KeyDown(hwnd, state, wParam);
    case WM_LBUTTONDOWN: return MouseDown(hwnd, state, lParam);
    case WM_GETDLGCODE: return DialogCode(hwnd, lParam);
    case WM_SETFOCUS:
      state.focused = true;
      NotifyCommand(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state.focused = false;
      NotifyCommand(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_SETFONT: return TakeFont(state.font, hwnd, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_PAINT: return Paint(hwnd, state);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

// The constructor registers the class during static initialisation. `states` is defined earlier in
// the same file and is therefore already built when the first window can appear.
const struct EditClass {
  EditClass() { RegisterControlClass(L"Edit", EditProc, CS_DBLCLKS | CS_PARENTDC); }
} editClass;

}  // namespace
}  // namespace winplat::comctl32
