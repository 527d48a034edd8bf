#pragma once
// WTL's data exchange: a DDX map ties a dialog's controls to its members.
#include <atlapp.h>

#define DDX_LOAD FALSE
#define DDX_SAVE TRUE

#define BEGIN_DDX_MAP(thisClass)                                             \
  BOOL DoDataExchange(BOOL bSaveAndValidate = FALSE, UINT nCtlID = (UINT)-1) { \
    (void)bSaveAndValidate;                                                  \
    (void)nCtlID;

// A window object member subclasses the control when loading, once.
#define DDX_CONTROL(nID, obj)                                       \
  if (nCtlID == (UINT)-1 || nCtlID == static_cast<UINT>(nID)) {     \
    if (!DDX_Control(nID, obj, bSaveAndValidate)) return FALSE;     \
  }

// A window wrapper member takes the control's handle when loading, once.
#define DDX_CONTROL_HANDLE(nID, obj)                                    \
  if (nCtlID == (UINT)-1 || nCtlID == static_cast<UINT>(nID)) {         \
    if (!DDX_Control_Handle(nID, obj, bSaveAndValidate)) return FALSE;  \
  }

#define END_DDX_MAP() \
  return TRUE;        \
  }

namespace WTL {

template <class T>
class CWinDataExchange {
 public:
  template <class TControl>
  BOOL DDX_Control(UINT nID, TControl& ctrl, BOOL bSave) {
    if (!bSave && ctrl.m_hWnd == nullptr) {
      T* pT = static_cast<T*>(this);
      return ctrl.SubclassWindow(pT->GetDlgItem(static_cast<int>(nID)));
    }
    return TRUE;
  }

  template <class TControl>
  BOOL DDX_Control_Handle(UINT nID, TControl& ctrl, BOOL bSave) {
    if (!bSave && ctrl.m_hWnd == nullptr) {
      T* pT = static_cast<T*>(this);
      ctrl = pT->GetDlgItem(static_cast<int>(nID));
    }
    return TRUE;
  }
};

}  // namespace WTL
