// The IP address control (WC_IPADDRESSW): four fields of an address, each an edit of
// up to three digits in a range (0 to 255 until IPM_SETRANGE). Typing moves on to the
// next field once a field is full or on "."; leaving a field that the user changed
// tells the parent IPN_FIELDCHANGED, whose answer may change the value, which is then
// held to the field's range. The fields' EN_CHANGE, EN_SETFOCUS and EN_KILLFOCUS reach
// the parent as the control's own.
#include <commctrl.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <string>

#include "comctl32/control.h"

namespace winplat::comctl32 {
namespace {

constexpr int kFields = 4;
constexpr int kDigits = 3;

// The digits themselves are kept only in the edit window and read from there each time.
struct Field {
  HWND edit = nullptr;
  BYTE lower = 0;
  BYTE upper = 255;
  bool touched = false;  // the user changed it since it was last told
};

struct AddressState {
  std::array<Field, kFields> fields;
  // The Edit class's own procedure, which FieldProc replaced and to which it passes on what it
  // does not handle itself.
  WNDPROC editProc = nullptr;
  HFONT font = nullptr;
  bool writing = false;  // the control sets a field itself
};

WindowStates<AddressState> states;

// The buffer starts as zeros, so a window that cannot be read, such as a field that was never
// created, gives an empty text and counts as blank.
std::wstring TextOf(HWND hwnd) {
  wchar_t text[16] = {};
  GetWindowTextW(hwnd, text, 16);
  return text;
}

// A field's number; -1 when it is blank.
int ValueOf(HWND edit) {
  std::wstring text = TextOf(edit);
  return text.empty() ? -1 : static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

int IndexOf(const AddressState& state, HWND edit) {
  for (int index = 0; index < kFields; ++index)
    if (state.fields[index].edit == edit) return index;
  return -1;
}

// SetWindowTextW brings the edit's EN_CHANGE back to FromField before it returns. The flag is up
// for just that time, so the field is not marked as touched, though the parent still gets
// EN_CHANGE.
void Write(AddressState& state, int index, const std::wstring& text) {
  state.writing = true;
  SetWindowTextW(state.fields[index].edit, text.c_str());
  state.writing = false;
}

void WriteNumber(AddressState& state, int index, int value) {
  wchar_t text[8];
  swprintf_s(text, L"%d", value);
  Write(state, index, text);
}

// A field the user changed, told to the parent as it is left, then held to its range.
void Leave(HWND hwnd, AddressState& state, int index) {
  Field& field = state.fields[index];
  if (!field.touched) return;
  // Cleared before the parent is told, so that a handler which moves the focus again does not
  // cause a second notice for the same change.
  field.touched = false;
  NMIPADDRESS notice{};
  notice.iField = index;
  notice.iValue = ValueOf(field.edit);
  NotifyParent(hwnd, notice.hdr, IPN_FIELDCHANGED);
  // The handler may have destroyed the control. A negative value means blank, and a blank field
  // stays blank instead of being raised to the lower end of its range.
  if (!IsWindow(hwnd) || notice.iValue < 0) return;
  // With a range of 10 to 50, an answer of 200 becomes 50 and one of 3 becomes 10.
  int value = std::clamp(notice.iValue, static_cast<int>(field.lower), static_cast<int>(field.upper));
  // Written only if the number differs, so "007" keeps its zeros and no needless EN_CHANGE goes
  // out.
  if (value != ValueOf(field.edit)) WriteNumber(state, index, value);
}

// An index outside the fields does nothing, which lets callers step on from the last field or back
// from the first without a check. The whole field is selected, so the next digit typed replaces
// its contents.
void Enter(AddressState& state, int index) {
  if (index < 0 || index >= kFields) return;
  SetFocus(state.fields[index].edit);
  SendMessageW(state.fields[index].edit, EM_SETSEL, 0, -1);
}

// What the fields tell their control: the parent hears it from the control.
LRESULT FromField(HWND hwnd, AddressState& state, HWND edit, WORD code) {
  int index = IndexOf(state, edit);
  if (index < 0) return 0;
  HWND focus = GetFocus();
  // Worked out before Leave runs, because the parent's handler may move the focus.
  bool inside = focus == hwnd || IsChild(hwnd, focus);
  switch (code) {
    case EN_CHANGE:
      if (!state.writing) state.fields[index].touched = true;
      NotifyCommand(hwnd, EN_CHANGE);
      break;
    case EN_KILLFOCUS:
      Leave(hwnd, state, index);
      // Going from one field to another is not a loss of focus for the control as a whole, so the
      // parent hears nothing of it.
      if (!inside) NotifyCommand(hwnd, EN_KILLFOCUS);
      break;
    // The fields' EN_SETFOCUS is dropped here. FieldProc sends the control's own, since
    // WM_SETFOCUS tells it which window had the focus before.
    default: break;
  }
  return 0;
}

// The fields' keys: digits only, moving on when full, and the keys between fields.
LRESULT CALLBACK FieldProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetParent(edit);
  // Holding the shared pointer keeps the state alive if a message handled below destroys the
  // control.
  std::shared_ptr<AddressState> state = states.Find(control);
  if (!state) return DefWindowProcW(edit, message, wParam, lParam);
  int index = IndexOf(*state, edit);
  WNDPROC proc = state->editProc;
  if (message == WM_CHAR) {
    if (wParam == L'.' || wParam == L' ') {
      // In a blank field the key is swallowed and the focus stays, so a second "." does not skip a
      // field.
      if (!TextOf(edit).empty()) Enter(*state, index + 1);
      return 0;
    }
    // Backspace in a blank field goes back one field. In the first field this calls Enter with -1,
    // which does nothing.
    if (wParam == L'\b' && TextOf(edit).empty()) {
      Enter(*state, index - 1);
      return 0;
    }
    // Characters below the space are let through, as the edit receives its Ctrl shortcuts in that
    // form.
    if (wParam != L'\b' && (wParam < L'0' || wParam > L'9') && wParam >= L' ') return 0;
    // The edit takes the digit first, so the test for a full field below already counts it.
    LRESULT result = CallWindowProcW(proc, edit, message, wParam, lParam);
    int value = ValueOf(edit);
    // A field is full at three digits, or when no further digit could keep it within 255: "26"
    // would become at least 260 and moves on, while "25" could still become 250 to 255 and waits.
    bool full = TextOf(edit).size() >= kDigits || (value >= 0 && value * 10 > 255);
    if (wParam >= L'0' && wParam <= L'9' && full) Enter(*state, index + 1);
    return result;
  }
  if (message == WM_SETFOCUS) {
    LRESULT result = CallWindowProcW(proc, edit, message, wParam, lParam);
    auto previous = reinterpret_cast<HWND>(wParam);
    // Tells the parent only when the focus comes from outside the control. A null previous window
    // counts as outside.
    if (previous != control && !IsChild(control, previous)) NotifyCommand(control, EN_SETFOCUS);
    return result;
  }
  if (message == WM_KEYDOWN) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    size_t length = TextOf(edit).size();
    if (wParam == VK_LEFT && start == 0 && end == 0 && index > 0) {
      SetFocus(state->fields[index - 1].edit);
      // 3 is the most digits a field can hold, so the caret lands behind the last one.
      SendMessageW(state->fields[index - 1].edit, EM_SETSEL, 3, 3);
      return 0;
    }
    // In a blank field the start and the length are both 0, so one press moves on. After Enter has
    // selected a filled field the start is 0, and the first press goes to the edit.
    if (wParam == VK_RIGHT && start == length && index + 1 < kFields) {
      SetFocus(state->fields[index + 1].edit);
      SendMessageW(state->fields[index + 1].edit, EM_SETSEL, 0, 0);
      return 0;
    }
  }
  return CallWindowProcW(proc, edit, message, wParam, lParam);
}

void MakeFields(HWND hwnd, AddressState& state, const CREATESTRUCTW& create) {
  // Each field gets a quarter of the width and leaves its last 4 pixels for the dot: at a width of
  // 160 the fields start at 0, 40, 80 and 120 and are 36 wide, and Paint puts the dots at 36, 76
  // and 116.
  int width = std::max(create.cx / kFields, 1);
  for (int index = 0; index < kFields; ++index) {
    HWND edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | ES_CENTER, index * width, 0, width - 4,
                                create.cy, hwnd, nullptr, create.hInstance, nullptr);
    // A field that could not be made keeps a null window and reads as blank.
    if (!edit) continue;
    SendMessageW(edit, EM_LIMITTEXT, kDigits, 0);
    LONG_PTR own = SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FieldProc));
    // All the fields are of one class, so the procedure found on the first serves for the others
    // too.
    if (!state.editProc) state.editProc = reinterpret_cast<WNDPROC>(own);
    // Recorded last: until then IndexOf does not know the window and FromField ignores what it
    // sends.
    state.fields[index].edit = edit;
  }
}

bool IsBlank(const AddressState& state) {
  return std::all_of(state.fields.begin(), state.fields.end(), [](const Field& f) { return TextOf(f.edit).empty(); });
}

LRESULT GetAddress(const AddressState& state, LPARAM lParam) {
  DWORD address = 0;
  LRESULT filled = 0;
  for (const Field& field : state.fields) {
    int value = ValueOf(field.edit);
    if (value >= 0) ++filled;
    address = (address << 8) | static_cast<BYTE>(std::max(value, 0));
  }
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = address;
  return filled;
}

void SetAddress(AddressState& state, DWORD address) {
  // The shifts are 24, 16, 8 and 0, so the highest byte goes to the first field. WriteNumber does
  // not mark the fields as touched, so no IPN_FIELDCHANGED follows from this.
  for (int index = 0; index < kFields; ++index) WriteNumber(state, index, (address >> (8 * (3 - index))) & 0xFF);
}

void Clear(AddressState& state) {
  for (int index = 0; index < kFields; ++index) Write(state, index, L"");
}

// More than the last field: the first blank one, or the first.
void FocusField(AddressState& state, WPARAM field) {
  int index = static_cast<int>(field);
  if (index < 0 || index >= kFields) {
    index = 0;
    for (int each = 0; each < kFields; ++each)
      if (TextOf(state.fields[each].edit).empty()) {
        index = each;
        break;
      }
  }
  Enter(state, index);
}

// The control's text is the dotted address, a blank field as 0.
std::wstring Dotted(const AddressState& state) {
  std::wstring text;
  for (int index = 0; index < kFields; ++index) {
    if (index) text += L'.';
    text += std::to_wstring(std::max(ValueOf(state.fields[index].edit), 0));
  }
  return text;
}

// room counts the terminator, so at most room - 1 characters are copied; a room of 0 is refused
// before that subtraction.
LRESULT GetText(const AddressState& state, WPARAM room, LPARAM lParam) {
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  if (!buffer || room == 0) return 0;
  std::wstring text = Dotted(state);
  size_t count = std::min(text.size(), static_cast<size_t>(room) - 1);
  text.copy(buffer, count);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

LRESULT SetText(AddressState& state, LPARAM lParam) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  // All fields are emptied first, so a short text leaves the rest blank: "10.20" fills two fields.
  Clear(state);
  for (int index = 0; text && *text && index < kFields; ++index) {
    wchar_t* end = nullptr;
    long value = std::wcstol(text, &end, 10);
    // Stops at the first place without a number: in "10..5" the second round starts at ".5", reads
    // nothing and leaves the last three fields blank.
    if (end == text) break;
    // Numbers are held to 0 to 255 here, so "300" is written as 255.
    WriteNumber(state, index, static_cast<int>(std::clamp(value, 0L, 255L)));
    text = *end == L'.' ? end + 1 : end;
  }
  return TRUE;
}

LRESULT Paint(HWND hwnd, const AddressState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (!dc) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, ControlBrush(hwnd, WM_CTLCOLOREDIT, dc));
  HGDIOBJ previous = SelectObject(dc, FontOr(state.font));
  // The same division as in MakeFields; the two must agree or the dots leave the gaps between the
  // fields.
  int width = std::max<int>(client.right / kFields, 1);
  for (int index = 1; index < kFields; ++index) TextOutW(dc, index * width - 4, 0, L".", 1);
  SelectObject(dc, previous);
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT Handle(AddressState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: MakeFields(hwnd, state, *reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case IPM_CLEARADDRESS: Clear(state); return 0;
    case IPM_SETADDRESS: SetAddress(state, static_cast<DWORD>(lParam)); return TRUE;
    case IPM_GETADDRESS: return GetAddress(state, lParam);
    case IPM_SETRANGE:
      // wParam is unsigned, so this one test also turns away negative indexes.
      if (wParam >= kFields) return FALSE;
      // The low byte is the lower end and the high byte the upper: 0x320A gives 10 to 50. A value
      // already in the field is left alone until the user changes it and leaves.
      state.fields[wParam].lower = LOBYTE(LOWORD(lParam));
      state.fields[wParam].upper = HIBYTE(LOWORD(lParam));
      return TRUE;
    case IPM_SETFOCUS: FocusField(state, wParam); return 0;
    case IPM_ISBLANK: return IsBlank(state);
    case WM_COMMAND: return FromField(hwnd, state, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    case WM_GETTEXT: return GetText(state, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Dotted(state).size());
    case WM_SETTEXT: return SetText(state, lParam);
    case WM_SETFOCUS:
      // The control passes the focus on to its first field, except when it comes from one of its
      // own fields.
      if (!IsChild(hwnd, reinterpret_cast<HWND>(wParam))) Enter(state, 0);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_ENABLE:
      // The fields are windows of their own, so each is enabled or disabled along with the
      // control, just as WM_SETFONT is handed on to them below.
      for (const Field& field : state.fields) EnableWindow(field.edit, static_cast<BOOL>(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wParam);
      for (const Field& field : state.fields) SendMessageW(field.edit, WM_SETFONT, wParam, lParam);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_PAINT: return Paint(hwnd, state);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK AddressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

const struct AddressClass {
  AddressClass() { RegisterControlClass(WC_IPADDRESSW, AddressProc, CS_DBLCLKS); }
} addressClass;

}  // namespace
}  // namespace winplat::comctl32
