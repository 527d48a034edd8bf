// Rich Edit 1.0: the "RichEdit" class of riched32.dll, which exists while that library
// is loaded, as on the platform. Its text keeps CR LF as the mark between paragraphs
// (two character positions), with one character format for the whole text (the
// formats of runs are not kept), a background colour, a scroll position held to the
// text's extent, and the notifications its event mask asks for: EN_CHANGE and EN_UPDATE
// only with ENM_CHANGE and ENM_UPDATE.
#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <utility>
#include <string>

#include "comctl32/control.h"
#include "comctl32/text_editing.h"
#include "loader/builtin.h"

namespace winplat::comctl32 {
namespace {

constexpr wchar_t kClassName[] = L"RichEdit";
// Twips of a pixel at the screen's 96 dots per inch.
constexpr LONG kTwipsPerPixel = 15;
constexpr size_t kWidestLimit = 64000;

struct RichEditState {
  EditText text;
  COLORREF background = 0;
  bool systemBackground = true;
  CHARFORMAT2W format{};
  DWORD eventMask = 0;
  POINT scroll{};
  HFONT font = nullptr;
};

WindowStates<RichEditState> states;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// The default format follows the control's font.
void FormatFromFont(RichEditState& state) {
  // Rewrites size, face, character set and effects, so a WM_SETFONT undoes what EM_SETCHARFORMAT
  // set there; text colour and offset stay as they were.
  LOGFONTW font{};
  GetObjectW(FontOr(state.font), sizeof font, &font);
  CHARFORMAT2W& format = state.format;
  format.cbSize = sizeof format;
  format.dwMask = CFM_ALL;
  format.dwEffects = CFE_AUTOCOLOR | (font.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (font.lfItalic ? CFE_ITALIC : 0);
  // A negative lfHeight is a character height in pixels, hence the absolute value: -13 gives 195
  // twips, or 9.75 points.
  format.yHeight = std::abs(font.lfHeight) * kTwipsPerPixel;
  format.bCharSet = font.lfCharSet;
  format.bPitchAndFamily = font.lfPitchAndFamily;
  wcsncpy(format.szFaceName, font.lfFaceName, LF_FACESIZE - 1);
  format.szFaceName[LF_FACESIZE - 1] = L'\0';
}

// cbSize leads both record versions, so it can be read before the version is known. The check also
// bounds the memcpy in GetFormat, which copies that many bytes.
bool IsFormatRecord(const void* record) {
  if (!record) return false;
  UINT size = static_cast<const CHARFORMATW*>(record)->cbSize;
  return size == sizeof(CHARFORMATW) || size == sizeof(CHARFORMAT2W);
}

// Changes just the fields whose mask bits are set. A record of either size is read through the
// shorter CHARFORMATW, so the extra fields of the longer one are ignored.
LRESULT SetFormat(HWND hwnd, RichEditState& state, LPARAM lParam) {
  auto* given = reinterpret_cast<const CHARFORMATW*>(lParam);
  if (!IsFormatRecord(given)) return 0;
  CHARFORMAT2W& format = state.format;
  DWORD mask = given->dwMask;
  DWORD effects = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
  // Effects named in the mask are replaced and the others kept: with bold and italic on, a mask of
  // CFM_BOLD and no effects turns bold off and keeps italic.
  format.dwEffects = (format.dwEffects & ~(mask & effects)) | (given->dwEffects & mask & effects);
  if (mask & CFM_COLOR) {
    format.crTextColor = given->crTextColor;
    // CFE_AUTOCOLOR shares its bit with CFM_COLOR, so it is left out of the effects above and
    // changes along with the colour.
    format.dwEffects = (format.dwEffects & ~CFE_AUTOCOLOR) | (given->dwEffects & CFE_AUTOCOLOR);
  }
  if (mask & CFM_SIZE) format.yHeight = given->yHeight;
  if (mask & CFM_OFFSET) format.yOffset = given->yOffset;
  if (mask & CFM_CHARSET) format.bCharSet = given->bCharSet;
  if (mask & CFM_FACE) {
    format.bPitchAndFamily = given->bPitchAndFamily;
    wcsncpy(format.szFaceName, given->szFaceName, LF_FACESIZE - 1);
    format.szFaceName[LF_FACESIZE - 1] = L'\0';
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

// The caller's cbSize picks the version. The copy overwrites it with the size of the stored
// record, so it is put back afterwards. The returned mask is the CFM_ALL that FormatFromFont
// stored.
LRESULT GetFormat(const RichEditState& state, LPARAM lParam) {
  auto* out = reinterpret_cast<CHARFORMATW*>(lParam);
  if (!IsFormatRecord(out)) return 0;
  UINT size = out->cbSize;
  std::memcpy(out, &state.format, size);
  out->cbSize = size;
  return out->dwMask;
}

// Returns the colour in effect before the call, which is the window colour if the system
// background was on. The colour argument is ignored when switching to the system background.
LRESULT SetBackground(HWND hwnd, RichEditState& state, WPARAM useSystem, LPARAM color) {
  COLORREF previous = state.systemBackground ? GetSysColor(COLOR_WINDOW) : state.background;
  state.systemBackground = useSystem != 0;
  if (!useSystem) state.background = static_cast<COLORREF>(color);
  InvalidateRect(hwnd, nullptr, TRUE);
  return previous;
}

// What the text takes up: its lines in the line height of the format's font, the
// widest line in its characters.
SIZE Extent(const RichEditState& state) {
  const std::wstring& text = state.text.text();
  LONG lines = 0;
  size_t widest = 0;
  // Text without a CR LF still counts as one line, through the lines + 1 below. For "ab\r\nc" the
  // first pass sees width 2 and moves to position 4; the second finds no mark and stops with lines
  // at 1, giving two lines.
  for (size_t from = 0;; ++lines) {
    size_t to = text.find(L"\r\n", from);
    widest = std::max(widest, (to == std::wstring::npos ? text.size() : to) - from);
    if (to == std::wstring::npos) break;
    from = to + 2;
  }
  LONG line = LineHeight(state.font);
  LONG character = TextSize(state.font, L"0").cx;
  return SIZE{static_cast<LONG>(widest) * character, (lines + 1) * line};
}

LRESULT SetScroll(HWND hwnd, RichEditState& state, const POINT* point) {
  if (!point) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  SIZE extent = Extent(state);
  // The inner max keeps the upper bound from falling below 0, as std::clamp requires. Text 500
  // high in a client area 200 high scrolls from 0 to 300, so a request for 400 gives 300; text
  // that fits stays at 0.
  state.scroll.x = std::clamp<LONG>(point->x, 0, std::max<LONG>(0, extent.cx - client.right));
  state.scroll.y = std::clamp<LONG>(point->y, 0, std::max<LONG>(0, extent.cy - client.bottom));
  InvalidateRect(hwnd, nullptr, TRUE);
  return 1;
}

LRESULT ShowBar(HWND hwnd, WPARAM bar, LPARAM show) {
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : 0;
  DWORD style = StyleOf(hwnd);
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(show ? (style | bits) : (style & ~bits)));
  return 0;
}

// EN_MAXTEXT goes out whether or not the text changed and whatever the event mask says. The window
// is invalidated before the change is notified, and EN_UPDATE comes before EN_CHANGE.
void Tell(HWND hwnd, RichEditState& state, const EditOutcome& outcome) {
  if (outcome.overflowed) NotifyCommand(hwnd, EN_MAXTEXT);
  if (!outcome.changed) return;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (state.eventMask & ENM_UPDATE) NotifyCommand(hwnd, EN_UPDATE);
  if (state.eventMask & ENM_CHANGE) NotifyCommand(hwnd, EN_CHANGE);
}

// A negative cpMax means the end of the text and a negative cpMin its start. The record gives no
// buffer size, so the caller must have room for the range plus a terminator. In a text of 10, the
// range 2 to -1 copies 8 characters and returns 8.
LRESULT GetRange(const RichEditState& state, LPARAM lParam) {
  auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
  if (!range || !range->lpstrText) return 0;
  const std::wstring& text = state.text.text();
  auto end = static_cast<size_t>(range->chrg.cpMax < 0 ? static_cast<LONG>(text.size()) : range->chrg.cpMax);
  auto start = static_cast<size_t>(std::max<LONG>(range->chrg.cpMin, 0));
  end = std::min(end, text.size());
  if (start >= end) {
    range->lpstrText[0] = L'\0';
    return 0;
  }
  text.copy(range->lpstrText, end - start, start);
  range->lpstrText[end - start] = L'\0';
  return static_cast<LRESULT>(end - start);
}

// The room includes the terminator: with room for 5, a text of 10 gives 4 characters and returns
// 4. Zero is turned away first, as subtracting 1 from it would wrap to a huge count.
LRESULT GetText(const RichEditState& state, WPARAM room, LPARAM lParam) {
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  if (!buffer || room == 0) return 0;
  const std::wstring& text = state.text.text();
  size_t count = std::min(text.size(), static_cast<size_t>(room) - 1);
  text.copy(buffer, count);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

LRESULT Paint(HWND hwnd, const RichEditState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (!dc) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH brush = CreateSolidBrush(state.systemBackground ? GetSysColor(COLOR_WINDOW) : state.background);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  HGDIOBJ previous = SelectObject(dc, FontOr(state.font));
  const std::wstring& text = state.text.text();
  LONG line = LineHeight(state.font);
  // Starts above the client area by the scroll offset. Lines wholly above it are walked but not
  // drawn: scrolled by 40 with a line height of 16, y runs -40, -24, -8, and the third line is the
  // first one drawn.
  int y = -state.scroll.y;
  for (size_t from = 0; y < client.bottom; y += line) {
    size_t to = text.find(L"\r\n", from);
    std::wstring part = text.substr(from, to == std::wstring::npos ? std::wstring::npos : to - from);
    if (!part.empty() && y + line > 0) TextOutW(dc, -state.scroll.x, y, part.c_str(), static_cast<int>(part.size()));
    if (to == std::wstring::npos) break;
    from = to + 2;
  }
  SelectObject(dc, previous);
  EndPaint(hwnd, &paint);
  return 0;
}

// The rules are read from the window style on each message, so a change by EM_SETREADONLY takes
// effect from the next one without being stored in the state.
LRESULT Handle(RichEditState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EditRules rules = RulesOf(StyleOf(hwnd));
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // A name starting with 0xFFFF is a resource ordinal and not text, so it is not taken as a
      // string.
      if (create && create->lpszName && create->lpszName[0] != 0xFFFF) state.text.SetAll(create->lpszName);
      FormatFromFont(state);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      state.text.SetAll(text ? text : L"");
      state.scroll = POINT{};
      Tell(hwnd, state, EditOutcome{true, false});
      return TRUE;
    }
    case WM_GETTEXT: return GetText(state, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state.text.text().size());
    case EM_GETSEL: {
      auto start = static_cast<DWORD>(state.text.start()), end = static_cast<DWORD>(state.text.end());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // Two 16-bit halves cannot hold a position above 65535, so the result is then -1, and the
      // two pointers are the way to get the full values.
      return start > 0xFFFF || end > 0xFFFF ? -1 : MAKELRESULT(start, end);
    }
    case EM_SETSEL: state.text.Select(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case EM_EXGETSEL:
      if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) {
        range->cpMin = static_cast<LONG>(state.text.start());
        range->cpMax = static_cast<LONG>(state.text.end());
      }
      return 0;
    case EM_EXSETSEL:
      if (auto* range = reinterpret_cast<const CHARRANGE*>(lParam)) state.text.Select(range->cpMin, range->cpMax);
      return static_cast<LRESULT>(state.text.end());
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      Tell(hwnd, state, state.text.Replace(text ? text : L""));
      return 0;
    }
    case EM_GETTEXTRANGE: return GetRange(state, lParam);
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      SetWindowLongW(hwnd, GWL_STYLE,
                     static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY))));
      return TRUE;
    }
    case EM_SETBKGNDCOLOR: return SetBackground(hwnd, state, wParam, lParam);
    case EM_SETCHARFORMAT: return SetFormat(hwnd, state, lParam);
    case EM_GETCHARFORMAT: return GetFormat(state, lParam);
    case EM_SETEVENTMASK: return std::exchange(state.eventMask, static_cast<DWORD>(lParam));
    case EM_GETEVENTMASK: return state.eventMask;
    case EM_SHOWSCROLLBAR: return ShowBar(hwnd, wParam, lParam);
    case EM_GETSCROLLPOS:
      if (lParam) *reinterpret_cast<POINT*>(lParam) = state.scroll;
      return 1;
    case EM_SETSCROLLPOS: return SetScroll(hwnd, state, reinterpret_cast<const POINT*>(lParam));
    // Zero asks for the default limit of 64000. This message carries the limit in wParam,
    // EM_EXLIMITTEXT in lParam.
    case EM_LIMITTEXT: state.text.SetLimit(wParam ? wParam : kWidestLimit); return 0;
    case EM_EXLIMITTEXT: state.text.SetLimit(lParam ? static_cast<size_t>(lParam) : kWidestLimit); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state.text.limit());
    case EM_GETLINECOUNT: return static_cast<LRESULT>(state.text.LineCount());
    case EM_CANPASTE: return IsClipboardFormatAvailable(CF_UNICODETEXT);
    case WM_CLEAR: Tell(hwnd, state, Clear(state.text, rules)); return 0;
    case WM_CUT: Tell(hwnd, state, Cut(hwnd, state.text, rules)); return 0;
    case WM_COPY: CopyToClipboard(hwnd, state.text.Selected()); return 0;
    case WM_PASTE: Tell(hwnd, state, Paste(hwnd, state.text, rules)); return 0;
    case WM_CHAR: {
      EditText::Command command;
      // Type either deals with the character itself or names a command for RunCommand, whose
      // outcome then replaces the first. The command has no initial value here, so Type must set
      // it on each path; WM_KEYDOWN relies on the same from Key.
      EditOutcome outcome = state.text.Type(static_cast<wchar_t>(wParam), rules, command);
      if (command != EditText::Command::None) outcome = RunCommand(hwnd, state.text, rules, command);
      Tell(hwnd, state, outcome);
      return 0;
    }
    case WM_KEYDOWN: {
      EditText::Command command;
      EditOutcome outcome = state.text.Key(wParam, IsKeyDown(VK_SHIFT), rules, command);
      if (command != EditText::Command::None) outcome = RunCommand(hwnd, state.text, rules, command);
      Tell(hwnd, state, outcome);
      return 0;
    }
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_GETDLGCODE:
      // A multiline control also asks for keys such as Enter, Tab and Escape; otherwise a dialog
      // handles those itself.
      return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (rules.multiline ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS: NotifyCommand(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyCommand(hwnd, EN_KILLFOCUS); return 0;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wParam);
      FormatFromFont(state);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_PAINT: return Paint(hwnd, state);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

// riched32.dll registers its class, for every module of the process, while it is
// loaded.
BOOL RichEditLibraryEntry(HMODULE module, DWORD reason) {
  if (reason == DLL_PROCESS_ATTACH) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    // CS_GLOBALCLASS lets other modules create windows of the class without naming this one. If
    // registration fails, the entry function returns FALSE.
    description.style = CS_GLOBALCLASS | CS_DBLCLKS;
    description.lpfnWndProc = RichEditProc;
    description.hInstance = module;
    description.lpszClassName = kClassName;
    return RegisterClassExW(&description) != 0;
  }
  if (reason == DLL_PROCESS_DETACH) UnregisterClassW(kClassName, module);
  return TRUE;
}

// The constructor runs during static initialization and hands the loader the entry function; the
// class itself appears when that is called for process attach.
const struct RichEditLibrary {
  RichEditLibrary() { loader::RegisterBuiltinModule(L"riched32.dll", {}, false, RichEditLibraryEntry); }
} richEditLibrary;

}  // namespace
}  // namespace winplat::comctl32
