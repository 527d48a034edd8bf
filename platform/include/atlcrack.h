#pragma once
// WTL's message crackers: the extended message map, whose handlers say whether they
// took a message through SetMsgHandled (the flag is saved and restored around each
// message, so nested messages keep their own), and one entry per message with the
// message's own arguments.
#include <atlwin.h>

#define BEGIN_MSG_MAP_EX(theClass)                                                                     \
 public:                                                                                               \
  BOOL m_bMsgHandled = TRUE;                                                                           \
  BOOL IsMsgHandled() const { return m_bMsgHandled; }                                                  \
  void SetMsgHandled(BOOL bHandled) { m_bMsgHandled = bHandled; }                                      \
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,    \
                            DWORD dwMsgMapID = 0) {                                                    \
    BOOL bOldMsgHandled = m_bMsgHandled;                                                               \
    BOOL bRet = _ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);                \
    m_bMsgHandled = bOldMsgHandled;                                                                    \
    return bRet;                                                                                       \
  }                                                                                                    \
  BOOL _ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,   \
                             DWORD dwMsgMapID) {                                                       \
    _ATL_MSG_MAP_BODY()

// BOOL OnInitDialog(CWindow wndFocus, LPARAM lInitParam)
#define MSG_WM_INITDIALOG(func)                                                                    \
  if (uMsg == WM_INITDIALOG) {                                                                     \
    SetMsgHandled(TRUE);                                                                           \
    lResult = static_cast<LRESULT>(func(reinterpret_cast<HWND>(wParam), lParam));                  \
    if (IsMsgHandled()) return TRUE;                                                               \
  }

// void OnDestroy()
#define MSG_WM_DESTROY(func) \
  if (uMsg == WM_DESTROY) {  \
    SetMsgHandled(TRUE);     \
    func();                  \
    lResult = 0;             \
    if (IsMsgHandled()) return TRUE; \
  }

// void OnClose()
#define MSG_WM_CLOSE(func)   \
  if (uMsg == WM_CLOSE) {    \
    SetMsgHandled(TRUE);     \
    func();                  \
    lResult = 0;             \
    if (IsMsgHandled()) return TRUE; \
  }

// void OnPaint(CDCHandle dc): here the DC of a WM_PRINTCLIENT, else null.
#define MSG_WM_PAINT(func)                     \
  if (uMsg == WM_PAINT) {                      \
    SetMsgHandled(TRUE);                       \
    func(reinterpret_cast<HDC>(wParam));       \
    lResult = 0;                               \
    if (IsMsgHandled()) return TRUE;           \
  }

// void OnTimer(UINT_PTR nIDEvent)
#define MSG_WM_TIMER(func)                   \
  if (uMsg == WM_TIMER) {                    \
    SetMsgHandled(TRUE);                     \
    func(static_cast<UINT_PTR>(wParam));     \
    lResult = 0;                             \
    if (IsMsgHandled()) return TRUE;         \
  }

// void OnActivate(UINT nState, BOOL bMinimized, CWindow wndOther)
#define MSG_WM_ACTIVATE(func)                                                                 \
  if (uMsg == WM_ACTIVATE) {                                                                  \
    SetMsgHandled(TRUE);                                                                      \
    func(static_cast<UINT>(LOWORD(wParam)), static_cast<BOOL>(HIWORD(wParam)), reinterpret_cast<HWND>(lParam)); \
    lResult = 0;                                                                              \
    if (IsMsgHandled()) return TRUE;                                                          \
  }

// void OnCommand(UINT uNotifyCode, int nID, CWindow wndCtl)
#define MSG_WM_COMMAND(func)                                                                   \
  if (uMsg == WM_COMMAND) {                                                                    \
    SetMsgHandled(TRUE);                                                                       \
    func(static_cast<UINT>(HIWORD(wParam)), static_cast<int>(LOWORD(wParam)), reinterpret_cast<HWND>(lParam)); \
    lResult = 0;                                                                               \
    if (IsMsgHandled()) return TRUE;                                                           \
  }

// LRESULT OnNotify(int idCtrl, LPNMHDR pnmh)
#define MSG_WM_NOTIFY(func)                                                         \
  if (uMsg == WM_NOTIFY) {                                                          \
    SetMsgHandled(TRUE);                                                            \
    lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam));   \
    if (IsMsgHandled()) return TRUE;                                                \
  }

// void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags), and the same for the keys.
#define MSG_WM_CHAR(func)                                                                          \
  if (uMsg == WM_CHAR) {                                                                           \
    SetMsgHandled(TRUE);                                                                           \
    func(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>((lParam & 0xFFFF0000) >> 16)); \
    lResult = 0;                                                                                   \
    if (IsMsgHandled()) return TRUE;                                                               \
  }

#define MSG_WM_KEYDOWN(func)                                                                       \
  if (uMsg == WM_KEYDOWN) {                                                                        \
    SetMsgHandled(TRUE);                                                                           \
    func(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>((lParam & 0xFFFF0000) >> 16)); \
    lResult = 0;                                                                                   \
    if (IsMsgHandled()) return TRUE;                                                               \
  }

#define MSG_WM_KEYUP(func)                                                                         \
  if (uMsg == WM_KEYUP) {                                                                          \
    SetMsgHandled(TRUE);                                                                           \
    func(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>((lParam & 0xFFFF0000) >> 16)); \
    lResult = 0;                                                                                   \
    if (IsMsgHandled()) return TRUE;                                                               \
  }

// HBRUSH OnCtlColorEdit(CDCHandle dc, CEdit edit), and the same for statics.
#define MSG_WM_CTLCOLOREDIT(func)                                                                  \
  if (uMsg == WM_CTLCOLOREDIT) {                                                                   \
    SetMsgHandled(TRUE);                                                                           \
    lResult = reinterpret_cast<LRESULT>(func(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))); \
    if (IsMsgHandled()) return TRUE;                                                               \
  }

#define MSG_WM_CTLCOLORSTATIC(func)                                                                \
  if (uMsg == WM_CTLCOLORSTATIC) {                                                                 \
    SetMsgHandled(TRUE);                                                                           \
    lResult = reinterpret_cast<LRESULT>(func(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))); \
    if (IsMsgHandled()) return TRUE;                                                               \
  }

// void OnCommandIDHandlerEX(UINT uNotifyCode, int nID, CWindow wndCtl)
#define COMMAND_ID_HANDLER_EX(id, func)                                                            \
  if (uMsg == WM_COMMAND && (id) == LOWORD(wParam)) {                                              \
    SetMsgHandled(TRUE);                                                                           \
    func(static_cast<UINT>(HIWORD(wParam)), static_cast<int>(LOWORD(wParam)), reinterpret_cast<HWND>(lParam)); \
    lResult = 0;                                                                                   \
    if (IsMsgHandled()) return TRUE;                                                               \
  }

#define COMMAND_HANDLER_EX(id, code, func)                                                         \
  if (uMsg == WM_COMMAND && (code) == HIWORD(wParam) && (id) == LOWORD(wParam)) {                  \
    SetMsgHandled(TRUE);                                                                           \
    func(static_cast<UINT>(HIWORD(wParam)), static_cast<int>(LOWORD(wParam)), reinterpret_cast<HWND>(lParam)); \
    lResult = 0;                                                                                   \
    if (IsMsgHandled()) return TRUE;                                                               \
  }

// LRESULT OnNotifyHandlerEX(LPNMHDR pnmh)
#define NOTIFY_HANDLER_EX(id, cd, func)                                                            \
  if (uMsg == WM_NOTIFY && static_cast<UINT>(cd) == reinterpret_cast<LPNMHDR>(lParam)->code &&      \
      static_cast<UINT_PTR>(id) == reinterpret_cast<LPNMHDR>(lParam)->idFrom) {                     \
    SetMsgHandled(TRUE);                                                                           \
    lResult = func(reinterpret_cast<LPNMHDR>(lParam));                                             \
    if (IsMsgHandled()) return TRUE;                                                               \
  }
