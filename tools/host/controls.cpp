/*
 * Turns the child windows of a page into text and gives them the user's mouse and keyboard input.
 * VisibleControls calls Describe for the visible children, Describe picks a helper by window
 * class, and the helper fills the view that Lines later formats. The input functions test the
 * control's class first and return a sentence when they refuse, or nothing once the input is sent.
 * Clicks are sent messages, handled before the call returns, while typed text goes through the
 * keyboard to the focused window. No state is kept between calls, so a window handle must still be
 * valid when it is passed back in.
 */
#include "controls.h"

#include <commctrl.h>
#include <sim/user32.h>

#include "text.h"

namespace qorhost {
namespace {

std::wstring ClassOf(HWND window) {
  // The zeroed buffer makes a failed call come back as an empty name, which then matches no class.
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// Window class names are case-insensitive on the platform, so "BUTTON" and "Button" must compare
// equal.
bool IsClass(HWND window, const wchar_t* name) { return EqualsNoCase(ClassOf(window), name); }

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

std::wstring WindowText(HWND window) {
  // The reported length leaves out the terminator, so one more character is reserved for it. The
  // second resize trims the string to what was really copied, and an empty text goes from one
  // character back to none.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A list box's item, or a combo box's (with the combo box's messages).
std::wstring ItemText(HWND list, LRESULT index, UINT lengthMessage, UINT textMessage) {
  // An error comes back negative and must be caught before the cast to size_t turns it into a huge
  // allocation. For an item "Auto" the length is 4, the buffer holds 5 with the terminator, and
  // the result is cut back to 4.
  LRESULT length = SendMessageW(list, lengthMessage, static_cast<WPARAM>(index), 0);
  if (length < 0) return L"";
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

enum class ButtonKind { Push, Check, Radio, Group, Other };

ButtonKind KindOfButton(HWND button) {
  // The button types are numbers within the masked bits, not separate flags, so they are compared
  // whole. Testing single bits would mix up types that share them.
  switch (StyleOf(button) & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
    case BS_OWNERDRAW: return ButtonKind::Push;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return ButtonKind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return ButtonKind::Radio;
    case BS_GROUPBOX: return ButtonKind::Group;
    default: return ButtonKind::Other;
  }
}

void DescribeButton(ControlView& view) {
  DWORD type = StyleOf(view.window) & BS_TYPEMASK;
  // Kinds without a check mark return from the switch. Only check boxes and radio buttons break
  // out of it, to have their mark read below.
  switch (KindOfButton(view.window)) {
    case ButtonKind::Push:
      view.states.push_back(type == BS_DEFPUSHBUTTON ? L"default button" : L"push button");
      return;
    case ButtonKind::Group: view.states.push_back(L"group box"); return;
    case ButtonKind::Other: view.states.push_back(L"button"); return;
    case ButtonKind::Check: view.states.push_back(L"check box"); break;
    case ButtonKind::Radio: view.states.push_back(L"radio button"); break;
  }
  LRESULT check = SendMessageW(view.window, BM_GETCHECK, 0, 0);
  view.states.push_back(check == BST_CHECKED ? L"checked" : check == BST_INDETERMINATE ? L"indeterminate" : L"unchecked");
}

void DescribeEdit(ControlView& view) {
  DWORD style = StyleOf(view.window);
  // What a password box holds is not for a transcript.
  if (style & ES_PASSWORD) view.text = std::wstring(view.text ? view.text->size() : 0, L'*');
  if (style & ES_READONLY) view.states.push_back(L"read-only");
}

void DescribeListBox(ControlView& view) {
  // With multiple selection LB_GETCURSEL gives the item with the focus rather than the selected
  // ones, so each item is asked with LB_GETSEL. In a single-selection list with nothing selected
  // the current index is -1 and equals no item.
  bool multiple = StyleOf(view.window) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
  LRESULT count = SendMessageW(view.window, LB_GETCOUNT, 0, 0);
  LRESULT current = SendMessageW(view.window, LB_GETCURSEL, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    bool selected = multiple ? SendMessageW(view.window, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 : i == current;
    view.items.emplace_back(ItemText(view.window, i, LB_GETTEXTLEN, LB_GETTEXT), selected);
  }
  // A list box's content is in its items. Without a text, Lines leaves out the quoted part instead
  // of printing an empty one.
  view.text.reset();
}

void DescribeComboBox(ControlView& view) {
  // The kind is a number from 1 to 3 in the low two bits. CBS_DROPDOWNLIST is 3 and so contains
  // the bits of the other two, which is why the kinds are compared for equality.
  DWORD kind = StyleOf(view.window) & 3;
  view.states.push_back(kind == CBS_DROPDOWNLIST ? L"drop-down list" : kind == CBS_SIMPLE ? L"simple" : L"drop-down");
  LRESULT count = SendMessageW(view.window, CB_GETCOUNT, 0, 0);
  LRESULT current = SendMessageW(view.window, CB_GETCURSEL, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    view.items.emplace_back(ItemText(view.window, i, CB_GETLBTEXTLEN, CB_GETLBTEXT), i == current);
}

// The window text of a ranged control says nothing to the user, so position and range take its
// place.
void DescribeRange(ControlView& view, LRESULT position, LRESULT low, LRESULT high) {
  view.states.push_back(L"position " + std::to_wstring(position));
  view.states.push_back(L"range " + std::to_wstring(low) + L" to " + std::to_wstring(high));
  view.text.reset();
}

void DescribeTabs(ControlView& view) {
  LRESULT current = TabCtrl_GetCurSel(view.window);
  std::vector<std::wstring> tabs = TabTexts(view.window);
  // With no tab selected the current index is -1, and no item is marked.
  for (size_t i = 0; i < tabs.size(); ++i) view.items.emplace_back(tabs[i], static_cast<LRESULT>(i) == current);
  view.text.reset();
}

// A class the host knows no more of: its style bits say what it is.
void DescribeOther(ControlView& view) {
  view.states.push_back(L"style " + Wide(Hex(StyleOf(view.window))));
}

ControlView Describe(HWND window) {
  ControlView view;
  view.window = window;
  view.id = GetDlgCtrlID(window);
  view.className = ClassOf(window);
  view.text = WindowText(window);
  if (IsClass(window, L"Button")) {
    DescribeButton(view);
  } else if (IsClass(window, L"Edit")) {
    DescribeEdit(view);
  } else if (IsClass(window, L"Static")) {
    DWORD type = StyleOf(window) & SS_TYPEMASK;
    if (type == SS_ICON || type == SS_BITMAP) view.states.push_back(L"image");
  } else if (IsClass(window, L"ListBox")) {
    DescribeListBox(view);
  } else if (IsClass(window, L"ComboBox")) {
    DescribeComboBox(view);
  } else if (IsClass(window, UPDOWN_CLASSW)) {
    int low = 0, high = 0;
    // UDM_GETRANGE32 writes through a pointer in both parameters and returns nothing useful, so
    // the limits are read from the two variables afterwards.
    SendMessageW(window, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    DescribeRange(view, SendMessageW(window, UDM_GETPOS32, 0, 0), low, high);
  } else if (IsClass(window, TRACKBAR_CLASSW)) {
    DescribeRange(view, SendMessageW(window, TBM_GETPOS, 0, 0), SendMessageW(window, TBM_GETRANGEMIN, 0, 0),
                  SendMessageW(window, TBM_GETRANGEMAX, 0, 0));
  } else if (IsClass(window, WC_TABCONTROLW)) {
    DescribeTabs(view);
  } else {
    DescribeOther(view);
  }
  if (!IsWindowEnabled(window)) view.states.push_back(L"disabled");
  return view;
}

// The point's coordinates as a mouse message carries them.
LPARAM At(LONG x, LONG y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// The coordinates are relative to the window's client area. Button down must come before button
// up, as the control completes a click on the release.
void ClickAt(HWND window, LONG x, LONG y) {
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  SendMessageW(window, WM_LBUTTONUP, 0, At(x, y));
}

// A click on a list's item, scrolled into sight first as the user scrolls to it.
void ClickItem(HWND list, LRESULT index) {
  // The rectangle of an item scrolled out of view lies outside the client area, so scrolling has
  // to come before LB_GETITEMRECT. An item from (0, 16) to (120, 32) is then clicked at (60, 24).
  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  ClickAt(list, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

std::wstring NoSuchItem(HWND control, const std::wstring& item) {
  return L"control " + std::to_wstring(GetDlgCtrlID(control)) + L" has no item " + Quoted(item);
}

// `what` continues the sentence after the colon, as in "control 1005 is a Static: it takes no
// text".
std::wstring NotFor(HWND control, const wchar_t* what) {
  return L"control " + std::to_wstring(GetDlgCtrlID(control)) + L" is a " + ClassOf(control) + L": " + what;
}

// The combo box's list dropped by a click on its arrow, then the item clicked in it.
void PickFromCombo(HWND combo, LRESULT index) {
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless the structure's size is filled in before the call.
  info.cbSize = sizeof info;
  if (!GetComboBoxInfo(combo, &info)) return;
  // A simple combo box shows its list all the time and has no arrow to click. For the others the
  // click lands two pixels inside the right edge at half height, so a client width of 100 gives x
  // = 98.
  if ((StyleOf(combo) & 3) != CBS_SIMPLE) {
    RECT client{};
    GetClientRect(combo, &client);
    ClickAt(combo, client.right - 2, (client.top + client.bottom) / 2);
  }
  // The dropped list is a window of its own with the same item order, so the combo box's index is
  // valid in it.
  ClickItem(info.hwndList, index);
}

}  // namespace

std::vector<std::wstring> ControlView::Lines() const {
  // Static controls without an id of their own carry -1, or 0xFFFF when it was stored in 16 bits;
  // both are printed as "-".
  std::wstring line = L"  " + (id == -1 || id == 0xFFFF ? std::wstring(L"-") : std::to_wstring(id)) + L"  " + className;
  if (text) line += L"  " + Quoted(*text);
  // The first state is recognised by its address and set off by two spaces, the later ones by a
  // comma. A check box with id 1001 and no text gives "  1001  Button  check box, checked".
  for (const std::wstring& state : states) line += (&state == &states.front() ? L"  " : L", ") + state;
  std::vector<std::wstring> lines{line};
  for (const auto& [item, selected] : items) lines.push_back((selected ? L"      * " : L"      - ") + item);
  return lines;
}

std::vector<ControlView> VisibleControls(HWND page) {
  std::vector<ControlView> controls;
  // Only direct children are walked, so windows nested inside a control are not listed.
  // IsWindowVisible also looks at the parents, so a hidden page yields an empty list.
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child)) controls.push_back(Describe(child));
  return controls;
}

std::optional<std::wstring> SelectItem(HWND control, const std::wstring& item) {
  bool list = IsClass(control, L"ListBox");
  if (!list && !IsClass(control, L"ComboBox")) return NotFor(control, L"it has no items to select");
  // A start index of -1 searches from the first item. The match covers the whole string but
  // ignores case, and among equal items the first one is taken.
  LRESULT index = SendMessageW(control, list ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(item.c_str()));
  if (index < 0) return NoSuchItem(control, item);
  if (list)
    ClickItem(control, index);
  else
    PickFromCombo(control, index);
  return std::nullopt;
}

std::optional<std::wstring> TypeText(HWND sheet, HWND control, const std::wstring& text) {
  HWND edit = control;
  if (IsClass(control, L"ComboBox")) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // A drop-down list has no edit field. A null handle and the combo box's own handle are both
    // taken to mean that, before any key is sent.
    edit = GetComboBoxInfo(control, &info) ? info.hwndItem : nullptr;
    if (!edit || edit == control) return NotFor(control, L"a drop-down list takes no text");
  } else if (!IsClass(control, L"Edit")) {
    return NotFor(control, L"it takes no text");
  }
  // The style is read from the inner edit field, but the message gives the id of the control the
  // user named.
  if (StyleOf(edit) & ES_READONLY)
    return L"control " + std::to_wstring(GetDlgCtrlID(control)) + L" is read-only";
  // The keys go where the user types: the sheet in front, the field with the focus, its
  // text selected so that the typing replaces it.
  SetForegroundWindow(sheet);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  // Typing nothing would leave the selected text in place, so an empty text is entered by pressing
  // Delete on the selection.
  if (text.empty())
    sim::user32::PressKey(VK_DELETE);
  else
    sim::user32::TypeText(text);
  return std::nullopt;
}

std::optional<std::wstring> Check(HWND control) {
  if (!IsClass(control, L"Button")) return NotFor(control, L"only check boxes and radio buttons are checked");
  ButtonKind kind = KindOfButton(control);
  if (kind != ButtonKind::Check && kind != ButtonKind::Radio)
    return L"control " + std::to_wstring(GetDlgCtrlID(control)) + L" is no check box or radio button";
  // BM_CLICK makes the button notify its parent, which setting the mark with BM_SETCHECK would
  // not. It is a click and not a set: an automatic check box that is already checked becomes
  // unchecked.
  SendMessageW(control, BM_CLICK, 0, 0);
  return std::nullopt;
}

std::optional<std::wstring> Click(HWND control) {
  // Group boxes are of class Button too, so the class alone does not rule them out. Check boxes
  // and radio buttons are accepted here as well as push buttons.
  if (!IsClass(control, L"Button") || KindOfButton(control) == ButtonKind::Group)
    return NotFor(control, L"only buttons are clicked");
  SendMessageW(control, BM_CLICK, 0, 0);
  return std::nullopt;
}

std::vector<std::wstring> TabTexts(HWND tabControl) {
  std::vector<std::wstring> tabs;
  for (int i = 0; i < TabCtrl_GetItemCount(tabControl); ++i) {
    wchar_t text[128] = {};
    TCITEMW item{};
    // Only the text is asked for. The buffer and its size must be given with the mask, and a label
    // longer than 127 characters is cut.
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    TabCtrl_GetItem(tabControl, i, &item);
    tabs.push_back(text);
  }
  return tabs;
}

// The index must be a position from TabTexts; for another one the rectangle stays zero and the
// click falls on the corner. A click is used because selecting a tab by message does not notify
// the parent, and the sheet would not change its page.
void ClickTab(HWND tabControl, int index) {
  RECT item{};
  TabCtrl_GetItemRect(tabControl, index, &item);
  ClickAt(tabControl, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

}  // namespace qorhost
