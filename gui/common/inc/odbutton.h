#pragma once
// Owner-drawn controls that show one bitmap and relay the mouse to their tooltip: the
// shared template and the button of the help panes (the icon is in odicon.h).
#include <windows.h>

#include <atlbase.h>
#include <atlwin.h>
#include <atlctrls.h>

// Copies the 80 by 80 pixels of the bitmap to the item, one pixel down and right
// while it is pressed. Nothing without a bitmap.
void DrawOwnerDrawnBitmap(const DRAWITEMSTRUCT* pItem, HBITMAP hBitmap);

template <class T, class TBase>
class CODBitmapImpl : public CWindowImpl<T, TBase>, public COwnerDraw<T> {
 public:
  using CWindowImpl<T, TBase>::DefaultReflectionHandler;

  CODBitmapImpl() = default;
  CODBitmapImpl(const CODBitmapImpl&) = delete;
  CODBitmapImpl& operator=(const CODBitmapImpl&) = delete;
  // A window still alive gets its own procedure back, so that it never reaches a
  // destroyed object.
  ~CODBitmapImpl() override {
    if (m_ToolTip.IsWindow()) m_ToolTip.DestroyWindow();
    if (this->m_hWnd && ::IsWindow(this->m_hWnd)) this->UnsubclassWindow(TRUE);
    if (m_hBitmap) ::DeleteObject(m_hBitmap);
  }

  BEGIN_MSG_MAP(CODBitmapImpl)
    MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, WM_MOUSELAST, OnMouseMessage)
    CHAIN_MSG_MAP_ALT(COwnerDraw<T>, 1)
    DEFAULT_REFLECTION_HANDLER()
  END_MSG_MAP()

  void DrawItem(LPDRAWITEMSTRUCT pItem) { DrawOwnerDrawnBitmap(pItem, m_hBitmap); }

  CToolTipCtrl m_ToolTip;
  HBITMAP m_hBitmap = nullptr;

 private:
  LRESULT OnMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (m_ToolTip.IsWindow()) {
      MSG cMessage{};
      cMessage.hwnd = this->m_hWnd;
      cMessage.message = uMsg;
      cMessage.wParam = wParam;
      cMessage.lParam = lParam;
      m_ToolTip.RelayEvent(&cMessage);
    }
    bHandled = FALSE;
    return 0;
  }
};

// The info and result buttons of the help pane.
class CODButtonImpl : public CODBitmapImpl<CODButtonImpl, CButton> {};
