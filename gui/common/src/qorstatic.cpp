#include "qorstatic.h"

#include "pending_helpcontrol.h"

BOOL CQorStatic::SetText(const wchar_t* pszText) {
  CQorString sShown = EscapeAmpersands(CQorString(pszText));
  return ::SetWindowTextW(m_hWnd, sShown.c_str());
}
