// Tooltips (TOOLTIPS_CLASSW): a top-level window that shows a tool's text. The mouse
// messages relayed to it (TTM_RELAYEVENT) tell it where the pointer rests: over a tool,
// once the initial delay has passed on the clock, it shows that tool's text, and hides
// it again after the automatic delay, on a button or when the pointer leaves the tool.
#include <commctrl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comctl32/control.h"

namespace winplat::comctl32 {
namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
// The three defaults keep the proportions SetDelay uses for TTDT_AUTOMATIC: ten times the initial
// delay, and a fifth of it.
constexpr UINT kDefaultInitial = 500;
constexpr UINT kDefaultAutomatic = 5000;
constexpr UINT kDefaultReshow = 100;
// What TTM_GETTOOLINFO and the text messages copy without a size of their own.
constexpr size_t kTextRoom = 80;

// A tool is identified by hwnd and id together. With TTF_IDISHWND the id is itself a window handle
// and that whole window is the tool; otherwise `rect` is an area in the client coordinates of
// hwnd. Either `text` or `textPointer` holds the text, not both.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  std::wstring text;
  LPWSTR textPointer = nullptr;  // LPSTR_TEXTCALLBACKW or a string resource's id
  LPARAM param = 0;
};

// `pending` and `shown` are indexes into `tools`, so removing a tool has to take them into
// account. `pending` stays set after the tip appears, until Hide clears both.
struct TooltipState {
  std::vector<Tool> tools;
  bool active = true;
  std::optional<size_t> pending;  // the tool the pointer rests on
  std::optional<size_t> shown;
  UINT initial = kDefaultInitial;
  UINT automatic = kDefaultAutomatic;
  UINT reshow = kDefaultReshow;
  int maxWidth = -1;
  HFONT font = nullptr;
};

WindowStates<TooltipState> states;

bool IsSame(const Tool& tool, HWND hwnd, UINT_PTR id) { return tool.hwnd == hwnd && tool.id == id; }

// The first match wins. AddTool doesn't look for duplicates, so a second tool with the same window
// and id can't be reached this way.
std::optional<size_t> Find(const TooltipState& state, const TTTOOLINFOW* info) {
  if (!info) return std::nullopt;
  for (size_t index = 0; index < state.tools.size(); ++index)
    if (IsSame(state.tools[index], info->hwnd, info->uId)) return index;
  return std::nullopt;
}

// The smaller V1 record is accepted as well, so code that touches lParam must check for the V2
// size itself.
bool IsValidRecord(const TTTOOLINFOW* info) { return info && info->cbSize >= TTTOOLINFOW_V1_SIZE; }

void TakeText(Tool& tool, LPWSTR text) {
  tool.text.clear();
  tool.textPointer = nullptr;
  // These values are markers, not addresses, and must be caught before the string copy below would
  // read through them. Null also passes IS_INTRESOURCE, hence the extra test; it leaves the tool
  // without text.
  if (text == LPSTR_TEXTCALLBACKW || (IS_INTRESOURCE(text) && text)) {
    tool.textPointer = text;
  } else if (text) {
    tool.text = text;
  }
}

Tool FromRecord(const TTTOOLINFOW& info) {
  Tool tool;
  tool.flags = info.uFlags;
  tool.hwnd = info.hwnd;
  tool.id = info.uId;
  tool.rect = info.rect;
  tool.instance = info.hinst;
  TakeText(tool, info.lpszText);
  // A V1 record ends before lParam, so reading it there would go past the caller's structure.
  if (info.cbSize >= TTTOOLINFOW_V2_SIZE) tool.param = info.lParam;
  return tool;
}

// The text a tool shows: its own, a string of its module, or what its window answers.
std::wstring TextOf(HWND hwnd, const Tool& tool) {
  if (tool.textPointer == LPSTR_TEXTCALLBACKW) {
    // Zeroing the record makes szText an empty string, so a window that doesn't answer yields no
    // text and Show displays nothing.
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = hwnd;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFOW;
    info.uFlags = tool.flags;
    info.lParam = tool.param;
    SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    // The window can answer with a resource id, a pointer or text written into szText. The id must
    // be tested first, because it isn't a readable address.
    if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
      wchar_t text[256] = {};
      LoadStringW(info.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)), text, 256);
      return text;
    }
    if (info.lpszText) return info.lpszText;
    return info.szText;
  }
  // The callback marker was dealt with above, so what is left here is a string id in the tool's
  // own module.
  if (tool.textPointer) {
    wchar_t text[256] = {};
    LoadStringW(tool.instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(tool.textPointer)), text, 256);
    return text;
  }
  return tool.text;
}

void CopyOut(const Tool& tool, TTTOOLINFOW& info) {
  info.uFlags = tool.flags;
  info.hwnd = tool.hwnd;
  info.uId = tool.id;
  info.rect = tool.rect;
  info.hinst = tool.instance;
  if (info.cbSize >= TTTOOLINFOW_V2_SIZE) info.lParam = tool.param;
  // The caller's lpszText says whether there is a buffer. Without one, the field receives the
  // stored marker, which is null for a tool that has its own text.
  if (!info.lpszText || info.lpszText == LPSTR_TEXTCALLBACKW || IS_INTRESOURCE(info.lpszText)) {
    info.lpszText = tool.textPointer;
    return;
  }
  // The record has no field for the buffer's size, so at most 79 characters and the null are
  // written. A tool with a marker has empty `text` and gives an empty string.
  size_t count = std::min(tool.text.size(), kTextRoom - 1);
  tool.text.copy(info.lpszText, count);
  info.lpszText[count] = L'\0';
}

void Notify(HWND hwnd, const Tool& tool, UINT code) {
  NMHDR header{hwnd, tool.id, code};
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
}

// The timers are stopped even when nothing is visible, which is how a tip still waiting for its
// delay is cancelled.
void Hide(HWND hwnd, TooltipState& state) {
  KillTimer(hwnd, kShowTimer);
  KillTimer(hwnd, kHideTimer);
  state.pending.reset();
  if (!state.shown) return;
  size_t index = *state.shown;
  // This is cleared before TTN_POP is sent, so a handler that hides the tip again finds nothing
  // shown and no second notification goes out.
  state.shown.reset();
  ShowWindow(hwnd, SW_HIDE);
  if (index < state.tools.size()) Notify(hwnd, state.tools[index], TTN_POP);
}

void Show(HWND hwnd, TooltipState& state, size_t index) {
  KillTimer(hwnd, kShowTimer);
  if (index >= state.tools.size()) return;
  // A copy is used because TextOf and Notify send messages to the program, which may add or delete
  // tools and so move or free the vector's elements.
  Tool tool = state.tools[index];
  std::wstring text = TextOf(hwnd, tool);
  // The tool stays pending here, so further mouse moves over it return early in Relay instead of
  // asking for its text again.
  if (text.empty()) return;
  state.shown = index;
  // The text is kept as the window's own text, which is where Paint reads it.
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SIZE size = TextSize(state.font, text);
  RECT place = tool.rect;
  if (tool.flags & TTF_IDISHWND) GetClientRect(reinterpret_cast<HWND>(tool.id), &place);
  // The tip's top left corner goes to the tool's bottom left: a rect of {10, 5, 60, 25} gives (10,
  // 25), which is then converted from the client area of the window it belongs to.
  POINT below{place.left, place.bottom};
  ClientToScreen(tool.flags & TTF_IDISHWND ? reinterpret_cast<HWND>(tool.id) : tool.hwnd, &below);
  Notify(hwnd, tool, TTN_SHOW);
  // The TTN_SHOW handler may have destroyed the tooltip, in which case neither the window nor its
  // state may be used further.
  if (!IsWindow(hwnd)) return;
  // The extra 8 and 4 match Paint, which draws the text at (4, 2), leaving 4 on each side and 2
  // above and below. SWP_NOACTIVATE keeps the focus where it was.
  SetWindowPos(hwnd, HWND_TOPMOST, below.x, below.y, size.cx + 8, size.cy + 4, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetTimer(hwnd, kHideTimer, state.automatic, nullptr);
}

// The tool under a point of a window's client area.
std::optional<size_t> ToolAt(const TooltipState& state, HWND window, POINT point) {
  // Where tools overlap, the one added first wins. For a tool that is a window the point isn't
  // tested, only the window handle.
  for (size_t index = 0; index < state.tools.size(); ++index) {
    const Tool& tool = state.tools[index];
    if (tool.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(tool.id) == window) return index;
    } else if (tool.hwnd == window && PtInRect(&tool.rect, point)) {
      return index;
    }
  }
  return std::nullopt;
}

LRESULT Relay(HWND hwnd, TooltipState& state, const MSG* msg) {
  if (!msg) return 0;
  switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: Hide(hwnd, state); return 0;
    case WM_MOUSEMOVE: break;
    default: return 0;
  }
  // While the tooltip is inactive every move counts as being off the tools, so it takes the hiding
  // path.
  std::optional<size_t> tool = state.active ? ToolAt(state, msg->hwnd, PointOf(msg->lParam)) : std::nullopt;
  if (!tool) {
    Hide(hwnd, state);
    return 0;
  }
  // Moves within the same tool must leave the timers alone; otherwise each one would restart the
  // delay and the tip would appear only after the mouse stood still.
  if (state.shown == tool || state.pending == tool) return 0;
  // This has to be read before Hide clears `shown`. Going straight from one visible tip to another
  // tool then uses the shorter reshow delay, 100 instead of 500 by default.
  bool wasShown = state.shown.has_value();
  Hide(hwnd, state);
  state.pending = tool;
  SetTimer(hwnd, kShowTimer, wasShown ? state.reshow : state.initial, nullptr);
  return 0;
}

LRESULT Timer(HWND hwnd, TooltipState& state, WPARAM id) {
  if (id == kShowTimer) {
    // Windows timers repeat until killed, so this makes the show timer fire once even if Show
    // isn't called.
    KillTimer(hwnd, kShowTimer);
    if (state.pending && state.active) Show(hwnd, state, *state.pending);
  } else if (id == kHideTimer) {
    Hide(hwnd, state);
  }
  return 0;
}

LRESULT SetDelay(TooltipState& state, WPARAM which, LPARAM lParam) {
  // The delay is the low word taken as signed, so 0xFFFF becomes -1 and a negative value selects
  // the default.
  auto delay = static_cast<int>(static_cast<short>(LOWORD(lParam)));
  switch (which) {
    case TTDT_AUTOMATIC:
      // One value sets all three delays: 200 gives an initial delay of 200, an automatic one of
      // 2000 and a reshow of 40.
      state.initial = delay < 0 ? kDefaultInitial : static_cast<UINT>(delay);
      state.automatic = state.initial * 10;
      state.reshow = state.initial / 5;
      break;
    case TTDT_INITIAL: state.initial = delay < 0 ? kDefaultInitial : static_cast<UINT>(delay); break;
    case TTDT_AUTOPOP: state.automatic = delay < 0 ? kDefaultAutomatic : static_cast<UINT>(delay); break;
    case TTDT_RESHOW: state.reshow = delay < 0 ? kDefaultReshow : static_cast<UINT>(delay); break;
    default: break;
  }
  return 0;
}

LRESULT GetDelay(const TooltipState& state, WPARAM which) {
  switch (which) {
    case TTDT_INITIAL: return state.initial;
    case TTDT_AUTOPOP: return state.automatic;
    case TTDT_RESHOW: return state.reshow;
    default: return 0;
  }
}

LRESULT AddTool(TooltipState& state, const TTTOOLINFOW* info) {
  if (!IsValidRecord(info)) return FALSE;
  state.tools.push_back(FromRecord(*info));
  return TRUE;
}

LRESULT DeleteTool(HWND hwnd, TooltipState& state, const TTTOOLINFOW* info) {
  std::optional<size_t> index = Find(state, info);
  if (!index) return 0;
  // This must come before the erase, since Hide uses the index to tell the tool's window that its
  // tip is gone.
  if (state.shown == index || state.pending == index) Hide(hwnd, state);
  state.tools.erase(state.tools.begin() + static_cast<std::ptrdiff_t>(*index));
  // A visible tool behind the deleted one moves down a place: with 3 shown and 1 deleted, it
  // becomes 2.
  if (state.shown && *state.shown > *index) --*state.shown;
  return 0;
}

LRESULT GetToolInfo(const TooltipState& state, TTTOOLINFOW* info) {
  std::optional<size_t> index = IsValidRecord(info) ? Find(state, info) : std::nullopt;
  if (!index) return FALSE;
  CopyOut(state.tools[*index], *info);
  return TRUE;
}

LRESULT UpdateTool(TooltipState& state, const TTTOOLINFOW* info, UINT message) {
  std::optional<size_t> index = IsValidRecord(info) ? Find(state, info) : std::nullopt;
  if (!index) return 0;
  Tool& tool = state.tools[*index];
  // The tool is replaced in place, so its position and the indexes that refer to it stay valid.
  if (message == TTM_SETTOOLINFOW) tool = FromRecord(*info);
  if (message == TTM_NEWTOOLRECTW) tool.rect = info->rect;
  if (message == TTM_UPDATETIPTEXTW) TakeText(tool, info->lpszText);
  return 0;
}

LRESULT GetText(HWND hwnd, const TooltipState& state, WPARAM room, TTTOOLINFOW* info) {
  std::optional<size_t> index = Find(state, info);
  if (!index || !info->lpszText) return 0;
  std::wstring text = TextOf(hwnd, state.tools[*index]);
  // The room includes the terminator, so 10 allows nine characters; 0 means the caller gave no
  // size and kTextRoom applies.
  size_t count = std::min(text.size(), (room ? static_cast<size_t>(room) : kTextRoom) - 1);
  text.copy(info->lpszText, count);
  info->lpszText[count] = L'\0';
  return 0;
}

LRESULT EnumTools(const TooltipState& state, WPARAM index, TTTOOLINFOW* info) {
  if (!IsValidRecord(info) || index >= state.tools.size()) return FALSE;
  CopyOut(state.tools[index], *info);
  return TRUE;
}

LRESULT CurrentTool(const TooltipState& state, TTTOOLINFOW* info) {
  if (!state.shown) return FALSE;
  // The record is optional: with null or one that is too small, the answer still says whether a
  // tip is visible.
  if (info && IsValidRecord(info)) CopyOut(state.tools[*state.shown], *info);
  return TRUE;
}

LRESULT HitTool(const TooltipState& state, TTHITTESTINFOW* hit) {
  if (!hit) return FALSE;
  std::optional<size_t> index = ToolAt(state, hit->hwnd, hit->pt);
  if (!index) return FALSE;
  // The hit is reported even when the nested record's size is too small to be filled in.
  if (hit->ti.cbSize >= TTTOOLINFOW_V1_SIZE) CopyOut(state.tools[*index], hit->ti);
  return TRUE;
}

// A tooltip paints its own colours; it asks its owner for none.
LRESULT Paint(HWND hwnd, const TooltipState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (!dc) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
  wchar_t text[256] = {};
  int length = static_cast<int>(DefWindowProcW(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text)));
  HGDIOBJ previous = SelectObject(dc, FontOr(state.font));
  if (length) TextOutW(dc, 4, 2, text, length);
  // The earlier font goes back before EndPaint releases the DC, so the tip's font isn't left
  // selected in it.
  SelectObject(dc, previous);
  EndPaint(hwnd, &paint);
  return 0;
}

// A tooltip is a top-level pop-up tool window whatever its creator asked.
void MakePopUp(HWND hwnd) {
  LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  // WS_CHILD and WS_POPUP exclude each other, so one is cleared as the other is set.
  SetWindowLongW(hwnd, GWL_STYLE, (style & ~WS_CHILD) | WS_POPUP);
  SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
}

LRESULT Handle(TooltipState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The cast is made for every message but means something only for those whose lParam is a tool
  // record; the other cases must not read through it.
  auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
  switch (message) {
    case WM_CREATE: MakePopUp(hwnd); return 0;
    case TTM_ADDTOOLW: return AddTool(state, info);
    case TTM_DELTOOLW: return DeleteTool(hwnd, state, info);
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(state.tools.size());
    case TTM_GETTOOLINFOW: return GetToolInfo(state, info);
    case TTM_SETTOOLINFOW:
    case TTM_NEWTOOLRECTW:
    case TTM_UPDATETIPTEXTW: return UpdateTool(state, info, message);
    case TTM_GETTEXTW: return GetText(hwnd, state, wParam, info);
    case TTM_ENUMTOOLSW: return EnumTools(state, wParam, info);
    case TTM_GETCURRENTTOOLW: return CurrentTool(state, info);
    case TTM_HITTESTW: return HitTool(state, reinterpret_cast<TTHITTESTINFOW*>(lParam));
    case TTM_ACTIVATE:
      state.active = wParam != 0;
      if (!state.active) Hide(hwnd, state);
      return 0;
    case TTM_RELAYEVENT: return Relay(hwnd, state, reinterpret_cast<const MSG*>(lParam));
    case TTM_POP: Hide(hwnd, state); return 0;
    case TTM_POPUP:
      // This shows the waiting tool at once instead of letting its delay run out; with no tool
      // under the pointer it does nothing.
      if (state.pending) Show(hwnd, state, *state.pending);
      return 0;
    case TTM_TRACKACTIVATE: {
      // Tracking shows the named tool directly, without the delay or the pointer's position. An
      // unknown tool or a null record hides the tip, just as a zero wParam does.
      std::optional<size_t> index = Find(state, info);
      if (wParam && index) {
        Show(hwnd, state, *index);
      } else {
        Hide(hwnd, state);
      }
      return 0;
    }
    case TTM_SETDELAYTIME: return SetDelay(state, wParam, lParam);
    case TTM_GETDELAYTIME: return GetDelay(state, wParam);
    case TTM_SETMAXTIPWIDTH: return std::exchange(state.maxWidth, static_cast<int>(lParam));
    case TTM_GETMAXTIPWIDTH: return state.maxWidth;
    case WM_TIMER: return Timer(hwnd, state, wParam);
    case WM_SETFONT: return TakeFont(state.font, hwnd, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_PAINT: return Paint(hwnd, state);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

// The class is registered when this object is constructed at start-up. CS_SAVEBITS lets the system
// keep the pixels under the tip, so hiding it can spare the windows below a repaint.
const struct TooltipClass {
  TooltipClass() { RegisterControlClass(TOOLTIPS_CLASSW, TooltipProc, CS_DBLCLKS | CS_SAVEBITS); }
} tooltipClass;

}  // namespace
}  // namespace winplat::comctl32
