/*
 * Turns an existing static control into an icon with a bitmap and a tooltip; only a failed
 * subclassing makes Init return FALSE.
 */
#include "odicon.h"

#include <commctrl.h>

#include "qordebug.h"
#include "qorstring.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\odicon.cpp";

}  // namespace

BOOL CODIconImpl::Init(HWND hStatic, UINT uBitmapId, UINT uTipTextId) {
  CQorFunctionTrace trace(L"CODIconImpl::Init");
  if (!SubclassWindow(hStatic)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"CODIconImpl::Init() SubclassWindow FAILED");
    return FALSE;
  }
  HINSTANCE hResources = _AtlBaseModule.GetResourceInstance();
  CQorString sTip;
  sTip.LoadStringW(hResources, uTipTextId);
  if (m_ToolTip.Create(m_hWnd)) {
    TOOLINFOW cTool{};
    cTool.cbSize = sizeof(cTool);
    cTool.hwnd = m_hWnd;
    cTool.uId = kToolId;
    // The tool covers the client area as it is now; a later resize does not change this rectangle.
    GetClientRect(&cTool.rect);
    cTool.lpszText = const_cast<wchar_t*>(sTip.c_str());
    if (!m_ToolTip.AddTool(&cTool)) gTAVODebug.Error(kSourceFile, __LINE__, L"CODIconImpl::Init() AddTool FAILED");
    m_ToolTip.Activate(TRUE);
  } else {
    gTAVODebug.Error(kSourceFile, __LINE__, L"CODIconImpl::Init() tooltip creation FAILED");
  }
  // The handle is about to be overwritten, so a bitmap from an earlier load has to be deleted
  // first.
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
  m_hBitmap = ::LoadBitmapW(hResources, MAKEINTRESOURCEW(uBitmapId));
  if (!m_hBitmap) gTAVODebug.Error(kSourceFile, __LINE__, L"CODIconImpl::Init() LoadBitmap %u FAILED", uBitmapId);
  Invalidate();
  return TRUE;
}
