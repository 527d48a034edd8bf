#pragma once
// The dialog manager: dialog windows made from DLGTEMPLATE and DLGTEMPLATEEX templates,
// their modal loop, DefDlgProcW's focus and default-button rules, and the keys that
// IsDialogMessageW handles.
#include <windows.h>

#include "resources/dialog_template.h"

namespace winplat::user32 {

// Makes a dialog and its controls and sends WM_INITDIALOG; null when the template's
// class or a control cannot be made (unless DS_NOFAILCREATE).
HWND CreateFromTemplate(HINSTANCE instance, const resources::DialogTemplate& dialogTemplate, HWND owner,
                        DLGPROC proc, LPARAM param, bool modal);

// Runs a modal dialog until EndDialog; its owner is disabled meanwhile.
INT_PTR RunModal(HWND dialog, HWND owner);

// Gives a control of a dialog the focus as the dialog manager does: an edit control's
// text is selected, and a push button with the focus looks like the default button.
void SetDialogFocus(HWND dialog, HWND control);

// What a control tells the dialog manager it wants (WM_GETDLGCODE); 0 for none.
UINT DialogCodeOf(HWND control);

}  // namespace winplat::user32
