// Ids of the ATL tests' dialogs and controls.
#define IDD_SETTINGS 301
#define IDD_VALUE 302

#define IDC_VALUE_EDIT 1101
#define IDC_PROPERTIES 1102
#define IDC_LIST 1103
