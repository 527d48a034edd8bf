// The "Static" class: text, rectangles and frames, icons and bitmaps, and owner-drawn
// statics. A static paints on the brush its parent gives for WM_CTLCOLORSTATIC. An icon
// or bitmap named by the template's text is loaded from the module that made the
// static, and a bitmap loaded so is the static's own until STM_SETIMAGE hands it back;
// an image the program sets stays the program's.
#include "comctl32/control.h"

namespace winplat::comctl32 {
namespace {

struct StaticState {
  HANDLE image = nullptr;
  bool ownsBitmap = false;
  HFONT font = nullptr;
};

WindowStates<StaticState> states;

DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & SS_TYPEMASK; }

// The image type STM_SETIMAGE and STM_GETIMAGE accept for a static of this type.
WPARAM ImageTypeOf(DWORD type) {
  switch (type) {
    case SS_ICON: return IMAGE_ICON;
    case SS_BITMAP: return IMAGE_BITMAP;
    default: return static_cast<WPARAM>(-1);
  }
}

// The template's text of an icon or bitmap static is the image's name: an ordinal
// (0xFFFF and the number) or a name.
void LoadNamedImage(StaticState& state, HWND hwnd, const CREATESTRUCTW& create) {
  DWORD type = create.style & SS_TYPEMASK;
  if ((type != SS_ICON && type != SS_BITMAP) || !create.lpszName || !create.lpszName[0]) return;
  LPCWSTR name = create.lpszName[0] == 0xFFFF ? MAKEINTRESOURCEW(create.lpszName[1]) : create.lpszName;
  if (type == SS_ICON) {
    state.image = LoadIconW(create.hInstance, name);
  } else {
    state.image = LoadBitmapW(create.hInstance, name);
    state.ownsBitmap = state.image != nullptr;
  }
  (void)hwnd;
}

void FreeOwnBitmap(StaticState& state) {
  if (state.ownsBitmap && state.image) DeleteObject(state.image);
  state.ownsBitmap = false;
}

LRESULT SetImage(StaticState& state, HWND hwnd, WPARAM type, LPARAM image) {
  if (type != ImageTypeOf(TypeOf(hwnd))) return 0;
  // The previous image goes back to the caller, a bitmap the static loaded included.
  HANDLE previous = state.image;
  state.ownsBitmap = false;
  state.image = reinterpret_cast<HANDLE>(image);
  InvalidateRect(hwnd, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(previous);
}

void DrawImage(const StaticState& state, HWND hwnd, HDC dc) {
  if (!state.image) return;
  if (TypeOf(hwnd) == SS_ICON) {
    DrawIconEx(dc, 0, 0, static_cast<HICON>(state.image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  BITMAP size{};
  GetObjectW(state.image, sizeof size, &size);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(source, state.image);
  BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
}

LRESULT Paint(const StaticState& state, HWND hwnd) {
  DWORD type = TypeOf(hwnd);
  if (type == SS_OWNERDRAW) {
    PAINTSTRUCT paint;
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
    item.hwndItem = hwnd;
    item.hDC = BeginPaint(hwnd, &paint);
    GetClientRect(hwnd, &item.rcItem);
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    EndPaint(hwnd, &paint);
    return 0;
  }
  if (type == SS_ICON || type == SS_BITMAP) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, ControlBrush(hwnd, WM_CTLCOLORSTATIC, dc));
    DrawImage(state, hwnd, dc);
    EndPaint(hwnd, &paint);
    return 0;
  }
  bool showsText = type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
  wchar_t text[512] = {};
  if (showsText) DefWindowProcW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  PaintText(hwnd, WM_CTLCOLORSTATIC, state.font, text);
  return 0;
}

LRESULT Handle(StaticState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      if (auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam)) LoadNamedImage(state, hwnd, *create);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      FreeOwnBitmap(state);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETIMAGE: return SetImage(state, hwnd, wParam, lParam);
    case STM_GETIMAGE: return wParam == ImageTypeOf(TypeOf(hwnd)) ? reinterpret_cast<LRESULT>(state.image) : 0;
    case STM_SETICON: return SetImage(state, hwnd, IMAGE_ICON, static_cast<LPARAM>(wParam));
    case STM_GETICON: return TypeOf(hwnd) == SS_ICON ? reinterpret_cast<LRESULT>(state.image) : 0;
    case WM_LBUTTONDOWN:
      if (GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY) NotifyCommand(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY) NotifyCommand(hwnd, STN_DBLCLK);
      return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_SETFONT: return TakeFont(state.font, hwnd, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_PAINT: return Paint(state, hwnd);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

const struct StaticClass {
  StaticClass() { RegisterControlClass(L"Static", StaticProc, CS_DBLCLKS | CS_PARENTDC); }
} staticClass;

}  // namespace
}  // namespace winplat::comctl32
