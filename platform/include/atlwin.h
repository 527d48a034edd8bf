/*
 * Wraps Win32 windows and dialogs in C++ objects and routes their messages to member functions
 * through macro-built message maps. Creation parks the object in a thread-local pointer; the start
 * procedure takes it from there at the first message, stores it on the window and swaps in the
 * lasting procedure, which looks the object up again for later messages. Messages the map leaves
 * unhandled go to the class's earlier procedure, or back to the dialog manager. An unhandled
 * WM_NCDESTROY marks the object, and when its outermost message unwinds the handle is cleared and
 * OnFinalMessage runs. Since that call may delete the object, the order of steps around creation
 * and destruction matters throughout.
 */
#pragma once
// ATL's window classes: CWindow, the message maps, CWindowImpl and the dialog classes,
// written over the platform's public window API alone.
//
// The window procedure finds its object without a thunk: the object is a property of
// its window, set at the window's first message (CWindowImpl::Create, the dialog
// templates' DoModal and Create) or by SubclassWindow, and removed with the final
// message. One window object and one dialog object can own a window at a time.
#include <atlbase.h>

#include <cwchar>

#ifndef OCM__BASE
// Reflected messages are the original number plus this base. WM_USER is 0x0400, so the base is
// 0x2000 and WM_COMMAND (0x0111) becomes 0x2111.
#define OCM__BASE (WM_USER + 0x1c00)
#endif
#ifndef OCM_COMMAND
// The guard tests OCM_COMMAND alone, so a header that defines that name earlier must supply the
// whole group.
#define OCM_COMMAND (OCM__BASE + WM_COMMAND)
#define OCM_CTLCOLORBTN (OCM__BASE + WM_CTLCOLORBTN)
#define OCM_CTLCOLOREDIT (OCM__BASE + WM_CTLCOLOREDIT)
#define OCM_CTLCOLORDLG (OCM__BASE + WM_CTLCOLORDLG)
#define OCM_CTLCOLORLISTBOX (OCM__BASE + WM_CTLCOLORLISTBOX)
#define OCM_CTLCOLORMSGBOX (OCM__BASE + WM_CTLCOLORMSGBOX)
#define OCM_CTLCOLORSCROLLBAR (OCM__BASE + WM_CTLCOLORSCROLLBAR)
#define OCM_CTLCOLORSTATIC (OCM__BASE + WM_CTLCOLORSTATIC)
#define OCM_DRAWITEM (OCM__BASE + WM_DRAWITEM)
#define OCM_MEASUREITEM (OCM__BASE + WM_MEASUREITEM)
#define OCM_DELETEITEM (OCM__BASE + WM_DELETEITEM)
#define OCM_VKEYTOITEM (OCM__BASE + WM_VKEYTOITEM)
#define OCM_CHARTOITEM (OCM__BASE + WM_CHARTOITEM)
#define OCM_COMPAREITEM (OCM__BASE + WM_COMPAREITEM)
#define OCM_HSCROLL (OCM__BASE + WM_HSCROLL)
#define OCM_VSCROLL (OCM__BASE + WM_VSCROLL)
#define OCM_PARENTNOTIFY (OCM__BASE + WM_PARENTNOTIFY)
#define OCM_NOTIFY (OCM__BASE + WM_NOTIFY)
#endif

#ifndef RT_DLGINIT
#define RT_DLGINIT MAKEINTRESOURCEW(240)
#endif

namespace ATL {

// ---------------------------------------------------------------------------
// Argument helpers: a rectangle given by pointer or reference, a menu or a control id,
// a string or a resource id.

class _U_RECT {
 public:
  // Keeps the caller's pointer, not a copy, so the rectangle must outlive the call it is passed
  // to. Null is allowed and makes the Create functions fall back to rcDefault.
  _U_RECT(LPRECT lpRect) : m_lpRect(lpRect) {}
  _U_RECT(RECT& rc) : m_lpRect(&rc) {}
  LPRECT m_lpRect;
};

class _U_MENUorID {
 public:
  // One parameter serves both uses of CreateWindowEx's menu argument: a menu handle for a
  // top-level window, a control id for a child.
  _U_MENUorID(HMENU hMenu) : m_hMenu(hMenu) {}
  _U_MENUorID(UINT nID) : m_hMenu(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))) {}
  HMENU m_hMenu;
};

class _U_STRINGorID {
 public:
  // The string is not copied, so it must live as long as this object is in use.
  _U_STRINGorID(LPCWSTR lpString) : m_lpstr(lpString) {}
  // An id travels as a pointer whose value is the id itself, for instance 101 as 0x65, so m_lpstr
  // must not be read as text without checking for that form.
  _U_STRINGorID(UINT nID) : m_lpstr(MAKEINTRESOURCEW(nID)) {}
  LPCWSTR m_lpstr;
};

namespace _atl_detail {

// A rectangle's width or height the way the platform's arithmetic wraps: with
// rcDefault's CW_USEDEFAULT corner, 0 - CW_USEDEFAULT is CW_USEDEFAULT again, the
// default size.
inline int Extent(LONG from, LONG to) {
  // Subtracting as DWORD makes the wrap well defined, where a signed subtraction from
  // CW_USEDEFAULT would overflow. Ordinary edges work as expected: from 10 to 110 gives 100.
  return static_cast<int>(static_cast<DWORD>(to) - static_cast<DWORD>(from));
}

}  // namespace _atl_detail

// ---------------------------------------------------------------------------
// CWindow: a window handle and one member per window function, each forwarding to it.

class CWindow {
 public:
  // Shared by all windows and not const, because _U_RECT holds a plain LPRECT. Code that receives
  // a pointer to it must not write through it.
  static inline RECT rcDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
  // Not owned: CWindow has no destructor that destroys the window, so copies may freely refer to
  // the same handle.
  HWND m_hWnd;

  // Not explicit, so a bare HWND converts to a CWindow; operator HWND converts back, which lets
  // either be passed to the platform's functions.
  CWindow(HWND hWnd = nullptr) noexcept : m_hWnd(hWnd) {}
  CWindow& operator=(HWND hWnd) noexcept {
    m_hWnd = hWnd;
    return *this;
  }
  operator HWND() const noexcept { return m_hWnd; }

  // Null means there is no existing window class to build on. A base class that returns a name
  // here makes CWindowImpl::Create superclass that window class.
  static LPCWSTR GetWndClassName() { return nullptr; }

  // Replaces the handle without destroying or otherwise touching the window held before.
  void Attach(HWND hWndNew) noexcept { m_hWnd = hWndNew; }
  // Gives the handle to the caller and leaves this object empty; the window lives on.
  HWND Detach() noexcept { return std::exchange(m_hWnd, nullptr); }

  HWND Create(LPCWSTR lpstrWndClass, HWND hWndParent, _U_RECT rect = nullptr, LPCWSTR szWindowName = nullptr,
              DWORD dwStyle = 0, DWORD dwExStyle = 0, _U_MENUorID MenuOrID = 0U, LPVOID lpCreateParam = nullptr) {
    // With no rectangle, position and size both become CW_USEDEFAULT: left and top hold it
    // directly, and Extent yields it again for width and height.
    if (!rect.m_lpRect) rect.m_lpRect = &rcDefault;
    // CreateWindowExW wants a width and a height where the rectangle has right and bottom edges,
    // hence the two Extent calls.
    m_hWnd = ::CreateWindowExW(dwExStyle, lpstrWndClass, szWindowName, dwStyle, rect.m_lpRect->left,
                               rect.m_lpRect->top, _atl_detail::Extent(rect.m_lpRect->left, rect.m_lpRect->right),
                               _atl_detail::Extent(rect.m_lpRect->top, rect.m_lpRect->bottom), hWndParent,
                               MenuOrID.m_hMenu, _AtlBaseModule.GetModuleInstance(), lpCreateParam);
    return m_hWnd;
  }

  BOOL DestroyWindow() {
    ATLASSERT(::IsWindow(m_hWnd));
    // The handle is cleared only on success, so after a failure the object still refers to the
    // living window.
    if (!::DestroyWindow(m_hWnd)) return FALSE;
    m_hWnd = nullptr;
    return TRUE;
  }

  // Attributes.
  BOOL IsWindow() const noexcept { return ::IsWindow(m_hWnd); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
  LONG GetWindowLong(int nIndex) const { return ::GetWindowLongW(m_hWnd, nIndex); }
  LONG SetWindowLong(int nIndex, LONG dwNewLong) { return ::SetWindowLongW(m_hWnd, nIndex, dwNewLong); }
  LONG_PTR GetWindowLongPtr(int nIndex) const { return ::GetWindowLongPtrW(m_hWnd, nIndex); }
  LONG_PTR SetWindowLongPtr(int nIndex, LONG_PTR dwNewLong) { return ::SetWindowLongPtrW(m_hWnd, nIndex, dwNewLong); }
  // The removal is applied before the addition, so a bit given in both arguments ends up set.
  // FALSE means the style already had the wanted value.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) { return ModifyLong(GWL_STYLE, dwRemove, dwAdd, nFlags); }
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) {
    return ModifyLong(GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
  }
  BOOL SetWindowText(LPCWSTR lpszString) { return ::SetWindowTextW(m_hWnd, lpszString); }
  // nMaxCount counts characters including the terminating null, so longer text is cut to nMaxCount
  // - 1 characters.
  int GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
  }
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
  // A null result means the window draws with the system font, not that the call failed.
  HFONT GetFont() const { return reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)); }
  void SetFont(HFONT hFont, BOOL bRedraw = TRUE) {
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), MAKELPARAM(bRedraw, 0));
  }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  // For a child window the id sits in the GWLP_ID slot. The return value is the previous id.
  int SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID)); }

  // Messages.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    ATLASSERT(::IsWindow(m_hWnd));
    // Returns after the receiving procedure has finished, so pointers to locals may be passed.
    // PostMessage returns at once, and whatever its parameters point to must live until the
    // message is handled.
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    ATLASSERT(::IsWindow(m_hWnd));
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
  }

  // Dialog items.
  HWND GetDlgItem(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
  BOOL SetDlgItemText(int nID, LPCWSTR lpszString) { return ::SetDlgItemTextW(m_hWnd, nID, lpszString); }
  UINT GetDlgItemText(int nID, LPWSTR lpStr, int nMaxCount) const {
    return ::GetDlgItemTextW(m_hWnd, nID, lpStr, nMaxCount);
  }
  BOOL SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { return ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
  // A result of 0 can be a real zero or text that is no number; pass lpTrans to tell them apart.
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
  }
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
  }
  BOOL CheckDlgButton(int nIDButton, UINT nCheck) { return ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
  UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
  BOOL IsDialogMessage(LPMSG lpMsg) { return ::IsDialogMessageW(m_hWnd, lpMsg); }
  // With lParam 0, wParam is a direction: 0 moves the focus to the next control, and nonzero, as
  // in PrevDlgCtrl, to the previous one.
  void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
  // The final 1 makes WM_NEXTDLGCTL read wParam as a window handle instead of a direction. Unlike
  // a bare SetFocus, this also lets the dialog manager keep its default button up to date.
  void GotoDlgCtrl(HWND hWndCtrl) const {
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hWndCtrl), 1);
  }

  // Place and size.
  BOOL GetClientRect(LPRECT lpRect) const { return ::GetClientRect(m_hWnd, lpRect); }
  BOOL GetWindowRect(LPRECT lpRect) const { return ::GetWindowRect(m_hWnd, lpRect); }
  BOOL ClientToScreen(LPPOINT lpPoint) const { return ::ClientToScreen(m_hWnd, lpPoint); }
  BOOL ClientToScreen(LPRECT lpRect) const {
    // A RECT is laid out as two POINTs, left-top and then right-bottom, so the cast plus 1 reaches
    // the second corner. If the second call fails, the first corner has already been converted.
    return ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect)) &&
           ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
  }
  BOOL ScreenToClient(LPPOINT lpPoint) const { return ::ScreenToClient(m_hWnd, lpPoint); }
  BOOL ScreenToClient(LPRECT lpRect) const {
    // Converts the two corners in place the same way as ClientToScreen does, with the same
    // half-converted rectangle if the second call fails.
    return ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect)) &&
           ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
  }
  int MapWindowPoints(HWND hWndTo, LPPOINT lpPoint, UINT nCount) const {
    return ::MapWindowPoints(m_hWnd, hWndTo, lpPoint, nCount);
  }
  int MapWindowPoints(HWND hWndTo, LPRECT lpRect) const {
    // The count 2 covers the rectangle's two corners, read as consecutive POINTs.
    return ::MapWindowPoints(m_hWnd, hWndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
  }
  BOOL MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) {
    return ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
  }
  BOOL MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE) {
    // Turns edges into a size: {10, 20, 110, 70} places the window at 10, 20 with width 100 and
    // height 50. For a child window the coordinates are relative to the parent's client area.
    return ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                        lpRect->bottom - lpRect->top, bRepaint);
  }
  BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags);
  }
  BOOL SetWindowPos(HWND hWndInsertAfter, LPCRECT lpRect, UINT nFlags) {
    // Converts edges to a size as MoveWindow does. The size and position are ignored when nFlags
    // holds SWP_NOSIZE or SWP_NOMOVE.
    return ::SetWindowPos(m_hWnd, hWndInsertAfter, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                          lpRect->bottom - lpRect->top, nFlags);
  }
  BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }

  // State.
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  // The result is the earlier state, not success: nonzero means the window was disabled before the
  // call.
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  HWND SetFocus() { return ::SetFocus(m_hWnd); }
  HWND SetCapture() { return ::SetCapture(m_hWnd); }

  // Family.
  HWND GetParent() const { return ::GetParent(m_hWnd); }
  HWND SetParent(HWND hWndNewParent) { return ::SetParent(m_hWnd, hWndNewParent); }
  HWND GetWindow(UINT nCmd) const { return ::GetWindow(m_hWnd, nCmd); }
  // GA_ROOT climbs the chain of parents without following owners, so a control in an owned dialog
  // yields that dialog and not the dialog's owner.
  HWND GetTopLevelParent() const { return ::GetAncestor(m_hWnd, GA_ROOT); }
  BOOL IsChild(HWND hWnd) const { return ::IsChild(m_hWnd, hWnd); }

  // Painting.
  BOOL Invalidate(BOOL bErase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, bErase); }
  BOOL InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { return ::InvalidateRect(m_hWnd, lpRect, bErase); }
  BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
  // The device context must be handed back through ReleaseDC, on the same thread that got it.
  HDC GetDC() { return ::GetDC(m_hWnd); }
  int ReleaseDC(HDC hDC) { return ::ReleaseDC(m_hWnd, hDC); }

  // Timers and boxes.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
  }
  // Takes the same nIDEvent that SetTimer was given. WM_TIMER messages already in the queue are
  // not removed by this.
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
  int MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption = L"", UINT nType = MB_OK) {
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
  }

 private:
  // Shared by ModifyStyle and ModifyStyleEx; index selects which of the two style words is
  // changed.
  BOOL ModifyLong(int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD current = static_cast<DWORD>(::GetWindowLongW(m_hWnd, index));
    // For example, 0x50000000 with 0x10000000 removed and 0x00800000 added becomes 0x40800000.
    DWORD changed = (current & ~dwRemove) | dwAdd;
    // An unchanged value skips the write and the SetWindowPos call, so nFlags then has no effect
    // either.
    if (changed == current) return FALSE;
    ::SetWindowLongW(m_hWnd, index, static_cast<LONG>(changed));
    // The fixed flags keep size, place, order and activation as they are, so nFlags adds just its
    // own effect. Pass SWP_FRAMECHANGED when the new style alters the frame, which the window
    // otherwise goes on showing from cached data.
    if (nFlags)
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
  }
};

// ---------------------------------------------------------------------------
// Window traits: the styles a window template gives when its creator gives none.

template <DWORD t_dwStyle = 0, DWORD t_dwExStyle = 0>
class CWinTraits {
 public:
  // Zero stands for "not given". A caller who really wants style 0 cannot get it from traits whose
  // default is nonzero.
  static DWORD GetWndStyle(DWORD dwStyle) { return dwStyle == 0 ? t_dwStyle : dwStyle; }
  static DWORD GetWndExStyle(DWORD dwExStyle) { return dwExStyle == 0 ? t_dwExStyle : dwExStyle; }
};

// Adds its bits to the caller's style even when one is given, whereas CWinTraits uses its bits as
// a fallback.
template <DWORD t_dwStyle = 0, DWORD t_dwExStyle = 0, class TWinTraits = CWinTraits<>>
class CWinTraitsOR {
 public:
  // TWinTraits sees the caller's original value. With WS_BORDER over CControlWinTraits, a dwStyle
  // of 0 gives WS_BORDER plus the control defaults, but WS_POPUP gives just WS_POPUP | WS_BORDER,
  // because the inner traits then return the caller's value.
  static DWORD GetWndStyle(DWORD dwStyle) { return dwStyle | t_dwStyle | TWinTraits::GetWndStyle(dwStyle); }
  static DWORD GetWndExStyle(DWORD dwExStyle) {
    return dwExStyle | t_dwExStyle | TWinTraits::GetWndExStyle(dwExStyle);
  }
};

typedef CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0> CControlWinTraits;
typedef CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE>
    CFrameWinTraits;
// Passes the caller's styles through unchanged, zero included.
typedef CWinTraits<0, 0> CNullTraits;

// ---------------------------------------------------------------------------
// Message maps.

// The message a window object is processing, and whether its handler took it.
struct _ATL_MSG : public MSG {
  UINT cbSize;
  BOOL bHandled;

  // MSG{} zeroes the members not set below, so time and pt do not carry the real message's values.
  _ATL_MSG(HWND hWnd, UINT uMsg, WPARAM wParamIn, LPARAM lParamIn, BOOL bHandledIn = TRUE) : MSG{} {
    hwnd = hWnd;
    message = uMsg;
    wParam = wParamIn;
    lParam = lParamIn;
    cbSize = sizeof(_ATL_MSG);
    bHandled = bHandledIn;
  }
};

// The map id has no default here, while the override written by BEGIN_MSG_MAP defaults it to 0.
// Calls through this base, or through a virtual call on a template base, must therefore name the
// id.
class CMessageMap {
 public:
  virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                    DWORD dwMsgMapID) = 0;
};

namespace _atl_detail {

// The property that ties a window to its object, one name per kind of object.
inline constexpr wchar_t kWindowObject[] = L"ATL window object";
// A separate name keeps the two lookups apart: a dialog that is also subclassed by a window object
// carries both properties, and neither procedure mistakes the other's object for its own.
inline constexpr wchar_t kDialogObject[] = L"ATL dialog object";

// The object whose window the calling thread is creating: its first message takes it.
inline thread_local void* pendingWindow = nullptr;
// Thread-local because a window's first message arrives on the thread that creates it, so
// creations on different threads cannot take each other's objects.
inline thread_local void* pendingDialog = nullptr;

// T must be exactly the type whose pointer was stored, CWindowImplBaseT or CDialogImplBaseT of the
// same arguments. The property holds a void*, so the cast cannot correct the address for a
// different base class.
template <class T>
T* ObjectOf(HWND hWnd, const wchar_t* property) {
  // GetPropW gives null for a window without the property, and the window procedures rely on that
  // to recognise windows with no object.
  return static_cast<T*>(::GetPropW(hWnd, property));
}

// The first message of a window being made: the object the thread put aside takes the
// window; null when there is none.
template <class T>
T* TakeWindow(void*& pending, HWND hWnd, const wchar_t* property) {
  // Emptying the slot at once lets the new window's own handlers create further windows: each of
  // those creations sets the slot for itself.
  auto* pThis = static_cast<T*>(std::exchange(pending, nullptr));
  if (!pThis) return nullptr;
  // The handle is set during the first message, before CreateWindowExW returns, so handlers for
  // messages such as WM_CREATE can already use m_hWnd.
  pThis->m_hWnd = hWnd;
  ::SetPropW(hWnd, property, pThis);
  return pThis;
}

// The messages a control sends its parent about itself, which a parent can forward or
// reflect.
inline bool IsParentNotification(UINT uMsg) {
  // Serves both directions: ForwardNotifications passes the message as it came,
  // DefaultReflectionHandler passes it with OCM__BASE subtracted.
  switch (uMsg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return true;
    default: return false;
  }
}

// After the outermost message of a window that is gone, the object lets it go and
// hears its final message, after which it may be deleted.
template <class T>
void FinishIfDestroyed(T* pThis, const _ATL_MSG* pOldMsg, const wchar_t* property) {
  // A non-null pOldMsg means an outer message of this object is still running. If a WM_COMMAND
  // handler destroys the window, WM_NCDESTROY runs nested and returns here early with the mark
  // set; when the WM_COMMAND call itself unwinds, pOldMsg is null and the object is released.
  // Deleting it earlier would pull it from under the handler.
  if (!(pThis->m_dwState & T::WINSTATE_DESTROYED) || pOldMsg) return;
  // The handle is saved before it is cleared because OnFinalMessage still receives it.
  HWND hWndThis = pThis->m_hWnd;
  pThis->m_hWnd = nullptr;
  pThis->m_dwState &= ~T::WINSTATE_DESTROYED;
  ::RemovePropW(hWndThis, property);
  // Must stay the last step, since the object may be gone afterwards. The calling procedures
  // return only local values after this.
  pThis->OnFinalMessage(hWndThis);
}

}  // namespace _atl_detail

// The start of a map's body, shared by the plain and the extended maps: the handled
// flag, and the switch over the map ids that END_MSG_MAP closes.
#define _ATL_MSG_MAP_BODY() \
  BOOL bHandled = TRUE;     \
  (void)hWnd;               \
  (void)uMsg;               \
  (void)wParam;             \
  (void)lParam;             \
  (void)lResult;            \
  (void)bHandled;           \
  switch (dwMsgMapID) {     \
    case 0:

// Opens a function and a switch that stay open until END_MSG_MAP, so only map entries may stand
// between. It also leaves the class in public access for whatever follows the map.
#define BEGIN_MSG_MAP(theClass)                                                                     \
 public:                                                                                            \
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult, \
                            DWORD dwMsgMapID = 0) {                                                 \
    _ATL_MSG_MAP_BODY()

// The leading break ends the map before it; without it, a message the earlier map declined would
// run on into this one.
#define ALT_MSG_MAP(msgMapID) \
  break;                      \
  case msgMapID:

// Entries are tried from top to bottom, and the first that leaves bHandled TRUE ends the search. A
// handler that sets it to FALSE lets later entries, and finally the default processing, see the
// message. The flag is set again before each call so that an earlier refusal does not carry over.
#define MESSAGE_HANDLER(msg, func)                         \
  if (uMsg == (msg)) {                                     \
    bHandled = TRUE;                                       \
    lResult = func(uMsg, wParam, lParam, bHandled);        \
    if (bHandled) return TRUE;                             \
  }

// Both ends of the range belong to it.
#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)     \
  if (uMsg >= (msgFirst) && uMsg <= (msgLast)) {           \
    bHandled = TRUE;                                       \
    lResult = func(uMsg, wParam, lParam, bHandled);        \
    if (bHandled) return TRUE;                             \
  }

// The low word of wParam is the id, the high word the notification code. Menu commands carry code
// 0, the same as BN_CLICKED, so an entry with code 0 matches a menu item of that id too; the
// handler then gets a null window handle.
#define COMMAND_HANDLER(id, code, func)                                                            \
  if (uMsg == WM_COMMAND && (id) == LOWORD(wParam) && (code) == HIWORD(wParam)) {                  \
    bHandled = TRUE;                                                                               \
    lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);      \
    if (bHandled) return TRUE;                                                                     \
  }

// Ignores the notification code, so for a control the handler runs for each code it sends and must
// look at its first argument if the difference matters.
#define COMMAND_ID_HANDLER(id, func)                                                               \
  if (uMsg == WM_COMMAND && (id) == LOWORD(wParam)) {                                              \
    bHandled = TRUE;                                                                               \
    lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);      \
    if (bHandled) return TRUE;                                                                     \
  }

#define COMMAND_CODE_HANDLER(code, func)                                                           \
  if (uMsg == WM_COMMAND && (code) == HIWORD(wParam)) {                                            \
    bHandled = TRUE;                                                                               \
    lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);      \
    if (bHandled) return TRUE;                                                                     \
  }

// The bounds are inclusive and compare against the low word, so they must lie within 0 to 65535.
#define COMMAND_RANGE_HANDLER(idFirst, idLast, func)                                               \
  if (uMsg == WM_COMMAND && LOWORD(wParam) >= (idFirst) && LOWORD(wParam) <= (idLast)) {           \
    bHandled = TRUE;                                                                               \
    lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);      \
    if (bHandled) return TRUE;                                                                     \
  }

// Matches on idFrom in the notification header but gives the handler wParam as the id. The cast of
// cd to UINT is needed because codes are small negative values held unsigned; -2, for instance,
// compares as 0xFFFFFFFE.
#define NOTIFY_HANDLER(id, cd, func)                                                               \
  if (uMsg == WM_NOTIFY && static_cast<UINT_PTR>(id) == reinterpret_cast<LPNMHDR>(lParam)->idFrom && \
      static_cast<UINT>(cd) == reinterpret_cast<LPNMHDR>(lParam)->code) {                          \
    bHandled = TRUE;                                                                               \
    lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);          \
    if (bHandled) return TRUE;                                                                     \
  }

#define NOTIFY_ID_HANDLER(id, func)                                                                \
  if (uMsg == WM_NOTIFY && static_cast<UINT_PTR>(id) == reinterpret_cast<LPNMHDR>(lParam)->idFrom) { \
    bHandled = TRUE;                                                                               \
    lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);          \
    if (bHandled) return TRUE;                                                                     \
  }

// Matches the code from whichever control sent it, including controls whose ids are not known in
// advance, such as tooltips.
#define NOTIFY_CODE_HANDLER(cd, func)                                                              \
  if (uMsg == WM_NOTIFY && static_cast<UINT>(cd) == reinterpret_cast<LPNMHDR>(lParam)->code) {     \
    bHandled = TRUE;                                                                               \
    lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);          \
    if (bHandled) return TRUE;                                                                     \
  }

// The class-qualified call bypasses virtual dispatch. An unqualified call would land in the most
// derived map again and recurse without end. With no id passed, the chained class's map 0 is used.
#define CHAIN_MSG_MAP(theChainClass)                                                 \
  {                                                                                  \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult)) return TRUE; \
  }

// The member must be an object or a dereferenced pointer, as it is reached with a dot. It is given
// this window's handle; its own handle, if it has one, plays no part in the call.
#define CHAIN_MSG_MAP_MEMBER(theChainMember)                                         \
  {                                                                                  \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult)) return TRUE; \
  }

// Picks an ALT_MSG_MAP section of the chained class. An id that class does not define falls to its
// default case and counts as unhandled.
#define CHAIN_MSG_MAP_ALT(theChainClass, msgMapID)                                                \
  {                                                                                               \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID)) return TRUE; \
  }

#define CHAIN_MSG_MAP_ALT_MEMBER(theChainMember, msgMapID)                                        \
  {                                                                                               \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID)) return TRUE; \
  }

// Messages a control sends its parent go back to the control, as OCM_ messages.
#define REFLECT_NOTIFICATIONS()                                    \
  {                                                                \
    bHandled = TRUE;                                               \
    lResult = this->ReflectNotifications(uMsg, wParam, lParam, bHandled); \
    if (bHandled) return TRUE;                                     \
  }

// A control gives the reflected messages it does not handle their default processing.
#define DEFAULT_REFLECTION_HANDLER() \
  if (DefaultReflectionHandler(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;

// Once the message is a parent notification, bHandled stays TRUE whatever the parent answers, so
// entries after this one do not see it. Entries meant to act first must stand above.
#define FORWARD_NOTIFICATIONS()                                    \
  {                                                                \
    bHandled = TRUE;                                               \
    lResult = this->ForwardNotifications(uMsg, wParam, lParam, bHandled); \
    if (bHandled) return TRUE;                                     \
  }

// Closes the switch and the function opened by BEGIN_MSG_MAP. FALSE tells the caller that no entry
// took the message or that the map id is unknown.
#define END_MSG_MAP() \
  break;              \
  default:            \
    break;            \
    }                 \
    return FALSE;     \
    }

// ---------------------------------------------------------------------------
// Window classes of the window templates: registered on first use under the module's
// instance, as "ATL:" and a number unless named.

struct CWndClassInfo {
  // Kept as the unmodified description, apart from a generated name, so the class can be
  // registered again from it.
  WNDCLASSEXW m_wc;
  // The class to superclass, or null for a class of its own. CWindowImpl::Create may fill it in
  // from T::GetWndClassName.
  LPCWSTR m_lpszOrigName;
  // The procedure behind this class: DefWindowProcW, or the original class's procedure for a
  // superclass. It is remembered so that later windows get it without registering again.
  WNDPROC pWndProc;
  LPCWSTR m_lpszCursorID;
  BOOL m_bSystemCursor;
  ATOM m_atom;
  // Room for "ATL:", two hex digits per pointer byte and the null: 4 + 16 + 1 = 21 characters with
  // 8-byte pointers, 13 with 4-byte ones.
  WCHAR m_szAutoName[5 + sizeof(void*) * 2];

  // The class, registered unless it already is (a reset of the machine's world may have
  // taken it since); *pProc gets the procedure the class's windows pass messages on to.
  ATOM Register(WNDPROC* pProc) {
    HINSTANCE hInst = _AtlBaseModule.GetModuleInstance();
    if (!m_wc.lpszClassName) {
      AutoName();
      // Points into this very object, so the object must not be moved or copied afterwards; the
      // declaring macros keep it in a function-local static.
      m_wc.lpszClassName = m_szAutoName;
    }
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // Both tests are needed: a nonzero atom shows this object registered the class once, and the
    // lookup shows the class still exists.
    if (m_atom && ::GetClassInfoExW(hInst, m_wc.lpszClassName, &existing)) {
      *pProc = pWndProc;
      return m_atom;
    }
    // Works on a copy so that the superclass branch can overwrite the description without losing
    // the one in m_wc.
    WNDCLASSEXW wc = m_wc;
    wc.hInstance = hInst;
    pWndProc = ::DefWindowProcW;
    if (m_lpszOrigName) {
      // A superclass: the original class's description, with this class's procedure.
      WNDCLASSEXW original{};
      original.cbSize = sizeof original;
      // Looks among the system's classes first and then among the module's own. If neither has it,
      // 0 is returned before *pProc is written, and Create turns that into a null window.
      if (!::GetClassInfoExW(nullptr, m_lpszOrigName, &original) &&
          !::GetClassInfoExW(hInst, m_lpszOrigName, &original))
        return 0;
      // Name and start procedure are set aside because the next copy replaces the whole structure
      // with the original's. The rest is kept from the original, including cbWndExtra, which its
      // procedure may need for its own data.
      LPCWSTR name = wc.lpszClassName;
      WNDPROC start = wc.lpfnWndProc;
      wc = original;
      wc.cbSize = sizeof wc;
      wc.lpszClassName = name;
      wc.lpfnWndProc = start;
      wc.hInstance = hInst;
      // The derived class stays local to this module even when the original was registered as
      // global.
      wc.style &= ~CS_GLOBALCLASS;
      // Messages the map does not handle go on to this procedure, which is what makes the new
      // window behave like the original control.
      pWndProc = original.lpfnWndProc;
    }
    // A cursor that came from the original class is kept. A system cursor must be loaded with a
    // null instance, one of the module's own with the module's.
    if (m_lpszCursorID && !wc.hCursor) wc.hCursor = ::LoadCursorW(m_bSystemCursor ? nullptr : hInst, m_lpszCursorID);
    // On failure m_atom becomes 0, so the next call tries to register again.
    m_atom = ::RegisterClassExW(&wc);
    if (m_atom) _AtlWinModule.AddRegisteredClass(m_atom, hInst);
    *pProc = pWndProc;
    return m_atom;
  }

 private:
  // Writes this object's address as fixed-width hex, highest digit first: with 4-byte pointers,
  // 0x00401A20 gives "ATL:00401A20". Two living objects have different addresses, so their names
  // differ.
  void AutoName() {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    auto value = reinterpret_cast<ULONG_PTR>(this);
    std::wcscpy(m_szAutoName, L"ATL:");
    for (size_t i = 0; i < sizeof(void*) * 2; ++i)
      m_szAutoName[4 + i] = kDigits[(value >> (4 * (sizeof(void*) * 2 - 1 - i))) & 0xF];
    m_szAutoName[4 + sizeof(void*) * 2] = L'\0';
  }
};

// The class's cursor is the system's arrow (IDC_ARROW).
#define DECLARE_WND_CLASS_EX(WndClassName, style, bkgnd)                                                   \
  static ATL::CWndClassInfo& GetWndClassInfo() {                                                          \
    static ATL::CWndClassInfo wc = {{sizeof(WNDCLASSEXW), static_cast<UINT>(style), StartWindowProc, 0, 0, \
                                     nullptr, nullptr, nullptr, reinterpret_cast<HBRUSH>((bkgnd) + 1),      \
                                     nullptr, WndClassName, nullptr},                                       \
                                    nullptr, nullptr, MAKEINTRESOURCEW(32512), TRUE, 0, L""};                              \
    return wc;                                                                                              \
  }

// The colour is stored as COLOR_WINDOW + 1, the form a class background takes for system colours,
// since color index 0 would otherwise look like no brush.
#define DECLARE_WND_CLASS(WndClassName) DECLARE_WND_CLASS_EX(WndClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

// Style, cursor and brush are left empty because Register replaces them with the original class's
// values; the name and StartWindowProc are what it keeps.
#define DECLARE_WND_SUPERCLASS(WndClassName, OrigWndClassName)                                              \
  static ATL::CWndClassInfo& GetWndClassInfo() {                                                          \
    static ATL::CWndClassInfo wc = {{sizeof(WNDCLASSEXW), 0, StartWindowProc, 0, 0, nullptr, nullptr,       \
                                     nullptr, nullptr, nullptr, WndClassName, nullptr},                     \
                                    OrigWndClassName, nullptr, nullptr, TRUE, 0, L""};                       \
    return wc;                                                                                              \
  }

// ---------------------------------------------------------------------------
// CWindowImplRoot: what every window and dialog object shares.

template <class TBase = CWindow>
class CWindowImplRoot : public TBase, public CMessageMap {
 public:
  // Set in m_dwState by an unhandled WM_NCDESTROY and cleared by FinishIfDestroyed.
  enum { WINSTATE_DESTROYED = 0x00000001 };

  // Points to a message on the window procedure's stack, so it is valid only while that message's
  // map runs and must not be kept. It is null when no message is being handled.
  const _ATL_MSG* m_pCurrentMsg = nullptr;
  DWORD m_dwState = 0;

  CWindowImplRoot() = default;
  // Virtual so that an object can be deleted through this type. It does not destroy the window,
  // which must be gone or unsubclassed first, because the window's property would still point
  // here.
  virtual ~CWindowImplRoot() = default;

  const _ATL_MSG* GetCurrentMessage() const { return m_pCurrentMsg; }

  // Sends the notifications a child sends this window on to this window's parent.
  LRESULT ForwardNotifications(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Other messages are declined so that the rest of the map and the default processing still get
    // them.
    if (!_atl_detail::IsParentNotification(uMsg)) {
      bHandled = FALSE;
      return 0;
    }
    return ::SendMessageW(this->GetParent(), uMsg, wParam, lParam);
  }

  // Sends a message a control sent this window back to that control, as its OCM_ message;
  // a message that names no control is left unhandled.
  LRESULT ReflectNotifications(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    HWND hWndChild = nullptr;
    switch (uMsg) {
      case WM_COMMAND:
        // A menu item or an accelerator sends WM_COMMAND with lParam 0; no control is behind it,
        // so the message stays unhandled.
        if (lParam) hWndChild = reinterpret_cast<HWND>(lParam);
        break;
      case WM_NOTIFY: hWndChild = reinterpret_cast<LPNMHDR>(lParam)->hwndFrom; break;
      case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY)
          hWndChild = reinterpret_cast<HWND>(lParam);
        else
          hWndChild = this->GetDlgItem(HIWORD(wParam));
        break;
      case WM_DRAWITEM:
        // wParam is 0 when the item belongs to a menu, and hwndItem is then a menu handle rather
        // than a window. The cases below test wParam before using their structures too.
        if (wParam) hWndChild = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
        break;
      case WM_MEASUREITEM:
        // MEASUREITEMSTRUCT carries no window handle, so the control is looked up by its id.
        if (wParam) hWndChild = this->GetDlgItem(static_cast<int>(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID));
        break;
      case WM_COMPAREITEM:
        if (wParam) hWndChild = reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem;
        break;
      case WM_DELETEITEM:
        if (wParam) hWndChild = reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem;
        break;
      case WM_VKEYTOITEM:
      case WM_CHARTOITEM:
      case WM_HSCROLL:
      case WM_VSCROLL:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORMSGBOX:
      case WM_CTLCOLORSCROLLBAR:
      // These carry the control's handle in lParam. A window's own standard scroll bar sends
      // lParam 0, which leaves WM_HSCROLL and WM_VSCROLL unhandled.
      case WM_CTLCOLORSTATIC: hWndChild = reinterpret_cast<HWND>(lParam); break;
      default: break;
    }
    if (!hWndChild) {
      bHandled = FALSE;
      return 1;
    }
    // Sent, not posted, so structures behind lParam stay valid and the control's answer becomes
    // this window's answer, such as the brush for a WM_CTLCOLOR message.
    return ::SendMessageW(hWndChild, OCM__BASE + uMsg, wParam, lParam);
  }

  static BOOL DefaultReflectionHandler(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    // The first test keeps the subtraction from wrapping for ordinary messages below the base; the
    // second rejects numbers above it that match no notification.
    if (uMsg < OCM__BASE || !_atl_detail::IsParentNotification(uMsg - OCM__BASE)) return FALSE;
    // The original number is restored, so 0x2111 is processed as WM_COMMAND. The call goes
    // straight to DefWindowProcW and bypasses a superclass's procedure.
    lResult = ::DefWindowProcW(hWnd, uMsg - OCM__BASE, wParam, lParam);
    return TRUE;
  }
};

// ---------------------------------------------------------------------------
// Window objects: a window made by the object (Create) or a window it subclasses.

template <class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImplBaseT : public CWindowImplRoot<TBase> {
 public:
  // Where unhandled messages go. CWindowImpl::Create sets it through Register, SubclassWindow sets
  // it to the procedure it replaced, and UnsubclassWindow puts the default back.
  WNDPROC m_pfnSuperWindowProc = ::DefWindowProcW;

  static DWORD GetWndStyle(DWORD dwStyle) { return TWinTraits::GetWndStyle(dwStyle); }
  static DWORD GetWndExStyle(DWORD dwExStyle) { return TWinTraits::GetWndExStyle(dwExStyle); }

  // Override to install another procedure. UnsubclassWindow compares against this result, so it
  // must stay the same for the life of the window.
  virtual WNDPROC GetWindowProc() { return WindowProc; }
  // Called once the window is gone; the object may delete itself here.
  virtual void OnFinalMessage(HWND /*hWnd*/) {}

  // The registered class procedure. It runs until an object takes the window, then replaces
  // itself, so later messages go directly to the installed procedure.
  static LRESULT CALLBACK StartWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* pThis =
        _atl_detail::TakeWindow<CWindowImplBaseT>(_atl_detail::pendingWindow, hWnd, _atl_detail::kWindowObject);
    // A window of this class made without an object, for instance by a direct CreateWindowEx call,
    // gets default processing.
    if (!pThis) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    WNDPROC pProc = pThis->GetWindowProc();
    ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pProc));
    // The first message is passed on as well, so the object's map does not miss it.
    return pProc(hWnd, uMsg, wParam, lParam);
  }

  static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* pThis = _atl_detail::ObjectOf<CWindowImplBaseT>(hWnd, _atl_detail::kWindowObject);
    if (!pThis) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    _ATL_MSG msg(pThis->m_hWnd, uMsg, wParam, lParam);
    // The earlier message is kept and restored because handlers can cause nested messages on the
    // same object. It also tells FinishIfDestroyed whether this is the outermost one.
    const _ATL_MSG* pOldMsg = pThis->m_pCurrentMsg;
    pThis->m_pCurrentMsg = &msg;
    LRESULT lRes = 0;
    BOOL bRet = pThis->ProcessWindowMessage(pThis->m_hWnd, uMsg, wParam, lParam, lRes, 0);
    pThis->m_pCurrentMsg = pOldMsg;
    if (!bRet) {
      // Only an unhandled WM_NCDESTROY reaches the branch below. A map that watches for it must
      // set bHandled to FALSE, or the object is not released and OnFinalMessage does not run.
      if (uMsg != WM_NCDESTROY) {
        lRes = pThis->DefWindowProc(uMsg, wParam, lParam);
      } else {
        // The last message: the window procedure before ours is put back.
        LONG_PTR ours = ::GetWindowLongPtrW(pThis->m_hWnd, GWLP_WNDPROC);
        // The earlier procedure may change the window's procedure while it handles this message.
        // Reading the value before and after the call shows that, and the restore is done only if
        // it has not changed.
        lRes = pThis->DefWindowProc(uMsg, wParam, lParam);
        if (pThis->m_pfnSuperWindowProc != ::DefWindowProcW &&
            ::GetWindowLongPtrW(pThis->m_hWnd, GWLP_WNDPROC) == ours)
          ::SetWindowLongPtrW(pThis->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pThis->m_pfnSuperWindowProc));
        pThis->m_dwState |= CWindowImplRoot<TBase>::WINSTATE_DESTROYED;
      }
    }
    // pThis may be deleted in here, so only the local result is used after it.
    _atl_detail::FinishIfDestroyed(pThis, pOldMsg, _atl_detail::kWindowObject);
    return lRes;
  }

  HWND Create(HWND hWndParent, _U_RECT rect, LPCWSTR szWindowName, DWORD dwStyle, DWORD dwExStyle,
              _U_MENUorID MenuOrID, ATOM atom, LPVOID lpCreateParam = nullptr) {
    // The object must be empty; a second window would overwrite the handle of the first.
    ATLASSERT(this->m_hWnd == nullptr);
    if (!atom) return nullptr;
    if (!rect.m_lpRect) rect.m_lpRect = &TBase::rcDefault;
    // Must be set directly before creation, since TakeWindow picks it up during the
    // CreateWindowExW call.
    _atl_detail::pendingWindow = this;
    // A class atom is passed in place of a name, as a pointer whose value is the atom.
    HWND hWnd = ::CreateWindowExW(dwExStyle, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)), szWindowName,
                                  dwStyle, rect.m_lpRect->left, rect.m_lpRect->top,
                                  _atl_detail::Extent(rect.m_lpRect->left, rect.m_lpRect->right),
                                  _atl_detail::Extent(rect.m_lpRect->top, rect.m_lpRect->bottom), hWndParent,
                                  MenuOrID.m_hMenu, _AtlBaseModule.GetModuleInstance(), lpCreateParam);
    // If creation failed before a first message, the slot is still full; clearing it keeps a later
    // window from taking this object. From here on only the slot and a local are used, because a
    // window that fails in WM_CREATE is destroyed within the call and OnFinalMessage may have
    // deleted the object.
    _atl_detail::pendingWindow = nullptr;
    return hWnd;
  }

  // Unlike CWindow's version this leaves m_hWnd alone: the messages of destruction still need it,
  // and FinishIfDestroyed clears it. The object may be deleted by the time this returns.
  BOOL DestroyWindow() { return ::DestroyWindow(this->m_hWnd); }

  BOOL SubclassWindow(HWND hWnd) {
    // Refuses when the object already has a window or the handle names none.
    if (this->m_hWnd || !::IsWindow(hWnd)) return FALSE;
    if (::GetPropW(hWnd, _atl_detail::kWindowObject)) return FALSE;
    // The property goes in before the procedure is swapped, so WindowProc can find the object as
    // soon as it is installed. If the swap fails, the property is taken out again.
    if (!::SetPropW(hWnd, _atl_detail::kWindowObject, this)) return FALSE;
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetWindowProc())));
    if (!previous) {
      ::RemovePropW(hWnd, _atl_detail::kWindowObject);
      return FALSE;
    }
    m_pfnSuperWindowProc = previous;
    this->m_hWnd = hWnd;
    return TRUE;
  }

  // Puts the window's procedure back, unless another subclass came after this one
  // (or `bForce`); gives the window, or null when it stays subclassed.
  HWND UnsubclassWindow(BOOL bForce = FALSE) {
    ATLASSERT(this->m_hWnd != nullptr);
    auto active = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(this->m_hWnd, GWLP_WNDPROC));
    // If another subclass was installed later, it still calls into this procedure; putting the old
    // one back would cut it out of the chain. The object then stays attached.
    if (!bForce && active != GetWindowProc()) return nullptr;
    if (!::SetWindowLongPtrW(this->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuperWindowProc)))
      return nullptr;
    // Resets the object so that it can create or subclass another window. The window lives on, and
    // OnFinalMessage is not called for it.
    m_pfnSuperWindowProc = ::DefWindowProcW;
    HWND hWnd = std::exchange(this->m_hWnd, nullptr);
    ::RemovePropW(hWnd, _atl_detail::kWindowObject);
    return hWnd;
  }

  // Lets a handler run the default processing first and then add its own work. Outside a message
  // it does nothing and returns 0.
  LRESULT DefWindowProc() {
    const _ATL_MSG* msg = this->m_pCurrentMsg;
    return msg ? DefWindowProc(msg->message, msg->wParam, msg->lParam) : 0;
  }
  LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // CallWindowProcW is required because a procedure value read from a window may be a special
    // handle, not a callable address, when ANSI and Unicode code mix.
    return ::CallWindowProcW(m_pfnSuperWindowProc, this->m_hWnd, uMsg, wParam, lParam);
  }
};

typedef CWindowImplBaseT<CWindow> CWindowImplBase;

// T is the deriving class itself. Its static members are looked up through T, so it can replace
// the class information or the styles without virtual functions.
template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBaseT<TBase, TWinTraits> {
 public:
  using CWindowImplBaseT<TBase, TWinTraits>::StartWindowProc;
  // The macro names StartWindowProc, which lies in a dependent base, so the using declaration
  // above is needed. Each instantiation has its own static information and thus its own window
  // class.
  DECLARE_WND_CLASS(nullptr)

  HWND Create(HWND hWndParent, _U_RECT rect = nullptr, LPCWSTR szWindowName = nullptr, DWORD dwStyle = 0,
              DWORD dwExStyle = 0, _U_MENUorID MenuOrID = 0U, LPVOID lpCreateParam = nullptr) {
    CWndClassInfo& info = T::GetWndClassInfo();
    // An original class named by DECLARE_WND_SUPERCLASS wins over the base's GetWndClassName. The
    // result stays in the shared information for later windows.
    if (!info.m_lpszOrigName) info.m_lpszOrigName = T::GetWndClassName();
    // Also fills in the procedure for unhandled messages, which must be in place before the first
    // message arrives. A failed registration gives atom 0 and the base Create returns null.
    ATOM atom = info.Register(&this->m_pfnSuperWindowProc);
    dwStyle = T::GetWndStyle(dwStyle);
    dwExStyle = T::GetWndExStyle(dwExStyle);
    return CWindowImplBaseT<TBase, TWinTraits>::Create(hWndParent, rect, szWindowName, dwStyle, dwExStyle, MenuOrID,
                                                       atom, lpCreateParam);
  }
};

// ---------------------------------------------------------------------------
// Dialog objects: a dialog of the resource instance's template, modal or not.

template <class TBase = CWindow>
class CDialogImplBaseT : public CWindowImplRoot<TBase> {
 public:
  virtual DLGPROC GetDialogProc() { return DialogProc; }
  // Called once the dialog's window is gone; the object may delete itself here.
  virtual void OnFinalMessage(HWND /*hWnd*/) {}

  static INT_PTR CALLBACK StartDialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* pThis =
        _atl_detail::TakeWindow<CDialogImplBaseT>(_atl_detail::pendingDialog, hWnd, _atl_detail::kDialogObject);
    // FALSE tells the dialog manager that the message was not processed.
    if (!pThis) return FALSE;
    DLGPROC pProc = pThis->GetDialogProc();
    ::SetWindowLongPtrW(hWnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(pProc));
    // The first message can come ahead of WM_INITDIALOG, WM_SETFONT for instance, so it is passed
    // on like the rest.
    return pProc(hWnd, uMsg, wParam, lParam);
  }

  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* pThis = _atl_detail::ObjectOf<CDialogImplBaseT>(hWnd, _atl_detail::kDialogObject);
    if (!pThis) return FALSE;
    _ATL_MSG msg(pThis->m_hWnd, uMsg, wParam, lParam);
    const _ATL_MSG* pOldMsg = pThis->m_pCurrentMsg;
    pThis->m_pCurrentMsg = &msg;
    LRESULT lRes = 0;
    BOOL bRet = pThis->ProcessWindowMessage(pThis->m_hWnd, uMsg, wParam, lParam, lRes, 0);
    pThis->m_pCurrentMsg = pOldMsg;
    if (bRet) {
      // These answer with the handler's result itself; the others through DWLP_MSGRESULT.
      switch (uMsg) {
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_INITDIALOG:
        case WM_QUERYDRAGICON:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return static_cast<INT_PTR>(lRes);
        default: break;
      }
      // Written after the map has run, because nested messages to the same dialog may have
      // overwritten the slot meanwhile. The handle can be null if a handler detached it.
      if (pThis->m_hWnd) ::SetWindowLongPtrW(pThis->m_hWnd, DWLP_MSGRESULT, lRes);
    } else if (uMsg == WM_NCDESTROY) {
      // As for windows, a map that claims WM_NCDESTROY keeps the object from being released.
      pThis->m_dwState |= CWindowImplRoot<TBase>::WINSTATE_DESTROYED;
    }
    _atl_detail::FinishIfDestroyed(pThis, pOldMsg, _atl_detail::kDialogObject);
    // TRUE stops the dialog manager's own processing, FALSE lets it go on; the result proper was
    // stored above.
    return bRet;
  }

  // A dialog's default processing is the dialog manager's, after the procedure.
  LRESULT DefWindowProc() { return 0; }

  // Converts dialog units to pixels in place, using the font of this dialog, so the window must
  // already exist and be a real dialog.
  BOOL MapDialogRect(LPRECT lpRect) { return ::MapDialogRect(this->m_hWnd, lpRect); }

 protected:
  // Runs the template of `id` modally, the object taking the dialog's first message.
  INT_PTR RunModal(UINT id, HWND hWndParent, LPARAM dwInitParam) {
    ATLASSERT(this->m_hWnd == nullptr);
    _atl_detail::pendingDialog = this;
    // Blocks, running its own message loop, until EndDialog is called; the code given there is the
    // result.
    INT_PTR result = ::DialogBoxParamW(_AtlBaseModule.GetResourceInstance(), MAKEINTRESOURCEW(id), hWndParent,
                                       StartDialogProc, dwInitParam);
    _atl_detail::pendingDialog = nullptr;
    // This writes to the object after the dialog has gone, so an object used modally must outlive
    // the call and must not delete itself in OnFinalMessage.
    this->m_hWnd = nullptr;
    return result;
  }

  HWND CreateModeless(UINT id, HWND hWndParent, LPARAM dwInitParam) {
    ATLASSERT(this->m_hWnd == nullptr);
    _atl_detail::pendingDialog = this;
    HWND hWnd = ::CreateDialogParamW(_AtlBaseModule.GetResourceInstance(), MAKEINTRESOURCEW(id), hWndParent,
                                     StartDialogProc, dwInitParam);
    // Touches the thread's slot and no member, because the object may already have been deleted if
    // the dialog was destroyed during creation.
    _atl_detail::pendingDialog = nullptr;
    return hWnd;
  }
};

template <class T, class TBase = CWindow>
class CDialogImpl : public CDialogImplBaseT<TBase> {
 public:
  // T supplies IDD, the id of its dialog template. The default parent is evaluated at each call,
  // so it is the thread's active window at that moment.
  INT_PTR DoModal(HWND hWndParent = ::GetActiveWindow(), LPARAM dwInitParam = 0) {
    return this->RunModal(static_cast<T*>(this)->IDD, hWndParent, dwInitParam);
  }
  // For dialogs run by DoModal; it marks the dialog for closing, and the handler that calls it
  // still runs to its end. A modeless dialog is closed with DestroyWindow.
  BOOL EndDialog(int nRetCode) { return ::EndDialog(this->m_hWnd, nRetCode); }
  HWND Create(HWND hWndParent, LPARAM dwInitParam = 0) {
    return this->CreateModeless(static_cast<T*>(this)->IDD, hWndParent, dwInitParam);
  }
  HWND Create(HWND hWndParent, RECT& rect, LPARAM dwInitParam = 0) {
    HWND hWnd = Create(hWndParent, dwInitParam);
    // The template's own place and size apply first, so WM_INITDIALOG sees those and the rectangle
    // arrives afterwards as a move or resize.
    if (hWnd) this->SetWindowPos(nullptr, &rect, SWP_NOZORDER | SWP_NOACTIVATE);
    return hWnd;
  }
  BOOL DestroyWindow() { return ::DestroyWindow(this->m_hWnd); }
};

// A dialog with ActiveX hosting: before its own WM_INITDIALOG handling, the controls of
// its template's control-initialisation data (RT_DLGINIT) are made; when that fails,
// the dialog goes without running that handling.
template <class T, class TBase = CWindow>
class CAxDialogImpl : public CDialogImpl<T, TBase> {
 public:
  // StartDialogProc installs whatever this returns. DialogProc is static and cannot be overridden,
  // so this is what brings the version below into use.
  DLGPROC GetDialogProc() override { return DialogProc; }
  virtual HRESULT CreateActiveXControls(UINT nID) {
    HINSTANCE hInst = _AtlBaseModule.GetResourceInstance();
    // The initialisation data is looked up under the same id as the dialog template; a dialog
    // without it passes straight through.
    if (!::FindResourceW(hInst, MAKEINTRESOURCEW(nID), RT_DLGINIT)) return S_OK;
    // Controls described in a template's initialisation data need a control host.
    return E_NOTIMPL;
  }

  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_INITDIALOG) {
      // The pointer was stored as CDialogImplBaseT, so it must be read back as that type before
      // the cast down to this class.
      auto* pThis = _atl_detail::ObjectOf<CDialogImplBaseT<TBase>>(hWnd, _atl_detail::kDialogObject);
      auto* pAx = static_cast<CAxDialogImpl*>(pThis);
      HRESULT hr = pAx ? pAx->CreateActiveXControls(static_cast<T*>(pAx)->IDD) : E_UNEXPECTED;
      // The window is destroyed first and the error set last, since destruction could overwrite
      // it. Only the low word is kept: E_NOTIMPL, 0x80004001, leaves 0x4001. The base procedure
      // has not yet recorded this message, so the object can be released inside DestroyWindow, and
      // pAx must not be used afterwards.
      if (FAILED(hr)) {
        ::DestroyWindow(hWnd);
        ::SetLastError(static_cast<DWORD>(hr) & 0x0000FFFF);
        return FALSE;
      }
    }
    return CDialogImplBaseT<TBase>::DialogProc(hWnd, uMsg, wParam, lParam);
  }
};

}  // namespace ATL
