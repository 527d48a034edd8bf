#include "qorstatic.h"

#include "pagechecks.h"

BOOL CQorStatic::SetText(const wchar_t* pszText) {
  CQorString sShown = EscapeAmpersands(CQorString(pszText));
  return ::SetWindowTextW(m_hWnd, sShown.c_str());
}
