#pragma once
// A static control whose text shows every ampersand as it is, instead of underlining
// the character after it: the title line of the help panes.
#include <windows.h>

#include <atlbase.h>
#include <atlwin.h>
#include <atlctrls.h>

class CQorStatic : public CWindowImpl<CQorStatic, CStatic> {
 public:
  BEGIN_MSG_MAP(CQorStatic)
  END_MSG_MAP()

  // SetWindowTextW's result; a NULL text empties the control.
  BOOL SetText(const wchar_t* pszText);
};
