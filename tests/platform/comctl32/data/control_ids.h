#pragma once
// Ids of the controls' test module.
#define IDD_CONTROLS 100
#define IDI_PICTURE 200
#define IDB_PICTURE 201
#define IDC_ICON 1001
#define IDC_BITMAP 1002
#define IDC_NAME 1003
#define IDC_SPIN 1004
